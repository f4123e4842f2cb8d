/*
 * Draws a month sheet in a pop-up window and pages through it by key. ShowCalendar holds the shown
 * month as its only state: each pass of its loop redraws the sheet, waits for a key and replaces
 * the month through StepMonths or StepYears, which clamp it to the supported years. DrawMonth
 * takes its day numbers from SheetDays, which works them out with Weekday and DaysInMonth.
 * InstallCalendar hands ShowCalendar to the key reader, the same reader the loop waits on.
 */
#include "accessories/calendar.h"

#include <string>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace accessories {
namespace {

// The width is seven days of 3 cells, six separators and two frame cells: 21 + 6 + 2 = 29.
constexpr int kLeft = 26, kWidth = 29, kHeight = 16;
constexpr int kFirstYear = 1900, kLastYear = 2099;
// Each name is padded to nine cells, so DrawMonth finds March at offset (3 - 1) * 9 = 18. This
// holds only while "ä" takes one byte in the converted text.
constexpr std::string_view kMonthNames =
    "Januar   Februar  März     April    Mai      Juni     Juli     August   SeptemberOktober  November Dezember "_cp;
constexpr std::string_view kDayNames[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

struct SheetColours {
  int fg, bg, otherFg, otherBg;
};

SheetColours Colours() {
  if (ui::DisplayType() == 0) return {15, 0, 7, 0};
  const ui::DialogSettings& s = ui::g_dialogSettings;
  return {s.MsgwFore, s.MsgwBack, 0, s.MsgwBack};
}

int Top() { return ui::ScreenRows() / 2 - 7; }

// "╟" + six "───" + separator + "───" + "╢".
std::string GridLine(std::string_view separator) {
  std::string line;
  line += "╟"_cp;
  for (int i = 0; i < 6; ++i) {
    line += "───"_cp;
    line += separator;
  }
  line += "───╢"_cp;
  return line;
}

// Needs m.month in 1-12, since it indexes the name table. The frame comes first because the grid
// lines and the "╧" marks then overwrite parts of its border.
void DrawMonth(const CalendarMonth& m) {
  const SheetColours c = Colours();
  const int x = kLeft, t = Top();
  ui::DrawFrame(x, t, x + kWidth - 1, t + kHeight - 1, c.fg, c.bg, ui::kFrameDouble);
  ui::ClearRect(x + 1, t + 1, x + kWidth - 2, t + kHeight - 2, c.fg, c.bg);
  std::string title(kMonthNames.substr(static_cast<std::size_t>(m.month - 1) * 9, 9));
  title += ' ';
  title += ui::NumberText(m.year);
  ui::WriteAt(x + 7, t + 1, c.fg, c.bg, title);
  for (int d = 0; d < 7; ++d) ui::WriteAt(x + 1 + 4 * d, t + 2, c.fg, c.bg, kDayNames[d]);
  ui::WriteAt(x, t + 3, c.fg, c.bg, GridLine("┬"_cp));
  for (int r = 5; r <= 13; r += 2) ui::WriteAt(x, t + r, c.fg, c.bg, GridLine("┼"_cp));
  for (int d = 1; d < 7; ++d) {
    const int col = x + 4 * d;
    for (int r = 4; r <= 14; r += 2) ui::WriteAt(col, t + r, c.fg, c.bg, "│"_cp);
    ui::WriteAt(col, t + kHeight - 1, c.fg, c.bg, "╧"_cp);
  }
  SheetDay days[42];
  SheetDays(m, days);
  for (int i = 0; i < 42; ++i) {
    // Entry 41, the last, lands at column x + 25 and row t + 14, just inside the frame.
    const int col = x + 1 + 4 * (i % 7), row = t + 4 + 2 * (i / 7);
    const SheetDay& d = days[i];
    ui::WriteAt(col, row, d.inMonth ? c.fg : c.otherFg, d.inMonth ? c.bg : c.otherBg,
                ui::JustifyRight(ui::NumberText(d.day), 3));
  }
}

}  // namespace

int DaysInMonth(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) return 29;
  return kDays[(month - 1) % 12];
}

int Weekday(int day, int month, int year) {
  // Days since 1 March of year 0 (proleptic Gregorian), then the weekday.
  if (month < 3) {
    month += 12;
    --year;
  }
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. The term with 153 gives the days before the month: 0 for March,
  // 31 for April, 61 for May.
  const long days = 365L * year + year / 4 - year / 100 + year / 400 + (153 * (month - 3) + 2) / 5 + day;
  return static_cast<int>((days + 2) % 7);  // 1 March 0000 was a Wednesday
}

void SheetDays(const CalendarMonth& m, SheetDay (&days)[42]) {
  int lead = Weekday(1, m.month, m.year);
  // A month starting on Sunday gets a full leading week, so lead is 1-7. With at most 31 days that
  // fills 38 entries, and the next month always has room in the 42.
  if (lead == 0) lead = 7;
  const CalendarMonth prev = m.month == 1 ? CalendarMonth{12, m.year - 1} : CalendarMonth{m.month - 1, m.year};
  const int prevDays = DaysInMonth(prev.month, prev.year);
  const int length = DaysInMonth(m.month, m.year);
  int i = 0;
  // For February 2000 lead is 2 and January has 31 days, so the sheet opens with 30 and 31.
  for (; i < lead; ++i) days[i] = {prevDays - lead + 1 + i, false};
  for (int d = 1; d <= length; ++d) days[i++] = {d, true};
  for (int d = 1; i < 42; ++d) days[i++] = {d, false};
}

CalendarMonth StepMonths(CalendarMonth m, int months) {
  // Counting months from year 0 makes year changes plain arithmetic: December 2010 plus one is
  // 2011 * 12, which splits back into January 2011.
  int index = m.year * 12 + (m.month - 1) + months;
  if (index < kFirstYear * 12) index = kFirstYear * 12;
  if (index > kLastYear * 12 + 11) index = kLastYear * 12 + 11;
  return {index % 12 + 1, index / 12};
}

CalendarMonth StepYears(CalendarMonth m, int years) {
  m.year += years;
  if (m.year < kFirstYear) m.year = kFirstYear;
  if (m.year > kLastYear) m.year = kLastYear;
  return m;
}

void ShowCalendar() {
  int col = 1, row = 1;
  ui::CursorShape shape{};
  ui::GetCursor(col, row, shape);
  ui::CursorOff();
  ui::Footer.FooterFlash("PgUp, PgDn - Jahr    Pfeiltasten - Monat    ESC schließt den Kalender"_cp);
  const int t = Top();
  ui::OpenWindow(kLeft, t, kLeft + kWidth - 1, t + kHeight - 1, 0, 0, ui::kFrameBlank, "", false,
                 ui::g_dialogSettings.ShadowOn);
  const platform::DateTime today = platform::TheClock().Now();
  // A step of 0 changes nothing but applies the clamp, in case the clock is outside the range.
  CalendarMonth m = StepMonths({today.month, today.year}, 0);
  for (bool open = true; open;) {
    DrawMonth(m);
    switch (ui::ReadKeyCode()) {
      case '+':
      case ui::kKeyUp:
      case ui::kKeyRight:
      case ui::kMouseUp:
      case ui::kMouseRight:
        m = StepMonths(m, 1);
        break;
      case '-':
      case ui::kKeyLeft:
      case ui::kKeyDown:
      case ui::kMouseLeft:
      case ui::kMouseDown:
        m = StepMonths(m, -1);
        break;
      case ui::kKeyPgUp:
        m = StepYears(m, 1);
        break;
      case ui::kKeyPgDn:
        m = StepYears(m, -1);
        break;
      case ui::kKeyEnter:
      case ui::kKeyEsc:
      case ' ':
      case ui::kMouseClick:
      case ui::kMouseCancel:
        open = false;
        break;
      default:
        break;
    }
  }
  ui::Footer.FooterRestore();
  ui::CloseWindow();
  ui::SetCursorShape(shape);
}

void InstallCalendar() {
  ui::g_keyReader.CalendarHook = ShowCalendar;
  ui::g_keyReader.CalendarEnabled = true;
}

}  // namespace accessories
