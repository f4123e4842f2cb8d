/*
 * Sends a card to the printer in one of three layouts, line by line through PrintLine. PrintCard
 * picks the layout from the form flag and the card size. The screen copy reads the text back from
 * the current text window, so the card must be on display by then; the other two work from the
 * Card itself. Only the dynamic layout reads and advances g_print.LineOnPage.
 */
#include "print/card_layouts.h"

#include <algorithm>
#include <string>

#include "cards/card_state.h"
#include "frame/app_state.h"
#include "platform/cp437.h"
#include "print/output_filter.h"
#include "print/print_state.h"
#include "print/printer_status.h"
#include "ui/screen_kit.h"

namespace print {
namespace {

bool IsBlank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

const std::string& Line(const Card& card, int n) { return card.Lines[static_cast<std::size_t>(n)]; }

void BlankLines(int count) {
  for (int i = 0; i < count; ++i) PrintLine(" ");
}

void EmptyLines(int count) {
  for (int i = 0; i < count; ++i) PrintLine("");
}

}  // namespace

std::string RuleLine(int width) {
  std::string r;
  for (int i = 0; i < width; ++i) r.append("─"_cp);
  return r;
}

void PrintCard() {
  const int size = shell::g_app.settings.CardSize;
  if (g_cards.Info.FormInUse)
    PrintCardScreenCopy(size);
  else if (size != 0)
    PrintCardFixed(shell::CurrentCard, size);
  else
    PrintCardDynamic(shell::CurrentCard);
}

void PrintCardScreenCopy(int size) {
  PrintCodes(CodesOf(kEntryEliteOn));
  PrintScreenRows(2, 2, 69, 18);
  PrintCodes(CodesOf(kEntryEliteOff));
  // Rows 2 to 18 are 17 lines, so size 24 adds 7.
  if (size >= 18) EmptyLines(size - 17);
}

void PrintCardFixed(const Card& card, int size) {
  PrintCodes(CodesOf(kEntryEliteOn));
  PrintLine(card.Title);
  PrintLine(RuleLine());
  // Title and rule take two of the lines. For size 205 that gives 2 + 197 + 6 blank = 205.
  const int last = size > 201 ? 197 : size - 2;
  for (int n = 1; n <= last; ++n) PrintLine(Line(card, n));
  if (size > 201) BlankLines(size - 199);
  PrintCodes(CodesOf(kEntryEliteOff));
}

void PrintCardDynamic(const Card& card) {
  const int P = g_print.Driver.pageLength;
  const int F = g_print.Driver.perforation;
  // A reference, so the position carries over to the next card.
  std::int16_t& line = g_print.LineOnPage;
  int n = CardLineCount;
  while (n > 1 && IsBlank(Line(card, n))) --n;
  // The 3 stands for title, rule and closing blank line. At the top of a page the test is skipped,
  // as a new page would gain nothing.
  if (line > 1 && P - F - line + 1 < n + 3) {
    BlankLines(P - line + 1);
    line = 1;
  }
  PrintLine(card.Title);
  PrintLine(RuleLine());
  line = static_cast<std::int16_t>(line + 2);
  for (int i = 1; i <= n; ++i) {
    // Tested before a line is printed, so the perforation is skipped only when another card line
    // follows.
    if (line > P - F) {
      line = 1;
      BlankLines(F);
    }
    PrintLine(Line(card, i));
    ++line;
  }
  BlankLines(1);
  ++line;
}

void PrintScreenRows(int x1, int y1, int x2, int y2) {
  const ui::TextWindow& w = ui::CurrentTextWindow();
  const int count = std::min(x2 - x1 + 1, 80);
  for (int y = y1; y <= y2; ++y)
    if (PrinterReady()) PrintLine(ui::ReadScreenText(w.x1 + x1 - 1, w.y1 + y - 1, count));
}

}  // namespace print
