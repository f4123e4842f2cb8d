/*
 * Drives the menu engine with scripted keys on a headless screen and checks the selection, the
 * cells and the colours afterwards. A run ends either by a choice, and Run gives -1, or by a halt,
 * and Run gives its exit code; running out of scripted keys is such a halt and serves to stop a
 * run in mid-menu. Engine state is global and carries over between runs of one test, which several
 * tests rely on.
 */
#include "frame/menu_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "ui/key_codes.h"
#include "ui/testing/headless_screen.h"

namespace shell {
namespace {

using ui::testing::HaltCalled;

class MenuEngine : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetMenuEngine();
  }
  // Runs the menu over the definition; returns the exit code of a halt, or -1.
  int Run(const std::vector<std::string>& def) {
    bool exitFlag = false;
    try {
      RunMenu(def, exitFlag);
    } catch (const HaltCalled& h) {
      return h.exitCode;
    }
    // Not reached on a halt, so exited then keeps its earlier value.
    exited = exitFlag;
    return -1;
  }
  bool exited = false;
};

std::vector<std::string> Definition() { return {"\\ Eins ", "Alpha", "Beta", "Gamma", "\\ Zwei ", "\\\\"}; }

// Each definition trips one check, among them nine menus against a limit of eight, nineteen items
// against eighteen, and eight titles of 24 characters, which make a bar 210 columns wide. The last
// one loads without error and fails only in DrawMenuBar.
TEST_F(MenuEngine, DefinitionErrorsStopWithTheirNumber) {
  std::vector<std::string> tooManyMenus;
  for (int m = 0; m < 9; ++m) tooManyMenus.push_back("\\M" + std::to_string(m));
  tooManyMenus.push_back("\\\\");
  std::vector<std::string> tooManyItems{"\\ A "};
  for (int i = 0; i < 19; ++i) tooManyItems.push_back("Item");
  tooManyItems.push_back("\\\\");
  std::vector<std::string> noEnd{"\\ A "};
  std::vector<std::string> wide;
  for (int m = 0; m < 8; ++m) wide.push_back("\\ Sehr langer Menuetitel ");
  wide.push_back("\\\\");
  struct Case {
    std::vector<std::string> def;
    const char* output;
  };
  const Case cases[] = {
      {{"Alpha", "\\\\"}, "\nPullDown-Error 1\n"},
      {{"\\ A ", "\\", "\\\\"}, "\nPullDown-Error 2\n"},
      {tooManyMenus, "\nPullDown-Error 3\n"},
      {tooManyItems, "\nPullDown-Error 4\n"},
      {noEnd, "\nPullDown-Error 5\n"},
      {wide, "\nPullDown-Error 7\n"},
  };
  for (const Case& c : cases) {
    ResetMenuEngine();
    int screenGivenBack = 0;
    // Installed for each case because ResetMenuEngine also drops the hooks.
    g_menuBar.beforeErrorLine = [&] { ++screenGivenBack; };
    ::testing::internal::CaptureStdout();
    int code = Run(c.def);
    platform::ConsoleFlush();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(code, 0) << c.output;
    EXPECT_EQ(screenGivenBack, 1) << c.output;
  }
}

TEST_F(MenuEngine, EnterOnAMenuWithoutItemsEndsWithItemZero) {
  PushKeys({ui::kKeyRight, ui::kKeyEnter});
  EXPECT_EQ(Run(Definition()), -1);
  EXPECT_EQ(g_menuBar.CurrentMenu, 2);
  EXPECT_EQ(g_menuBar.CurrentItem, 0);
}

TEST_F(MenuEngine, EscEndsTheRunOnlyWhenAllowed) {
  PushKeys({ui::kKeyEsc});
  EXPECT_EQ(Run(Definition()), -1);
  EXPECT_TRUE(exited);
  g_menuBar.EscEndsRun = false;
  PushKeys({ui::kKeyEsc});
  // The exhausted script shows that this Esc did not end the run, which went on to ask for another
  // key.
  EXPECT_EQ(Run(Definition()), platform::kScriptExhaustedExitCode);
}

TEST_F(MenuEngine, HotLettersAndRememberedItems) {
  // B picks Beta; the next run opens again on Beta; Esc closes, Down reopens there.
  PushKeys({ui::kKeyEnter, 'b'});
  Run(Definition());
  EXPECT_EQ(g_menuBar.CurrentItem, 2);
  EXPECT_EQ(CellsText(3, 4, 6), "►Beta ");
  // The pull-down is still on screen from the run before, so Esc closes it first; closing stores
  // Beta, where Down then reopens.
  PushKeys({ui::kKeyEsc, ui::kKeyDown, ui::kKeyEnter});
  Run(Definition());
  EXPECT_EQ(g_menuBar.CurrentItem, 2);
  // Items are padded to the widest one and the hot letter has its colour.
  EXPECT_EQ(CellsText(3, 3, 7), " Alpha ");
  EXPECT_EQ(CellForeground(4, 3), 15);
}

TEST_F(MenuEngine, HideAndShowAroundDrawing) {
  // Enter opens, Down moves to Beta and Enter chooses it, leaving the pull-down on screen.
  PushKeys({ui::kKeyEnter, ui::kKeyDown, ui::kKeyEnter});
  Run(Definition());
  ASSERT_TRUE(PullDownOnScreen());
  HidePullDown();
  EXPECT_FALSE(PullDownOnScreen());
  EXPECT_NE(CellsText(3, 4, 6), "►Beta ");
  ShowPullDownAgain();
  EXPECT_TRUE(PullDownOnScreen());
  EXPECT_EQ(CellsText(3, 4, 6), "►Beta ");
  // Nothing to bring back when it was not hidden by the call.
  ClosePullDown();
  ShowPullDownAgain();
  EXPECT_FALSE(PullDownOnScreen());
}


// Three menus, default gap 2: titles " Eins " (6), " Zwei " (6), " Drei " (6).
std::vector<std::string> ThreeMenus() {
  return {"\\ Eins ", "Alpha", "Beta", "\\ Zwei ", "Xaver", "Ypsilon", "Zulu", "\\ Drei ", "Kilo", "\\\\"};
}

TEST_F(MenuEngine, BarAndPullDownPositionsWithTheDefaultGap) {
  g_menuBar.SeparatorAt72 = true;
  // Right selects Zwei and Down opens it; the exhausted script then leaves the pull-down up for
  // inspection.
  PushKeys({ui::kKeyRight, ui::kKeyDown});
  Run(ThreeMenus());
  // Title m at column 1 + 1 + m * 2 + the lengths before it.
  EXPECT_EQ(CellsText(4, 1, 6), " Eins ");
  EXPECT_EQ(CellsText(12, 1, 6), " Zwei ");
  EXPECT_EQ(CellsText(20, 1, 6), " Drei ");
  EXPECT_EQ(CellsText(72, 1, 1), "│");
  // Hot letters in their colour, the current title in highlight colours.
  EXPECT_EQ(CellForeground(5, 1), 15);
  EXPECT_EQ(CellForeground(6, 1), 7);
  // Colours are foreground + 16 * background, here 14 on 2 for the current title.
  EXPECT_EQ(CellColour(13, 1), 14 + 16 * 2);
  // Menu 2's pull-down: left edge 1 - 2 + (6 + 2) + 2 = 9, width 7 + 3.
  EXPECT_EQ(CellsText(9, 2, 11), "┌─────────┐");
  EXPECT_EQ(CellsText(9, 3, 11), "│►Xaver  ◄│");
  EXPECT_EQ(CellColour(10, 3), 14 + 16 * 2);
  EXPECT_EQ(CellsText(9, 4, 11), "│ Ypsilon │");
  EXPECT_EQ(CellForeground(11, 4), 15);  // hot letter Y
  EXPECT_EQ(CellColour(12, 4), 7 + 16 * 4);
  EXPECT_EQ(CellsText(9, 6, 11), "└─────────┘");
  EXPECT_EQ(CellColour(9, 6), 3 + 16 * 4);  // frame foreground on normal background
}

TEST_F(MenuEngine, MenuKeysOnTheBarAndInThePullDown) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int menu, item;
    bool open;
  };
  // 172 is 128 + 44 and 160 is 128 + 32.
  const int altZ = 172, altD = 160;  // Alt + the scan codes of Z and D
  const Case cases[] = {
      {"Left wraps from the first to the last menu", {ui::kKeyLeft}, 3, 0, false},
      {"Right wraps from the last to the first menu", {ui::kKeyLeft, ui::kKeyRight}, 1, 0, false},
      {"mouse left stops at the first", {ui::kMouseLeft}, 1, 0, false},
      {"mouse right stops at the last", {ui::kKeyEnd, ui::kMouseRight}, 3, 0, false},
      {"End and Home on the bar", {ui::kKeyEnd, ui::kKeyHome, ui::kKeyRight}, 2, 0, false},
      {"letter on the bar opens", {'z'}, 2, 1, true},
      {"Alt+letter opens", {altD}, 3, 1, true},
      {"End and Home in the pull-down", {altZ, ui::kKeyEnd}, 2, 3, true},
      {"Home after End", {altZ, ui::kKeyEnd, ui::kKeyHome}, 2, 1, true},
      {"Right opens the next pull-down", {altZ, ui::kKeyRight}, 3, 1, true},
      {"mouse right stops, still open", {altD, ui::kMouseRight}, 3, 1, true},
      {"Up on the bar does nothing", {ui::kKeyUp}, 1, 0, false},
      {"Esc closes the pull-down", {altZ, ui::kKeyDown, ui::kKeyEsc}, 2, 0, false},
  };
  for (const Case& c : cases) {
    ResetMenuEngine();
    for (int k : c.keys) PushKeys({k});
    // No key here chooses an item, so each case runs out of keys and the state is that after its
    // last key.
    EXPECT_EQ(Run(ThreeMenus()), platform::kScriptExhaustedExitCode) << c.what;
    EXPECT_EQ(g_menuBar.CurrentMenu, c.menu) << c.what;
    EXPECT_EQ(g_menuBar.CurrentItem, c.item) << c.what;
    EXPECT_EQ(PullDownOnScreen(), c.open) << c.what;
    // The window must go before the next case, as ResetMenuEngine forgets that it is open without
    // closing it.
    if (PullDownOnScreen()) ClosePullDown();
  }
}

TEST_F(MenuEngine, HotLetterInAnOpenPullDownEndsTheRun) {
  std::pair<int, int> lastShown;
  g_menuBar.itemChanged = [&](int m, int i) { lastShown = {m, i}; };
  // z opens Zwei on Xaver and y picks Ypsilon. The loop last reported (2, 1), so (2, 2) can come
  // only from the extra call in FinishWith.
  PushKeys({'z', 'y'});
  EXPECT_EQ(Run(ThreeMenus()), -1);
  EXPECT_EQ(g_menuBar.CurrentMenu, 2);
  EXPECT_EQ(g_menuBar.CurrentItem, 2);
  EXPECT_EQ(lastShown, std::make_pair(2, 2));  // the chosen item's help, not Xaver's
  // A letter without an item does nothing; the next Enter takes the item.
  PushKeys({'q', ui::kKeyEnter});
  EXPECT_EQ(Run(ThreeMenus()), -1);
  EXPECT_EQ(g_menuBar.CurrentItem, 2);
}

TEST_F(MenuEngine, MovingBetweenMenusRemembersEachItem) {
  PushKeys({'z', 'z'});  // Zwei, then Zulu
  Run(ThreeMenus());
  // Left opens Eins on Alpha, Down moves to Beta, and Right returns to Zwei, where Zulu is
  // highlighted again.
  PushKeys({ui::kKeyLeft, ui::kKeyDown, ui::kKeyRight});
  EXPECT_EQ(Run(ThreeMenus()), platform::kScriptExhaustedExitCode);
  EXPECT_EQ(g_menuBar.CurrentItem, 3);
  EXPECT_EQ(CellsText(10, 5, 9), "►Zulu   ◄");
  ClosePullDown();
  // With the pull-downs closed, Left moves along the bar only and the item stays 0.
  PushKeys({ui::kKeyLeft});
  EXPECT_EQ(Run(ThreeMenus()), platform::kScriptExhaustedExitCode);
  EXPECT_EQ(g_menuBar.CurrentMenu, 1);
  EXPECT_EQ(g_menuBar.CurrentItem, 0);
  PushKeys({ui::kKeyDown});
  Run(ThreeMenus());
  EXPECT_EQ(g_menuBar.CurrentItem, 2);  // Beta, as left
}

TEST_F(MenuEngine, HooksSeeTheShownItemAndTheKeyHookCanEndTheRun) {
  std::vector<std::pair<int, int>> changed;
  std::vector<int> keysSeen;
  g_menuBar.itemChanged = [&](int m, int i) { changed.emplace_back(m, i); };
  g_menuBar.keyHook = [&](int key, int, int) {
    keysSeen.push_back(key);
    if (key == ui::kKeyF3) SelectAndFinish(3, 1);
  };
  // Down opens Eins; x matches neither Alpha nor Beta, and with a pull-down open it is not tried
  // on the titles. F3 ends the run from inside the hook.
  PushKeys({ui::kKeyDown, 'x', ui::kKeyF3});
  EXPECT_EQ(Run(ThreeMenus()), -1);
  // One report before each of the three key reads, whether or not the item changed.
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_EQ(changed[0], std::make_pair(1, 0));
  EXPECT_EQ(changed[1], std::make_pair(1, 1));
  EXPECT_EQ(keysSeen[1], 'X');  // upper-cased before the hook
  EXPECT_EQ(g_menuBar.CurrentMenu, 3);
  EXPECT_EQ(g_menuBar.CurrentItem, 1);
  // Left edge 1 - 2 + 2 + 2 * (6 + 2) = 17, so the marker stands in column 18.
  EXPECT_EQ(CellsText(18, 3, 6), "►Kilo◄");  // reopened: the pull-downs were dropped
}

TEST_F(MenuEngine, RedrawnItemsShowChangedTexts) {
  std::vector<std::string> def = ThreeMenus();
  PushKeys({'z', ui::kKeyDown});
  Run(def);
  // Padded to 7 characters like Ypsilon, so the width holds and the items are redrawn in place.
  def[5] = "Yankee ";
  LoadMenuDefinition(def);
  RedrawPullDownItems();
  EXPECT_EQ(CellsText(9, 4, 11), "│►Yankee ◄│");
  EXPECT_EQ(CellsText(9, 3, 11), "│ Xaver   │");
  // A wider item: the pull-down is opened again in its new width.
  def[5] = "Yankee Doodle";
  LoadMenuDefinition(def);
  RedrawPullDownItems();
  // 13 characters plus 4 for frame and markers make 17 columns.
  EXPECT_EQ(CellsText(9, 4, 17), "│►Yankee Doodle◄│");
  EXPECT_EQ(g_menuBar.CurrentItem, 2);
  ClosePullDown();
  EXPECT_EQ(CellsText(9, 4, 3), "   ");
}

}  // namespace
}  // namespace shell
