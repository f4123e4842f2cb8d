/*
 * Scripted keyboard and mouse events are queued on a headless screen, then read back through
 * ReadKeyCode to check the returned codes and the state left in g_keyReader. Scripted pauses stand
 * for idle time, which drives the saver and the repeat of a held button. Events come out in the
 * order they were pushed, so each test queues its input before reading. LastKeyTyped describes the
 * latest read and has to be checked before the next one.
 */
#include "ui/key_reader.h"

#include <gtest/gtest.h>

#include "platform/idle_timers.h"
#include "platform/speaker.h"
#include "ui/key_codes.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

class KeyReaderTest : public testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    // Counts its runs and uses up the key that ends it, so ReadKeyCode goes on to the key after
    // that one.
    g_keyReader.SaverHook = [this] {
      ++savers;
      // Like the saver: it ends on a key, which it discards.
      while (!KeyOrClickWaiting()) keys->Wait(10);
      FlushKeys();
    };
  }
  int savers = 0;
};

TEST_F(KeyReaderTest, PlainExtendedAndTypedKeys) {
  PushText("aä");
  keys->PushKey(0, 59);   // F1
  // Scan 132 + 128 would be 260, beyond one byte, so KeyCode maps it to 254 by hand. F1 takes the
  // plain rule: 59 + 128 = 187.
  keys->PushKey(0, 132);  // Ctrl+PgUp
  keys->PushKey(13);
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_TRUE(LastKeyTyped);
  EXPECT_EQ(ReadKeyCode(), 132);
  EXPECT_TRUE(LastKeyTyped);
  EXPECT_EQ(ReadKeyCode(), kKeyF1);
  EXPECT_FALSE(LastKeyTyped);
  EXPECT_EQ(ReadKeyCode(), kKeyCtrlPgUp);
  EXPECT_EQ(ReadKeyCode(), kKeyEnter);
  EXPECT_FALSE(LastKeyTyped);  // below 32
}

// Alt+Backspace as terminals send it (ESC and the byte of Backspace) is a
// key of its own, told from a typed "Ä" of the same code.
TEST_F(KeyReaderTest, AltBackspaceFromTheTerminalIsAKeyNotText) {
  keys->PushRaw("\x1b\x7f");
  keys->PushRaw("\x1b\x08");
  PushText("Ä");
  EXPECT_EQ(ReadKeyCode(), kKeyAltBackspace);
  EXPECT_FALSE(LastKeyTyped);
  EXPECT_EQ(ReadKeyCode(), kKeyAltBackspace);
  EXPECT_FALSE(LastKeyTyped);
  EXPECT_EQ(ReadKeyCode(), kKeyAltBackspace);  // 142, typed
  EXPECT_TRUE(LastKeyTyped);
}

TEST_F(KeyReaderTest, F11AndF12AreIgnored) {
  // Scan codes from 128 up give 0 in KeyCode, which Dropped skips, so the read goes on to the "z".
  keys->PushKey(0, 133);
  keys->PushKey(0, 134);
  PushKeys({'z'});
  EXPECT_EQ(ReadKeyCode(), 'z');
}

TEST_F(KeyReaderTest, DroppedKeysAreSkipped) {
  // This replaces the default NUL entry; code 0 is still dropped because Dropped tests it before
  // searching the string.
  DroppedKeys = ".";
  PushText("a.b");
  keys->PushKey(0, 140);  // a dropped scan code never reaches the caller either
  PushKeys({'c'});
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_EQ(ReadKeyCode(), 'b');
  EXPECT_EQ(ReadKeyCode(), 'c');
  DroppedKeys = std::string(1, '\0');
  PushText(".");
  EXPECT_EQ(ReadKeyCode(), '.');
}

TEST_F(KeyReaderTest, CtrlXRunsTheSaverAndReadsTheNextKey) {
  PushKeys({kKeyCtrlX});
  keys->PushPause(5000);
  PushKeys({'q'});  // ends the saver and is discarded
  // The gap lets the saver flush "q" before "w" arrives; without it the flush would take both.
  keys->PushPause(10);
  PushKeys({'w'});
  EXPECT_EQ(ReadKeyCode(), 'w');
  EXPECT_EQ(savers, 1);
}

TEST_F(KeyReaderTest, SaverStartsAfterTheIdleDelay) {
  keys->PushPause(59'000);
  PushKeys({'a'});
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_EQ(savers, 0);
  // Reading "a" reset the idle timer, so these 61 seconds count from there and pass the 60-second
  // delay by one.
  keys->PushPause(61'000);
  PushKeys({'x'});
  keys->PushPause(10);
  PushKeys({'b'});
  EXPECT_EQ(ReadKeyCode(), 'b');
  EXPECT_EQ(savers, 1);
  SaverEnabled = false;
  keys->PushPause(120'000);
  PushKeys({'c'});
  EXPECT_EQ(ReadKeyCode(), 'c');
  EXPECT_EQ(savers, 1);
}

TEST_F(KeyReaderTest, CtrlF6RunsTheCalendarOnlyOnce) {
  int calendars = 0;
  g_keyReader.CalendarEnabled = true;
  g_keyReader.CalendarHook = [&] {
    ++calendars;
    PushKeys({kKeyCtrlF6});
    // CalendarBusy is set while the hook runs, so this nested read returns the code without
    // calling the hook again.
    EXPECT_EQ(ReadKeyCode(), kKeyCtrlF6);  // inside the calendar: no second one
  };
  PushKeys({kKeyCtrlF6});
  EXPECT_EQ(ReadKeyCode(), kKeyCtrlF6);
  EXPECT_EQ(calendars, 1);
  EXPECT_FALSE(g_keyReader.CalendarBusy);
  g_keyReader.CalendarEnabled = false;
  PushKeys({kKeyCtrlF6});
  EXPECT_EQ(ReadKeyCode(), kKeyCtrlF6);
  EXPECT_EQ(calendars, 1);
}

TEST_F(KeyReaderTest, MouseButtonsAndWheel) {
  keys->SetMouseAvailable(true);
  // MouseAvailable is asked only here, so the call must follow SetMouseAvailable. It also resets
  // the whole state, dropping the SaverHook from SetUp.
  StartKeyReader();
  ASSERT_TRUE(MousePresent);
  keys->PushClick(platform::MouseButton::Left);
  keys->PushClick(platform::MouseButton::Right);
  keys->PushWheel(platform::Wheel::Up);
  keys->PushWheel(platform::Wheel::Down);
  PushKeys({'k'});
  EXPECT_EQ(ReadKeyCode(), kMouseClick);
  EXPECT_FALSE(LastKeyTyped);
  EXPECT_EQ(ReadKeyCode(), kMouseCancel);
  EXPECT_EQ(ReadKeyCode(), kMouseUp);
  EXPECT_EQ(ReadKeyCode(), kMouseDown);
  EXPECT_EQ(ReadKeyCode(), 'k');
}

TEST_F(KeyReaderTest, HeldButtonRepeatsAboutEvery150Ms) {
  keys->SetMouseAvailable(true);
  StartKeyReader();
  keys->PushMouseDown(platform::MouseButton::Left);
  // The fourth click, at 450 ms, is followed by a 150 ms sleep; at 600 ms the button is already up
  // and "e" ends the loop.
  keys->PushPause(500);
  keys->PushMouseUp(platform::MouseButton::Left);
  PushKeys({'e'});
  int clicks = 0;
  while (ReadKeyCode() == kMouseClick) ++clicks;
  EXPECT_EQ(clicks, 4);  // at 0, 150, 300 and 450 ms
}

TEST_F(KeyReaderTest, WithoutAMouseNoMouseCodes) {
  keys->PushClick(platform::MouseButton::Left);
  keys->PushWheel(platform::Wheel::Up);
  PushKeys({'m'});
  EXPECT_FALSE(MousePresent);
  EXPECT_EQ(ReadKeyCode(), 'm');
}

TEST_F(KeyReaderTest, KeyOrClickWaitingTakesNothing) {
  EXPECT_FALSE(KeyOrClickWaiting());
  PushKeys({'a'});
  EXPECT_TRUE(KeyOrClickWaiting());
  EXPECT_TRUE(KeyOrClickWaiting());
  FlushKeys();
  EXPECT_FALSE(KeyOrClickWaiting());
}

TEST_F(KeyReaderTest, AltLetters) {
  EXPECT_EQ(AltLetter(144), 'Q');
  EXPECT_EQ(AltLetter(153), 'P');
  EXPECT_EQ(AltLetter(158), 'A');
  EXPECT_EQ(AltLetter(166), 'L');
  EXPECT_EQ(AltLetter(172), 'Z');
  EXPECT_EQ(AltLetter(kKeyAltX), 'X');
  EXPECT_EQ(AltLetter(178), 'M');
  // The neighbours of the three letter rows (144-153, 158-166, 172-178), plus 0 and a plain "a"
  // (97).
  for (int code : {0, 143, 154, 157, 167, 171, 179, 97}) EXPECT_EQ(AltLetter(code), 0) << code;
}

TEST_F(KeyReaderTest, ErrorToneWithoutASpeakerRingsTheBell) {
  platform::SetSpeakerHooks({[this] { ++bells; }, {}});
  ErrorTone();
  EXPECT_EQ(bells, 1);
}

TEST_F(KeyReaderTest, ARunDryScriptHaltsInsteadOfHanging) {
  try {
    // With no input left the wait throws HaltCalled; the exit code tells this from other halts.
    ReadKeyCode();
    FAIL();
  } catch (const testing::HaltCalled& h) {
    EXPECT_EQ(h.exitCode, platform::kScriptExhaustedExitCode);
  }
}

}  // namespace
}  // namespace ui
