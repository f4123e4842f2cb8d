/*
 * Tests the menu engine by feeding RunMenu scripted keys on a headless screen and then checking
 * g_menuBar, the screen cells or the printed error. The engine's state is global: the fixture
 * resets it before each test, while runs within one test build on each other.
 */
#include "shell/frame/menu_engine.h"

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
    // A halt arrives as a HaltCalled exception, and exited then keeps its earlier value; it is set
    // only when RunMenu returns normally.
    bool exitFlag = false;
    try {
      RunMenu(def, exitFlag);
    } catch (const HaltCalled& h) {
      return h.exitCode;
    }
    exited = exitFlag;
    return -1;
  }
  bool exited = false;
};

// In the strings "\\" is a single backslash: one before a text starts a menu, two alone end the
// definition. The second menu has no items on purpose.
std::vector<std::string> Definition() { return {"\\ Eins ", "Alpha", "Beta", "Gamma", "\\ Zwei ", "\\\\"}; }

TEST_F(MenuEngine, DefinitionErrorsStopWithTheirNumber) {
  std::vector<std::string> tooManyMenus;
  // Nine menus are one too many; the eight in wide pass this check and fail on their width
  // instead.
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
    // The cases share one test, so each needs a fresh engine after the halt of the one before.
    ResetMenuEngine();
    ::testing::internal::CaptureStdout();
    int code = Run(c.def);
    // Flushed before the capture is read, so that buffered output is not missed.
    platform::ConsoleFlush();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(code, 0) << c.output;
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
  // With EscEndsRun off the Esc does not end the run, which goes on asking for keys until the
  // script is empty and the halt comes.
  EXPECT_EQ(Run(Definition()), platform::kScriptExhaustedExitCode);
}

TEST_F(MenuEngine, HotLettersAndRememberedItems) {
  // B picks Beta; the next run opens again on Beta; Esc closes, Down reopens there.
  PushKeys({ui::kKeyEnter, 'b'});
  Run(Definition());
  EXPECT_EQ(g_menuBar.CurrentItem, 2);
  EXPECT_EQ(CellsText(3, 4, 6), "►Beta ");
  PushKeys({ui::kKeyEsc, ui::kKeyDown, ui::kKeyEnter});
  Run(Definition());
  EXPECT_EQ(g_menuBar.CurrentItem, 2);
  // Items are padded to the widest one and the hot letter has its colour.
  EXPECT_EQ(CellsText(3, 3, 7), " Alpha ");
  EXPECT_EQ(CellForeground(4, 3), 15);
}

TEST_F(MenuEngine, HideAndShowAroundDrawing) {
  // Enter opens the pull-down on Alpha, Down moves to Beta and the second Enter picks it; the
  // pull-down is still on screen after the run.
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
  // ClosePullDown is not HidePullDown, so there is no hidden pull-down for this call to restore.
  ShowPullDownAgain();
  EXPECT_FALSE(PullDownOnScreen());
}

}  // namespace
}  // namespace shell
