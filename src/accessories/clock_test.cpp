/*
 * Tests the clock by letting simulated time pass inside ReadKeyCode and looking at what reached
 * the display. A Spy display stores the clock's cells at every Show, so states that are
 * overwritten before the read returns can still be checked. Other tests count the passes of the
 * wait to see how often the clock wakes it.
 */
#include "accessories/clock.h"

#include <gtest/gtest.h>

#include "accessories/screen_saver.h"
#include "platform/display.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace accessories {
namespace {

// Records the clock's eight cells and the saver's note each time the
// screen is shown.
struct Spy : platform::Display {
  std::vector<std::string> clockCells;
  std::vector<bool> saverOn;
  void Show(const platform::ScreenGrid&) override {
    clockCells.push_back(ui::ReadScreenText(kClockCol, kClockRow, 8));
    saverOn.push_back(ui::ReadScreenText(25, 1, 9) == "Anwendung");
  }
  int DisplayType() const override { return 4; }
};

class ClockTest : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    // The saver state must be reset before StartClock, which stores its pause and resume callbacks
    // there.
    g_screenSaver = ScreenSaverState{};
    StartClock();
    InstallScreenSaver();
    ui::FillRect(1, 1, 80, 1, ' ', 0, 7);
    spy = std::make_shared<Spy>();
    platform::SetDisplay(spy);
  }
  void TearDown() override {
    ClockRemove();
    HeadlessScreen::TearDown();
  }
  // Wait passes of ReadKeyCode while nothing is typed for ms.
  int PassesWhileIdle(int ms) {
    int passes = 0;
    ui::g_keyReader.IdleHook = [&] { ++passes; };
    PushPause(ms);
    PushKeys({'a'});
    EXPECT_EQ(ui::ReadKeyCode(), 'a');
    ui::g_keyReader.IdleHook = nullptr;
    return passes;
  }
  std::shared_ptr<Spy> spy;
};

TEST_F(ClockTest, EightCellsShowTheTimeAndChangeEachSecond) {
  clock->SetTimeOfDay(9, 59, 58);
  SetClockColour(0, 7);
  ClockInstall();
  EXPECT_TRUE(g_clock.ClockInstalled);
  EXPECT_EQ(CellsText(kClockCol, kClockRow, 8), "09:59:58");
  PushPause(3000);
  PushKeys({'a'});
  EXPECT_EQ(ui::ReadKeyCode(), 'a');
  std::vector<std::string> shown;
  // The screen may be shown more than once in a second, so equal neighbours are merged.
  for (const auto& c : spy->clockCells)
    if (shown.empty() || shown.back() != c) shown.push_back(c);
  EXPECT_EQ(shown, (std::vector<std::string>{"09:59:58", "09:59:59", "10:00:00"}));
  for (int col = kClockCol; col < kClockCol + 8; ++col) EXPECT_EQ(CellColour(col, kClockRow), 0 + 16 * 7);
  EXPECT_EQ(CellsText(kClockCol - 1, kClockRow, 1), " ");  // only its own cells
}

TEST_F(ClockTest, TheWaitWakesEachSecondOnlyWhileTheClockIsOn) {
  // A saver falling due would also wake the wait and spoil the count.
  ui::SaverEnabled = false;
  EXPECT_EQ(PassesWhileIdle(10000), 1);
  ClockInstall();
  EXPECT_GE(PassesWhileIdle(10000), 10);
  ClockRemove();
  EXPECT_EQ(PassesWhileIdle(10000), 1);
  // The screen saver due after a minute wakes the wait too.
  ui::SaverEnabled = true;
  ui::SaverDelay = 60;
  // Thirty seconds is short of the saver's delay, so one pass is still expected.
  EXPECT_EQ(PassesWhileIdle(30000), 1);
}

TEST_F(ClockTest, ColourDefaultsToWhiteOnRed) {
  EXPECT_EQ(g_clock.ClockColour, 79);
  SetClockColour(14, 1);
  EXPECT_EQ(g_clock.ClockColour, 14 + 16 * 1);
}

TEST_F(ClockTest, GoneWhileTheSaverRunsAndBackAfterIt) {
  clock->SetTimeOfDay(10, 0, 15);  // the saver's note shows
  ClockInstall();
  PushKeys({ui::kKeyCtrlX});
  PushPause(3000);
  PushKeys({'x'});  // ends the saver
  // The saver flushes the keys when it ends, so 'y' has to arrive later to survive.
  PushPause(10);
  PushKeys({'y'});
  EXPECT_EQ(ui::ReadKeyCode(), 'y');
  ASSERT_FALSE(spy->clockCells.empty());
  bool sawSaver = false;
  for (std::size_t i = 0; i < spy->clockCells.size(); ++i) {
    // The note appears only in odd seconds, here 15 and 17, so just those frames are known to be
    // the saver's.
    if (!spy->saverOn[i]) continue;
    sawSaver = true;
    EXPECT_EQ(spy->clockCells[i], "") << i;
  }
  EXPECT_TRUE(sawSaver);
  EXPECT_TRUE(g_clock.ClockInstalled);
  EXPECT_EQ(CellsText(kClockCol, kClockRow, 8), "10:00:18");
  // Removed, the clock is not drawn any more.
  ClockRemove();
  PushPause(2000);
  PushKeys({'z'});
  ui::ReadKeyCode();
  // Two seconds have passed, but removal leaves the last drawn time in place.
  EXPECT_EQ(CellsText(kClockCol, kClockRow, 8), "10:00:18");
}

}  // namespace
}  // namespace accessories
