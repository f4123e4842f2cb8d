#include "ui/key_reader.h"

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/idle_timers.h"
#include "platform/key_input.h"
#include "platform/speaker.h"
#include "ui/field_scope.h"
#include "ui/key_codes.h"

namespace ui {

KeyReaderState g_keyReader;

namespace {

using platform::kSaverTimer;

constexpr int kCtrlPgUpScan = 132;
constexpr int kClickPauseMs = 150;

// The saver, then the idle time counts from its end.
void RunSaver() {
  if (g_keyReader.SaverHook) g_keyReader.SaverHook();
  platform::TimerReset(kSaverTimer);
}

// Milliseconds to sleep: until the screen saver is due, and with the clock
// on at most up to the next whole second of the time of day.  The idle
// timers count whole seconds, so the saver is due at a full second too.
int WaitSliceMs() {
  constexpr int kNoTimeoutMs = 24 * 60 * 60 * 1000;
  platform::DateTime now = platform::TheClock().Now();
  int toNextSecond = 1000 - now.hundredths * 10;
  if (toNextSecond <= 0) toNextSecond = 1000;
  long ms = kNoTimeoutMs;
  if (g_keyReader.SaverEnabled) {
    long seconds = platform::TimerRemaining(kSaverTimer, g_keyReader.SaverDelay);
    ms = seconds <= 1 ? toNextSecond : (seconds - 1) * 1000 + toNextSecond;
  }
  if (g_keyReader.ClockHook && ms > toNextSecond) ms = toNextSecond;
  return static_cast<int>(ms);
}

// A mouse code from the buttons and the wheel, 0 for none.
int MouseCode(const platform::MouseReport& m) {
  if (m.wheel == platform::Wheel::Up) return kMouseUp;
  if (m.wheel == platform::Wheel::Down) return kMouseDown;
  if (m.buttons == 1) return kMouseClick;
  if (m.buttons == 2) return kMouseCancel;
  return 0;
}

// One key code from the keyboard, or 0 when the key is dropped.
int KeyCode(platform::KeyStroke k) {
  if (k.refused != 0) {
    RefuseTypedCharacter(k.refused);
    return 0;
  }
  if (k.ch != 0) return k.ch;
  g_keyReader.LastKeyTyped = false;
  if (k.scan == kCtrlPgUpScan) return kKeyCtrlPgUp;
  if (k.scan >= 128) return 0;
  return k.scan + 128;
}

bool Dropped(int code) {
  if (code == 0) return true;
  return g_keyReader.DroppedKeys.find(static_cast<char>(code)) != std::string::npos;
}

}  // namespace

void StartKeyReader() {
  g_keyReader = KeyReaderState{};
  g_keyReader.MousePresent = platform::TheInput().MouseAvailable();
  platform::TimerReset(kSaverTimer);
}

int ReadKeyCode() {
  auto& k = g_keyReader;
  auto& in = platform::TheInput();
  if (k.BeforeWait) k.BeforeWait();
  for (;;) {
    k.LastKeyTyped = true;
    int code = 0;
    for (;;) {
      if (k.Leaving && k.Leaving()) {
        k.LastKeyTyped = false;
        k.LastCode = kKeyEsc;
        return kKeyEsc;
      }
      if (k.MousePresent) {
        const platform::MouseReport m = in.ReadMouse();
        code = MouseCode(m);
        if (code == kMouseClick) {
          k.ClickCol = m.col;
          k.ClickRow = m.row;
        }
        if (code) {
          k.LastKeyTyped = false;
          break;
        }
      }
      if (in.KeyWaiting()) break;
      if (k.SaverEnabled && platform::TimerElapsed(kSaverTimer, k.SaverDelay)) {
        RunSaver();
        continue;
      }
      if (k.IdleHook) k.IdleHook();
      if (k.ClockHook) k.ClockHook();
      platform::FlushScreen();
      in.Wait(WaitSliceMs());
    }
    platform::TimerReset(kSaverTimer);
    if (code == 0) {
      code = KeyCode(in.ReadKey());
      if (Dropped(code)) continue;
    } else if (code == kMouseClick || code == kMouseCancel) {
      platform::FlushScreen();
      platform::SleepMs(kClickPauseMs);
      in.ReadMouse(false);  // one click, one code; a held button repeats
    }
    if (code < 32) k.LastKeyTyped = false;
    if (code == kKeyCtrlX) {
      RunSaver();
      continue;
    }
    if (code == kKeyCtrlF6 && k.CalendarEnabled && !k.CalendarBusy && k.CalendarHook) {
      k.CalendarBusy = true;
      k.CalendarHook();
      k.CalendarBusy = false;
    }
    k.LastCode = code;
    return code;
  }
}

bool KeyOrClickWaiting() {
  auto& in = platform::TheInput();
  if (in.KeyWaiting()) return true;
  return g_keyReader.MousePresent && in.MouseEventWaiting();
}

char AltLetter(int code) {
  static constexpr char kRow1[] = "QWERTYUIOP";
  static constexpr char kRow2[] = "ASDFGHJKL";
  static constexpr char kRow3[] = "ZXCVBNM";
  if (code >= 144 && code <= 153) return kRow1[code - 144];
  if (code >= 158 && code <= 166) return kRow2[code - 158];
  if (code >= 172 && code <= 178) return kRow3[code - 172];
  return 0;
}

void FlushKeys() { platform::TheInput().FlushKeys(); }

void ErrorTone() { platform::ErrorToneSequence(); }

bool ClickedAt(int col1, int col2, int row) {
  return g_keyReader.ClickRow == row && g_keyReader.ClickCol >= col1 && g_keyReader.ClickCol <= col2;
}

void MouseShow() { g_keyReader.MouseVisible = true; }
void MouseHide() { g_keyReader.MouseVisible = false; }

void MouseRead(int& buttons, int& col, int& row) {
  buttons = 0;
  col = 40;
  row = 13;
  if (!g_keyReader.MousePresent) return;
  platform::MouseReport m = platform::TheInput().ReadMouse(false);
  buttons = m.buttons;
  col = m.col;
  row = m.row;
}

void MouseMove(int, int) {
  // A terminal's pointer belongs to the terminal; it cannot be placed.
}

}  // namespace ui
