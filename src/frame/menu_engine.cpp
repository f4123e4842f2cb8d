/*
 * Builds a menu bar with pull-downs from definition strings and turns keys and clicks into a
 * chosen menu and item. RunMenu loads the table, draws the bar and loops: it reports the highlight
 * to itemChanged, reads a key, offers it to keyHook and passes it to HandleKey until RunFinished
 * is set. The functions share the one state g_menuBar. PullDownOpen records that pull-downs are
 * dropped, PullDownHidden that no window is drawn; code that closes the window must set the
 * second, or OpenPullDown takes it for drawn and returns.
 */
#include "frame/menu_engine.h"

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/halt.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace shell {

MenuBarState g_menuBar;

namespace {

MenuBarState& S() { return g_menuBar; }

[[noreturn]] void StopWithMenuError(int number) {
  if (S().beforeErrorLine) S().beforeErrorLine();
  platform::ConsoleWriteLine();
  platform::ConsoleWriteLine("PullDown-Error " + std::to_string(number));
  platform::Halt(0);
}

MenuEntry& Current() { return S().menus[static_cast<std::size_t>(S().CurrentMenu)]; }

int TitleLength(int m) { return static_cast<int>(S().menus[static_cast<std::size_t>(m)].title.size()); }

// Titles stand gap columns apart. With barCol 1, gap 2 and a first title of 5 letters, title 1
// starts at 1 + 1 + 2 = 4 and title 2 at 1 + 1 + 4 + 5 = 11. Drawing and hit testing both use
// this, so they agree.
int TitleColumn(int m) {
  int col = S().barCol + 1 + m * S().gap;
  for (int k = 1; k < m; ++k) col += TitleLength(k);
  return col;
}

// The frame starts three columns left of the title; menu 1 starts at barCol + 1 instead. With the
// numbers of TitleColumn, menu 2 gets 1 - 2 + 2 + 5 + 2 = 8 for a title at 11.
int PullDownLeft(int m) {
  if (m == 1) return S().barCol + 1;
  int x = S().barCol - 2 + S().gap;
  for (int k = 1; k < m; ++k) x += TitleLength(k) + S().gap;
  return x;
}

// Text in the normal colours with its hot letter in the hot-letter colour.
void WriteWithHotLetter(int col, int row, std::string_view text) {
  const MenuColours& c = S().colours;
  ui::WriteAt(col, row, c.normalFore, c.normalBack, text);
  int hot = HotLetterPos(text);
  if (hot >= 0) ui::WriteAt(col + hot, row, c.hotFore, c.normalBack, text.substr(static_cast<std::size_t>(hot), 1));
}

void DrawTitle(int m) {
  const MenuEntry& e = S().menus[static_cast<std::size_t>(m)];
  int col = TitleColumn(m);
  if (m == S().CurrentMenu) {
    ui::WriteAt(col, S().barRow, S().colours.highlightFore, S().colours.titleHighlightBack, e.title);
  } else {
    WriteWithHotLetter(col, S().barRow, e.title);
  }
}

void DrawItem(int item, bool highlighted) {
  const MenuEntry& e = Current();
  int col = PullDownLeft(S().CurrentMenu) + 1;
  int row = S().barRow + 1 + item;
  const std::string& text = e.items[static_cast<std::size_t>(item)];
  if (highlighted) {
    std::string line;
    line += '\x10';
    line += text;
    line += '\x11';
    ui::WriteAt(col, row, S().colours.highlightFore, S().colours.itemHighlightBack, line);
  } else {
    ui::WriteAt(col, row, S().colours.normalFore, S().colours.normalBack, " ");
    WriteWithHotLetter(col + 1, row, text);
    ui::WriteAt(col + 1 + static_cast<int>(text.size()), row, S().colours.normalFore, S().colours.normalBack, " ");
  }
}

void SetItem(int item) {
  if (item == S().CurrentItem) return;
  if (PullDownOnScreen() && S().CurrentItem >= 1) DrawItem(S().CurrentItem, false);
  S().CurrentItem = item;
  if (PullDownOnScreen()) DrawItem(item, true);
}

// Closes and saves under the old menu first, because Current() follows CurrentMenu. PullDownOpen
// stays as it was, which lets StepMenu go on dropping menus after passing one without items.
void SelectMenu(int menu, bool openIt) {
  if (PullDownOnScreen()) {
    ui::CloseWindow();
    Current().remembered = S().CurrentItem;
    S().PullDownHidden = true;
  }
  S().hiddenByCall = false;
  S().CurrentItem = 0;
  S().CurrentMenu = menu;
  DrawMenuBar(true);
  if (openIt) OpenPullDown();
}

// Next (+1) or previous (-1) menu; wrapping for keys, stopping for the mouse.
void StepMenu(int dir, bool wrap) {
  int m = S().CurrentMenu + dir;
  if (m > S().MenuCount) {
    if (!wrap) return;
    m = 1;
  } else if (m < 1) {
    if (!wrap) return;
    m = S().MenuCount;
  }
  SelectMenu(m, S().PullDownOpen);
}

void StepItem(int dir, bool wrap) {
  int n = Current().itemCount;
  int i = S().CurrentItem + dir;
  if (i > n) {
    if (!wrap) return;
    i = 1;
  } else if (i < 1) {
    if (!wrap) return;
    i = n;
  }
  SetItem(i);
}

int MenuWithHotLetter(int letter) {
  for (int m = 1; m <= S().MenuCount; ++m) {
    const std::string& t = S().menus[static_cast<std::size_t>(m)].title;
    int pos = HotLetterPos(t);
    if (pos >= 0 && t[static_cast<std::size_t>(pos)] == letter) return m;
  }
  return 0;
}

int ItemWithHotLetter(int letter) {
  const MenuEntry& e = Current();
  for (int i = 1; i <= e.itemCount; ++i) {
    const std::string& t = e.items[static_cast<std::size_t>(i)];
    int pos = HotLetterPos(t);
    if (pos >= 0 && t[static_cast<std::size_t>(pos)] == letter) return i;
  }
  return 0;
}

// A hot letter picks the item at once: its help line replaces that of the
// item highlighted before, so the command does not run under a wrong one.
void FinishWith(int item) {
  // Taken before SetItem, which overwrites CurrentItem. The hook is called here because
  // RunFinished keeps RunMenu's loop from reaching its own call again.
  bool changed = item != S().CurrentItem;
  SetItem(item);
  if (changed && S().itemChanged) S().itemChanged(S().CurrentMenu, item);
  S().RunFinished = true;
}

// A left click chooses what it hit: a menu title opens its pull-down (or
// runs a menu without items), an item of the open pull-down runs.  A click
// elsewhere does nothing.
void ChooseClicked(bool open) {
  MenuBarState& s = S();
  for (int m = 1; m <= s.MenuCount; ++m) {
    const int col = TitleColumn(m);
    if (!ui::ClickedAt(col, col + TitleLength(m) - 1, s.barRow)) continue;
    if (m != s.CurrentMenu || !open) SelectMenu(m, true);
    if (s.menus[static_cast<std::size_t>(m)].itemCount == 0) {
      s.CurrentItem = 0;
      s.RunFinished = true;
    } else if (!PullDownOnScreen()) {
      DrawMenuBar(true);
      OpenPullDown();
    }
    return;
  }
  if (!open) return;
  // The hit area takes in both marker columns: a pull-down with its frame at column 2 and width 9
  // reacts from column 3 to 13.
  const int left = PullDownLeft(s.CurrentMenu) + 1;
  for (int i = 1; i <= Current().itemCount; ++i)
    if (ui::ClickedAt(left, left + Current().width + 1, s.barRow + 1 + i)) {
      FinishWith(i);
      return;
    }
}

// RunMenu has already upper-cased key. exitFlag is set here but never cleared, so the caller of
// RunMenu must start with it false.
void HandleKey(int key, bool& exitFlag) {
  bool open = PullDownOnScreen() && Current().itemCount > 0;
  if (key >= 'A' && key <= 'Z') {
    if (open) {
      if (int i = ItemWithHotLetter(key); i > 0) FinishWith(i);
    } else if (int m = MenuWithHotLetter(key); m > 0) {
      SelectMenu(m, true);
    }
    return;
  }
  if (int alt = ui::AltLetter(static_cast<std::uint8_t>(key)); alt != 0) {
    if (int m = MenuWithHotLetter(alt); m > 0) SelectMenu(m, true);
    return;
  }
  switch (key) {
    case 133:
      ChooseClicked(open);
      break;
    case 13:
      if (open) {
        S().RunFinished = true;
      } else if (Current().itemCount == 0) {
        S().CurrentItem = 0;
        S().RunFinished = true;
      } else {
        DrawMenuBar(true);
        OpenPullDown();
      }
      break;
    case 27:
    case 134:
      // PullDownOpen covers a menu without items, where nothing is on screen but the dropped mode
      // is on. The first Esc ends that mode, the next one ends the run if EscEndsRun is set.
      if (open || S().PullDownOpen) {
        ClosePullDown();
        DrawMenuBar(true);
      } else if (S().EscEndsRun) {
        exitFlag = true;
        S().RunFinished = true;
      }
      break;
    case 208:
      if (open) {
        StepItem(+1, true);
      } else if (Current().itemCount > 0) {
        OpenPullDown();
      }
      break;
    case 127:  // the wheel steps through an open pull-down, it opens none
      if (open) StepItem(+1, false);
      break;
    case 200:
    case 128:
      if (open) StepItem(-1, key == 200);
      break;
    case 205:
    case 131:
      StepMenu(+1, key == 205);
      break;
    case 203:
    case 130:
      StepMenu(-1, key == 203);
      break;
    case 199:
      if (open) {
        SetItem(1);
      } else if (S().CurrentMenu != 1) {
        SelectMenu(1, S().PullDownOpen);
      }
      break;
    case 207:
      if (open) {
        SetItem(Current().itemCount);
      } else if (S().CurrentMenu != S().MenuCount) {
        SelectMenu(S().MenuCount, S().PullDownOpen);
      }
      break;
    default:
      break;
  }
}

}  // namespace

// FirstCapital counts from 1, so subtracting 1 gives an index, or -1 for none: in "beEnden" the E
// is character 3, index 2.
int HotLetterPos(std::string_view text) {
  int pos = 0;
  ui::FirstCapital(text, pos);
  return pos - 1;
}

bool PullDownOnScreen() { return S().PullDownOpen && !S().PullDownHidden; }

// Drops the hooks and the menu table too, so hooks must be installed after this call.
void ResetMenuEngine() {
  S() = MenuBarState{};
  if (ui::DisplayType() == 0) S().colours = MenuColours{0, 7, 0, 0, 15, 0, 0};
}

// Rebuilds titles, items and widths but leaves remembered alone, so a reload between runs keeps
// the last item of a pull-down; clearTable drops that too, once. The end mark has to be within the
// first kMaxMenuEntries entries, or the load ends in error 5.
void LoadMenuDefinition(std::span<const std::string> def) {
  MenuBarState& s = S();
  if (s.clearTable) {
    for (auto& m : s.menus) m = MenuEntry{};
    s.clearTable = false;
  }
  s.MenuCount = 0;
  if (def.empty() || def[0].empty() || def[0][0] != '\\') StopWithMenuError(kMenuErrorNoFirstMenu);
  int menu = 0;
  // Pads the finished menu's items to its longest one, whose width is known only when the next
  // backslash entry arrives: "Laden" beside "Speichern" (width 9) gets four blanks.
  auto complete = [&] {
    if (menu == 0) return;
    MenuEntry& e = s.menus[static_cast<std::size_t>(menu)];
    if (!s.NoItemFill)
      for (int i = 1; i <= e.itemCount; ++i) e.items[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(e.width), ' ');
  };
  std::size_t n = std::min<std::size_t>(def.size(), kMaxMenuEntries);
  for (std::size_t k = 0; k < n; ++k) {
    std::string_view entry = def[k];
    if (entry.size() > kMaxMenuText) entry = entry.substr(0, kMaxMenuText);
    if (!entry.empty() && entry[0] == '\\') {
      complete();
      if (entry.size() < 2) StopWithMenuError(kMenuErrorShortTitle);
      if (entry == "\\\\") {
        s.MenuCount = menu;
        if (s.CurrentMenu > s.MenuCount || s.CurrentMenu < 1) s.CurrentMenu = 1;
        return;
      }
      if (++menu > kMaxMenus) StopWithMenuError(kMenuErrorTooManyMenus);
      MenuEntry& e = s.menus[static_cast<std::size_t>(menu)];
      e.title.assign(entry.substr(1));
      e.itemCount = 0;
      e.width = 0;
    } else {
      MenuEntry& e = s.menus[static_cast<std::size_t>(menu)];
      if (++e.itemCount > kMaxMenuItems) StopWithMenuError(kMenuErrorTooManyItems);
      e.items[static_cast<std::size_t>(e.itemCount)].assign(entry);
      e.width = std::max(e.width, static_cast<int>(entry.size()));
    }
  }
  StopWithMenuError(kMenuErrorNoEnd);
}

// Without force nothing happens while the same menu is current, so changed titles or colours need
// force. With barCol 1, gap 2 and titles of 5 and 4 letters, w is 2 + 7 + 6 = 15, and 15 + 1 stays
// within 81.
void DrawMenuBar(bool force) {
  MenuBarState& s = S();
  if (!force && s.lastDrawnMenu == s.CurrentMenu) return;
  int w = 2;
  for (int m = 1; m <= s.MenuCount; ++m) w += TitleLength(m) + s.gap;
  if (w + s.barCol > 81) StopWithMenuError(kMenuErrorBarTooWide);
  ui::ClearRect(s.barCol, s.barRow, std::min(s.barCol + w, 80), s.barRow, s.colours.frameFore, s.colours.normalBack);
  for (int m = 1; m <= s.MenuCount; ++m) DrawTitle(m);
  if (s.barCol + w < 72)
    ui::ClearRect(s.barCol + w + 1, s.barRow, 72, s.barRow, s.colours.normalFore, s.colours.normalBack);
  if (s.SeparatorAt72) ui::WriteAt(72, s.barRow, s.colours.normalFore, s.colours.normalBack, "│"_cp);
  s.lastDrawnMenu = s.CurrentMenu;
}

// PullDownOpen is set even for a menu without items, so that stepping on to the next menu drops
// that one.
void OpenPullDown() {
  MenuBarState& s = S();
  s.PullDownOpen = true;
  s.hiddenByCall = false;
  MenuEntry& e = Current();
  if (e.itemCount == 0) {
    s.PullDownHidden = true;
    return;
  }
  if (!s.PullDownHidden) return;  // already on screen
  int x1 = PullDownLeft(s.CurrentMenu);
  // Three more than width for the two markers and the right frame. Frame column 2, bar row 1,
  // width 9 and 3 items give columns 2-14 and rows 2-6, with the items on rows 3-5.
  int x2 = x1 + e.width + 3;
  int y1 = s.barRow + 1;
  int y2 = y1 + e.itemCount + 1;
  ui::OpenWindow(x1, y1, x2, y2, s.colours.frameFore, s.colours.normalBack, s.frameStyle, "", true, s.shadow);
  s.PullDownHidden = false;
  s.drawnWidth = e.width;
  s.drawnItems = e.itemCount;
  for (int i = 1; i <= e.itemCount; ++i) DrawItem(i, false);
  int item = e.remembered;
  if (item < 1 || item > e.itemCount) item = 1;
  s.CurrentItem = item;
  DrawItem(item, true);
}

void RedrawPullDownItems() {
  MenuBarState& s = S();
  if (!PullDownOnScreen()) return;
  MenuEntry& e = Current();
  if (e.itemCount == 0) return;
  int item = s.CurrentItem < 1 || s.CurrentItem > e.itemCount ? 1 : s.CurrentItem;
  // A window of another size has to be built anew. OpenPullDown takes its highlight from
  // remembered and returns at once unless PullDownHidden is set, so both are set before the call.
  if (e.width != s.drawnWidth || e.itemCount != s.drawnItems) {
    ui::CloseWindow();
    e.remembered = item;
    s.PullDownHidden = true;
    OpenPullDown();
    return;
  }
  for (int i = 1; i <= e.itemCount; ++i) DrawItem(i, i == item);
  s.CurrentItem = item;
}

// Saves CurrentItem before zeroing it. Unlike HidePullDown this also ends the dropped mode, so
// later steps move along the bar alone.
void ClosePullDown() {
  MenuBarState& s = S();
  if (PullDownOnScreen()) ui::CloseWindow();
  if (s.CurrentItem > 0) Current().remembered = s.CurrentItem;
  s.PullDownOpen = false;
  s.PullDownHidden = true;
  s.hiddenByCall = false;
  s.CurrentItem = 0;
}

// Leaves PullDownOpen and CurrentItem standing. Opening, closing or changing the menu clears
// hiddenByCall, so a late ShowPullDownAgain brings back nothing.
void HidePullDown() {
  MenuBarState& s = S();
  if (!PullDownOnScreen()) return;
  ui::CloseWindow();
  if (s.CurrentItem > 0) Current().remembered = s.CurrentItem;
  s.PullDownHidden = true;
  s.hiddenByCall = true;
}

void ShowPullDownAgain() {
  MenuBarState& s = S();
  if (!s.hiddenByCall) return;
  s.hiddenByCall = false;
  OpenPullDown();
}

// Closes first, so the old menu's item is saved under the old number. CurrentItem comes last,
// since ClosePullDown zeroes it and the reopening is skipped when nothing was dropped. menu must
// lie in 1 to MenuCount, as it indexes the table.
void SelectAndFinish(int menu, int item) {
  MenuBarState& s = S();
  bool dropped = s.PullDownOpen;
  ClosePullDown();
  s.CurrentMenu = menu;
  s.menus[static_cast<std::size_t>(menu)].remembered = item;
  DrawMenuBar(true);
  if (dropped) OpenPullDown();
  s.CurrentItem = item;
  s.RunFinished = true;
}

void CloseIfOpen() {
  if (PullDownOnScreen()) ClosePullDown();
}

void ResetRemembered() {
  for (auto& m : S().menus) m.remembered = 1;
}

void SetMenuColours(const MenuColours& colours) { S().colours = colours; }

void SetMenuShadow(bool on) { S().shadow = on; }

void RunMenu(std::span<const std::string> definition, bool& exitFlag) {
  MenuBarState& s = S();
  s.RunFinished = false;
  LoadMenuDefinition(definition);
  DrawMenuBar(false);
  // A pull-down left dropped by the last run, or an item set beforehand, comes back with its
  // highlight; keep goes through remembered because OpenPullDown reads it there.
  bool dropped = s.CurrentItem != 0 || (Current().itemCount > 0 && s.PullDownOpen);
  if (dropped && !PullDownOnScreen()) {
    int keep = s.CurrentItem;
    if (keep > 0) Current().remembered = keep;
    s.PullDownHidden = true;
    OpenPullDown();
  }
  while (!s.RunFinished) {
    auto shownItem = [&] { return PullDownOnScreen() && Current().itemCount > 0 ? s.CurrentItem : 0; };
    if (s.itemChanged) s.itemChanged(s.CurrentMenu, shownItem());
    // Where char is signed, code 200 comes out as -56; the mask makes it 200 again.
    int key = cp437::Upper(static_cast<char>(ui::ReadKeyCode())) & 0xFF;
    if (s.keyHook) s.keyHook(key, s.CurrentMenu, shownItem());
    // keyHook may have called SelectAndFinish; handling the key as well could change that
    // selection.
    if (s.RunFinished) break;
    HandleKey(key, exitFlag);
  }
}

}  // namespace shell
