/*
 * Tests the calendar's date arithmetic directly and its drawing and keys through a headless screen
 * with a simulated clock and scripted input. ShowCalendar returns only after its window is closed,
 * so the sheet has to be inspected from the key reader's IdleHook, which runs while the calendar
 * waits for a key. Each test therefore sets the clock and the hook, queues pauses and keys that
 * end by closing the calendar, and only then starts it.
 */
#include "accessories/calendar.h"

#include <gtest/gtest.h>

#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace accessories {
namespace {

// The sheet on 25 rows: columns 26-54, rows 5-20.
constexpr int kX = 26, kT = 5;

// Installs the calendar in the key reader and fills the screen with character 176, so that a test
// can tell restored background from remains of the sheet.
class CalendarTest : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    InstallCalendar();
    ui::FillRect(1, 1, 80, 25, 176, 9, 1);
  }
  // The pause before each key makes the reader wait, which gives IdleHook one pass per key.
  void PushPaused(std::initializer_list<int> codes) {
    for (int c : codes) {
      PushPause(10);
      PushKeys({c});
    }
  }
};

TEST_F(CalendarTest, LeapYearsAndWeekdays) {
  struct Case {
    // The years cover each leap rule: 2000 divides by 400, 1900 by 100 but not 400, 2024 by 4
    // only, and 2023 and 2099 not by 4.
    int month, year, days;
  } cases[] = {{2, 2000, 29}, {2, 1900, 28}, {2, 2024, 29}, {2, 2023, 28}, {2, 2100 - 1, 28}, {12, 1999, 31}, {4, 2000, 30}};
  for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "." << c.year;
  EXPECT_EQ(Weekday(1, 1, 1900), 1);   // Monday
  EXPECT_EQ(Weekday(1, 2, 2000), 2);   // Tuesday
  EXPECT_EQ(Weekday(1, 1, 2024), 1);   // Monday
  EXPECT_EQ(Weekday(31, 12, 2099), 4); // Thursday
}

TEST_F(CalendarTest, February2000CellByCell) {
  clock->Set(2000, 2, 14, 9, 0, 0);
  int checked = 0;
  // The comparisons run inside the hook, so the count checked afterwards proves that they ran at
  // all.
  ui::g_keyReader.IdleHook = [&] {
    ++checked;
    const char* rows[] = {
        "╔═══════════════════════════╗",
        "║      Februar   2000       ║",
        "║So  Mo  Di  Mi  Do  Fr  Sa ║",
        "╟───┬───┬───┬───┬───┬───┬───╢",
        "║ 30│ 31│  1│  2│  3│  4│  5║",
        "╟───┼───┼───┼───┼───┼───┼───╢",
        "║  6│  7│  8│  9│ 10│ 11│ 12║",
        "╟───┼───┼───┼───┼───┼───┼───╢",
        "║ 13│ 14│ 15│ 16│ 17│ 18│ 19║",
        "╟───┼───┼───┼───┼───┼───┼───╢",
        "║ 20│ 21│ 22│ 23│ 24│ 25│ 26║",
        "╟───┼───┼───┼───┼───┼───┼───╢",
        "║ 27│ 28│ 29│  1│  2│  3│  4║",
        "╟───┼───┼───┼───┼───┼───┼───╢",
        "║  5│  6│  7│  8│  9│ 10│ 11║",
        "╚═══╧═══╧═══╧═══╧═══╧═══╧═══╝",
    };
    for (int r = 0; r < 16; ++r) EXPECT_EQ(CellsText(kX, kT + r, 29), rows[r]) << "row " << kT + r;
    // Days of January and March in black, February in the message colours.
    EXPECT_EQ(CellColour(kX + 3, kT + 4), 0 + 16 * 3);   // 31 January
    // Colours are foreground + 16 * background, so white on colour 3 is 15 + 48 = 63. Column kX +
    // 11 is the last cell of the third day, where even a one-digit number has its digit.
    EXPECT_EQ(CellColour(kX + 11, kT + 4), 15 + 16 * 3); // 1 February
    EXPECT_EQ(CellColour(kX + 11, kT + 12), 15 + 16 * 3); // 29 February
    EXPECT_EQ(CellColour(kX + 15, kT + 12), 0 + 16 * 3); // 1 March
    EXPECT_EQ(CellsText(1, 25, 80).find("PgUp, PgDn - Jahr    Pfeiltasten - Monat    ESC schließt den Kalender") != std::string::npos, true);
  };
  PushPaused({ui::kKeyEsc});
  ShowCalendar();
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(ui::OpenWindowCount(), 0);
  // This cell lay under the sheet, so the fill character shows that closing the window restored
  // the screen.
  EXPECT_EQ(CellChar(kX + 5, kT + 5), 176);
  EXPECT_EQ(CellChar(10, 25), 176);  // the footer row is back
}

TEST_F(CalendarTest, February1900HasTwentyEightDaysAndAMonthOnASundayStartsOnRowTwo) {
  CalendarMonth feb1900{2, 1900};
  SheetDay days[42];
  SheetDays(feb1900, days);
  // 1 February 1900 was a Thursday: 28 29 30 31 of January first.
  EXPECT_EQ(days[0].day, 28);
  EXPECT_FALSE(days[0].inMonth);
  // Four January days take entries 0-3, so the 28 days of February take 4-31 and March starts at
  // 32.
  EXPECT_EQ(days[4].day, 1);
  EXPECT_TRUE(days[4].inMonth);
  EXPECT_EQ(days[31].day, 28);
  EXPECT_TRUE(days[31].inMonth);
  EXPECT_EQ(days[32].day, 1);
  EXPECT_FALSE(days[32].inMonth);
  // 1 October 2000 was a Sunday: a whole week of September first.
  SheetDays({10, 2000}, days);
  // September has 30 days and the lead is 7, so the first entry is 30 - 7 + 1 = 24. October then
  // takes entries 7-37.
  EXPECT_EQ(days[0].day, 24);
  EXPECT_EQ(days[6].day, 30);
  EXPECT_EQ(days[7].day, 1);
  EXPECT_TRUE(days[7].inMonth);
  EXPECT_EQ(days[38].day, 1);  // November
  EXPECT_FALSE(days[38].inMonth);
  EXPECT_EQ(days[41].day, 4);
}

// A title is recorded before each key is taken, so the first one shows the starting month and the
// closing key adds none. Hence every case has as many titles as keys.
TEST_F(CalendarTest, KeysPageMonthsAndYearsWithinTheRange) {
  struct Case {
    const char* what;
    int month, year;
    std::vector<int> keys;
    std::vector<std::string> titles;
  } cases[] = {
      {"+ Up Right on, - Left Down back", 12, 2010, {'+', ui::kKeyUp, ui::kKeyRight, '-', ui::kKeyLeft, ui::kKeyDown, ' '},
       {"Dezember  2010", "Januar    2011", "Februar   2011", "März      2011", "Februar   2011", "Januar    2011",
        "Dezember  2010"}},
      {"PgUp a year on, PgDn a year back", 5, 2000, {ui::kKeyPgUp, ui::kKeyPgDn, ui::kKeyPgDn, ui::kKeyEnter},
       {"Mai       2000", "Mai       2001", "Mai       2000", "Mai       1999"}},
      {"below January 1900", 1, 1900, {'-', ui::kKeyPgDn, ui::kKeyEsc}, {"Januar    1900", "Januar    1900", "Januar    1900"}},
      {"above December 2099", 12, 2099, {'+', ui::kKeyPgUp, ui::kMouseClick},
       {"Dezember  2099", "Dezember  2099", "Dezember  2099"}},
      {"PgDn in 1900 keeps the month", 6, 1900, {ui::kKeyPgDn, ui::kKeyEsc}, {"Juni      1900", "Juni      1900"}},
      {"other keys do nothing", 3, 2024, {'x', ui::kKeyHome, ui::kKeyEsc}, {"März      2024", "März      2024", "März      2024"}},
  };
  for (const Case& c : cases) {
    // ShowCalendar opens on the clock's month, so setting the clock chooses where the case starts.
    clock->Set(c.year, c.month, 1, 12, 0, 0);
    std::vector<std::string> want = c.titles;
    std::vector<std::string> got;
    // The 14 cells are the nine of the month name, a space and the four digits of the year.
    ui::g_keyReader.IdleHook = [&] { got.push_back(CellsText(kX + 7, kT + 1, 14)); };
    for (int k : c.keys) {
      PushPause(10);
      PushKeys({k});
    }
    ShowCalendar();
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST_F(CalendarTest, CtrlF6OpensItThroughTheKeyReaderButNotTwice) {
  int windowsInside = 0;
  ui::g_keyReader.IdleHook = [&] { windowsInside = std::max(windowsInside, ui::OpenWindowCount()); };
  // Ctrl+F6, inside it Ctrl+F6 again, then Esc; the reader returns 227.
  PushPaused({ui::kKeyCtrlF6, ui::kKeyCtrlF6, ui::kKeyEsc, 'a'});
  // This one call runs the whole calendar: the second Ctrl+F6 and Esc are consumed inside it, and
  // 'a' is left for the next read.
  EXPECT_EQ(ui::ReadKeyCode(), ui::kKeyCtrlF6);
  EXPECT_EQ(windowsInside, 1);
  EXPECT_FALSE(ui::g_keyReader.CalendarBusy);
  EXPECT_EQ(ui::ReadKeyCode(), 'a');
}

}  // namespace
}  // namespace accessories
