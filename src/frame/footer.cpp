#include "frame/footer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "cards/card_state.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/screen_grid.h"
#include "frame/app_state.h"
#include "ui/dialogs.h"
#include "ui/screen_kit.h"

namespace shell {
namespace {

constexpr int kMessageWidth = 59;

// A note shown by ShowFooterNote that the next menu help line leaves alone.
bool g_noteKept = false;

// Reused for every footer: long scans redraw it once per card.
std::string& Line() {
  static std::string line;
  return line;
}

void AppendNumber(std::string& out, long n) {
  char buf[24];
  int len = std::snprintf(buf, sizeof buf, "%ld", n);
  out.append(buf, static_cast<std::size_t>(len));
}

}  // namespace

int FooterFore() { return ui::Footer.fg; }
int FooterBack() { return ui::Footer.bg; }

void ShowFooter(std::string_view message, bool escHint) {
  const int fg = FooterFore(), bg = FooterBack();
  std::string& line = Line();
  line.assign(1, ' ');
  line.append(message.substr(0, kMessageWidth - 1));
  line.resize(kMessageWidth, ' ');
  ui::WriteAt(1, kFooterRow, fg, bg, line);
  ShowFooterCounts();
  // Written last because it overlays columns 46-59 of the padded message.
  if (escHint) ui::WriteAt(46, kFooterRow, fg, bg, "│ ESC=Abbruch "_cp);
}

void ShowFooterCounts() {
  const int fg = FooterFore(), bg = FooterBack();
  std::string& line = Line();
  // Cleared first so that a shorter name or count leaves nothing of the old one behind.
  ui::ClearRect(61, kFooterRow, 80, kFooterRow, fg, bg);
  line.assign("│ "_cp);
  line.append(WorkFileName);
  ui::WriteAt(60, kFooterRow, fg, bg, line);
  line.assign(1, ' ');
  AppendNumber(line, CardCount);
  // Columns 70-80 hold 11 characters: " 9999/9999" takes 10, but " 10000/10000" would take 12.
  if (CardCount < 10000) {
    line += '/';
    AppendNumber(line, MarkedCount);
  }
  ui::WriteAt(70, kFooterRow, fg, bg, line);
}

void ShowFooterNote(std::string_view message) {
  ShowFooter(message, false);
  g_noteKept = true;
}

void ShowMenuHelp(int menu, int item) {
  if (g_noteKept) {  // the note stays until the next key
    g_noteKept = false;
    return;
  }
  std::string_view text;
  if (g_app.MenuHelpTable && menu >= 1 && menu <= kHelpMenus && item >= 0 && item < kHelpEntries)
    text = (*g_app.MenuHelpTable)[static_cast<std::size_t>(menu)][static_cast<std::size_t>(item)];
  ShowFooter(text, false);
}

void ProgressStart() {
  g_app.ProgressDone = 0;
  // One more than the cards, so an empty file still has a total of 1; with 3 cards the steps show
  // 25, 50, 75 and 100.
  g_app.ProgressTotal = CardCount + 1;
}

namespace {

// What the last progress footer was drawn from, and the cells it left on
// the footer row.  A step that would draw the same footer over the same
// cells draws nothing: scans step once per card, the percentage changes a
// hundred times.
struct DrawnProgress {
  bool valid = false;
  std::int32_t percent = -1;
  std::int32_t cards = 0, marked = 0;
  int fg = -1, bg = -1;
  std::string workFile;
  std::array<platform::Cell, platform::kScreenCols> cells{};
};
DrawnProgress g_drawn;

const platform::Cell* FooterCells() { return &platform::g_screen.At(1, kFooterRow); }

// Comparing the cells too forces a redraw when something else wrote over the footer since the last
// step.
bool SameAsDrawn(std::int32_t percent) {
  const DrawnProgress& d = g_drawn;
  return d.valid && d.percent == percent && d.cards == CardCount && d.marked == MarkedCount &&
         d.fg == FooterFore() && d.bg == FooterBack() && d.workFile == WorkFileName &&
         std::equal(d.cells.begin(), d.cells.end(), FooterCells());
}

void RememberDrawn(std::int32_t percent) {
  DrawnProgress& d = g_drawn;
  d.valid = true;
  d.percent = percent;
  d.cards = CardCount;
  d.marked = MarkedCount;
  d.fg = FooterFore();
  d.bg = FooterBack();
  d.workFile.assign(WorkFileName);
  std::copy(FooterCells(), FooterCells() + platform::kScreenCols, d.cells.begin());
}

}  // namespace

void ProgressStep() {
  g_app.ProgressDone += 1;
  std::int32_t total = g_app.ProgressTotal > 0 ? g_app.ProgressTotal : 1;
  // Unsigned, so the product holds up to 42949672 steps; the division rounds down, 1 of 3 giving
  // 33.
  auto p = static_cast<std::int32_t>(static_cast<std::uint32_t>(g_app.ProgressDone) * 100u /
                                     static_cast<std::uint32_t>(total));
  if (SameAsDrawn(p)) return;
  char text[40];
  std::snprintf(text, sizeof text, "Bitte warten...  (%3d%%)", static_cast<int>(p));
  ShowFooter(text, true);
  // Must follow ShowFooter, since it copies the cells just drawn.
  RememberDrawn(p);
  platform::FlushScreenSoon();
}

}  // namespace shell
