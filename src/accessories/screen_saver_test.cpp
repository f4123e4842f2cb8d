/*
 * Runs the screen saver against a headless screen, scripted keys and pauses, and a clock that can
 * be set. The tests that look at frames queue their pauses and keys first, install a spy display
 * whose Show inspects what is drawn, and then call ScreenSaver or ReadKeyCode, which works through
 * the queue. The fixture paints a known picture and cursor, so saver frames can be told from the
 * program's own and the return of the picture can be checked. A run of the saver lasts until a
 * queued key, so each script needs one to stop it.
 */
#include "accessories/screen_saver.h"

#include <gtest/gtest.h>

#include "accessories/time_of_day.h"
#include "platform/cp437.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace accessories {
namespace {

class ScreenSaverTest : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    // The state is global: a fresh one drops the settings and clock hooks of the test before,
    // whose lambdas refer to locals that are gone.
    g_screenSaver = ScreenSaverState{};
    // A fixed seed repeats the same heart moves on each run, so the bounds on their number do not
    // fail by chance.
    g_screenSaver.random.seed(7);
    InstallScreenSaver();
    ui::FillRect(1, 1, 80, 25, 176, 9, 1);
    ui::WriteAt(1, 1, 0, 7, "Menü"_cp);
    ui::MoveCursor(30, 12);
    ui::CursorBlock();
  }
};

TEST_F(ScreenSaverTest, TimeOfDayText) {
  clock->SetTimeOfDay(9, 5, 7);
  EXPECT_EQ(TimeOfDayText(), "09:05:07");
  clock->SetTimeOfDay(23, 59, 59);
  EXPECT_EQ(TimeOfDayText(), "23:59:59");
}

TEST_F(ScreenSaverTest, NoteEveryOtherTenSecondsAndTheScreenComesBack) {
  const ui::ScreenBuffer before = ui::SaveRect(1, 1, 80, 25);
  clock->SetTimeOfDay(10, 0, 5);  // tens digit 0: no note
  std::vector<std::string> notes;
  std::vector<int> blankRows;
  ui::g_keyReader.IdleHook = nullptr;
  // Sample the saver's screen once a second through the pause.
  for (int i = 0; i < 30; ++i) keys->PushPause(1000);
  PushKeys({'x'});  // ends the saver, discarded
  keys->PushPause(10);
  PushKeys({'y'});
  struct Spy : platform::Display {
    std::vector<std::string>* notes;
    // Lets the first frame count as a sample even at time 0, as 0 - (-1000) is not below 1000.
    std::int64_t last = -1000;
    void Show(const platform::ScreenGrid&) override {
      if (platform::NowMs() - last < 1000) return;
      last = platform::NowMs();
      notes->push_back(ui::ReadScreenText(1, 1, 80));
    }
    int DisplayType() const override { return 4; }
  };
  auto spy = std::make_shared<Spy>();
  spy->notes = &notes;
  platform::SetDisplay(spy);

  ScreenSaver();
  // Has to end the test on failure, since the loop below reads notes[0] to notes[29].
  ASSERT_GE(notes.size(), 30u);
  // 10:00:05-10:00:09 nothing, 10:00:10-19 the note, 20-29 nothing, 30- the note.
  const std::string note = std::string(24, ' ') + std::string("Anwendung noch aktiv..."_cp);
  for (std::size_t i = 0; i < 30; ++i) {  // later samples show the screen coming back
    int second = 5 + static_cast<int>(i);
    bool shown = (second / 10) % 2 == 1;
    EXPECT_EQ(notes[i].substr(0, note.size()) == note, shown) << "second " << second << ": " << notes[i];
  }
  EXPECT_EQ(ui::SaveRect(1, 1, 80, 25), before);
  int col, row;
  ui::CursorShape shape;
  ui::GetCursor(col, row, shape);
  EXPECT_EQ(col, 30);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(shape, ui::CursorShape::Block);
  EXPECT_EQ(ui::ReadKeyCode(), 'y');  // 'x' never reached the program
}

TEST_F(ScreenSaverTest, TheHeartWanders) {
  g_screenSaver.heartChance = 1;  // move on every pass
  // At 10 ms a pass, 20 ms give the two passes that the count below asks for.
  keys->PushPause(20);
  PushKeys({'x'});
  int hearts = 0;
  ui::g_keyReader.IdleHook = nullptr;
  struct Spy : platform::Display {
    int* hearts;
    void Show(const platform::ScreenGrid& g) override {
      int n = 0;
      for (int r = 1; r <= g.rows; ++r)
        for (int c = 1; c <= 80; ++c) n += g.At(c, r).ch == 3;
      // A frame with a second heart left behind does not count, nor does the fixture's picture,
      // which has none.
      if (n == 1) ++*hearts;
    }
    int DisplayType() const override { return 4; }
  };
  auto spy = std::make_shared<Spy>();
  spy->hearts = &hearts;
  platform::SetDisplay(spy);
  ScreenSaver();
  EXPECT_GE(hearts, 2);  // one heart on screen at a time, on each pass
  EXPECT_EQ(CellChar(30, 12), 176);
}

TEST_F(ScreenSaverTest, WakesAboutOnceASecondAndTheHeartMovesAboutEveryTenSeconds) {
  // Ten minutes of saver: a pass of 10 ms with a chance of 1 in 1000 moves
  // the heart about 60 times; the screen is shown about once a second and
  // on each move, not on every pass (60,000 of them).
  keys->PushPause(600'000);
  PushKeys({'x'});
  ui::g_keyReader.IdleHook = nullptr;
  struct Spy : platform::Display {
    int shows = 0, moves = 0;
    int col = 0, row = 0;
    void Show(const platform::ScreenGrid& g) override {
      ++shows;
      // A frame with the heart where it was adds no move; the start value 0, 0 lies off the
      // screen, so the first appearance counts as one.
      for (int r = 1; r <= g.rows; ++r)
        for (int c = 1; c <= 80; ++c)
          if (g.At(c, r).ch == 3 && (c != col || r != row)) {
            ++moves;
            col = c;
            row = r;
          }
    }
    int DisplayType() const override { return 4; }
  };
  auto spy = std::make_shared<Spy>();
  platform::SetDisplay(spy);
  ScreenSaver();
  EXPECT_GE(spy->moves, 30);
  EXPECT_LE(spy->moves, 120);
  EXPECT_GE(spy->shows, 600);
  EXPECT_LE(spy->shows, 600 + spy->moves + 45);  // and up to 39 steps of the slide back
}

TEST_F(ScreenSaverTest, CtrlXStartsItAtOnceAndTheClockComesBack) {
  bool clockOn = true;
  int resumed = 0;
  g_screenSaver.clockPause = [&] {
    // Hands back the state from before the stop; true here, so the saver has to call clockResume
    // afterwards.
    bool was = clockOn;
    clockOn = false;
    return was;
  };
  g_screenSaver.clockResume = [&] {
    clockOn = true;
    ++resumed;
  };
  bool blankSeen = false;
  ui::g_keyReader.IdleHook = nullptr;
  PushKeys({ui::kKeyCtrlX});
  keys->PushPause(100);
  PushKeys({ui::kKeyEnter});
  keys->PushPause(10);
  PushKeys({'n'});
  struct Spy : platform::Display {
    bool* blank;
    void Show(const platform::ScreenGrid& g) override {
      // The fixture fills this cell with character 176 and shows a block cursor, so a match comes
      // from the saver.
      if (g.At(40, 12).ch == ' ' && g.At(40, 12).attr == 7 && g.cursorShape == ui::CursorShape::Off)
        *blank = true;
    }
    int DisplayType() const override { return 4; }
  };
  auto spy = std::make_shared<Spy>();
  spy->blank = &blankSeen;
  platform::SetDisplay(spy);
  EXPECT_EQ(ui::ReadKeyCode(), 'n');
  EXPECT_TRUE(blankSeen);
  EXPECT_TRUE(clockOn);
  EXPECT_EQ(resumed, 1);
}

TEST_F(ScreenSaverTest, IdleMinuteAroundTheFullHour) {
  clock->SetTimeOfDay(10, 59, 30);
  std::string startedAt;
  ui::g_keyReader.SaverHook = [&] {
    if (startedAt.empty()) startedAt = TimeOfDayText();
    ScreenSaver();
  };
  // After 60 s without a key the saver starts, at 11:00:30; the other 10 s pass inside it until
  // 'x' ends it.
  keys->PushPause(70'000);
  PushKeys({'x'});
  keys->PushPause(10);
  PushKeys({'z'});
  EXPECT_EQ(ui::ReadKeyCode(), 'z');
  EXPECT_EQ(startedAt, "11:00:30");
}

}  // namespace
}  // namespace accessories
