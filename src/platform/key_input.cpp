/*
 * Keeps the installed input source and plays a script of keys, pauses, mouse events and actions as
 * if a user produced them. Pushed items wait in one queue; Settle works through it, applying mouse
 * events and running actions, and stops at a key or at a pause still running. The waiting, reading
 * and flushing calls settle first, so the button and wheel state they see is up to date. Text is
 * pushed through the key decoder and so follows the same rules as terminal bytes.
 */
#include "platform/key_input.h"

#include <utility>

#include "platform/clock.h"
#include "platform/halt.h"
#include "platform/key_decoder.h"
#include "platform/speaker.h"

namespace platform {
namespace {

// Returned by reference so that SetInput can replace the pointer; the empty script exists from the
// first use on.
std::shared_ptr<InputSource>& Installed() {
  static std::shared_ptr<InputSource> input = std::make_shared<ScriptedInput>();
  return input;
}

}  // namespace

InputSource& TheInput() { return *Installed(); }

void SetInput(std::shared_ptr<InputSource> input) {
  // A null argument installs a fresh empty script, so TheInput can dereference the pointer without
  // a test.
  Installed() = input ? std::move(input) : std::make_shared<ScriptedInput>();
}

void ScriptedInput::PushKey(std::uint8_t ch, std::uint8_t scan) {
  items_.push_back({Kind::Key, {ch, scan}, 0});
}

void ScriptedInput::PushCode(int code) {
  // Tested first, because the general rule would turn 254 into scan code 126. Other codes from 128
  // up lose 128: 187 becomes 59, F1.
  if (code == 254) {
    PushKey(0, 132);  // Ctrl+PgUp
  } else if (code >= 128) {
    PushKey(0, static_cast<std::uint8_t>(code - 128));
  } else {
    PushKey(static_cast<std::uint8_t>(code));
  }
}

void ScriptedInput::PushCodes(std::initializer_list<int> codes) {
  for (int c : codes) PushCode(c);
}

void ScriptedInput::PushText(std::string_view utf8) { PushRaw(utf8); }

void ScriptedInput::PushRaw(std::string_view bytes) {
  // Each call has its own decoder and expires it, so a sequence split over two calls is not
  // joined.
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Expire();
  DecodedInput in;
  while (decoder.Next(in)) {
    switch (in.kind) {
      case DecodedInput::Kind::Key:
        items_.push_back({Kind::Key, in.key, 0});
        break;
      case DecodedInput::Kind::MouseDown:
        PushMouseDown(in.button, in.col, in.row);
        break;
      case DecodedInput::Kind::MouseUp:
        PushMouseUp(in.button);
        break;
      case DecodedInput::Kind::WheelStep:
        PushWheel(in.wheel);
        break;
      case DecodedInput::Kind::Unstorable:
        items_.push_back({Kind::Key, KeyStroke{0, 0, in.codePoint}, 0});
        break;
    }
  }
}

void ScriptedInput::PushPause(int ms) {
  if (ms > 0) items_.push_back({Kind::Pause, {}, ms});
}

void ScriptedInput::PushMouseDown(MouseButton b, int col, int row) {
  Item it{Kind::Down, {}, static_cast<int>(b)};
  it.col = col;
  it.row = row;
  items_.push_back(std::move(it));
}

void ScriptedInput::PushMouseUp(MouseButton b) {
  items_.push_back({Kind::Up, {}, static_cast<int>(b)});
}

void ScriptedInput::PushClick(MouseButton b, int col, int row) {
  PushMouseDown(b, col, row);
  // Settle stops at this pause, so a reader has time to see the button held before it is released.
  PushPause(50);
  PushMouseUp(b);
}

void ScriptedInput::PushWheel(Wheel w) {
  items_.push_back({Kind::WheelStep, {}, static_cast<int>(w)});
}

void ScriptedInput::PushAction(std::function<void()> action) {
  items_.push_back({Kind::Action, {}, 0, -1, std::move(action)});
}

bool ScriptedInput::Settle() {
  while (!items_.empty()) {
    Item& it = items_.front();
    switch (it.kind) {
      case Kind::Key:
        return true;
      case Kind::Pause:
        // The time starts when the pause reaches the front of the queue, not when it was pushed.
        if (it.startMs < 0) it.startMs = NowMs();
        if (NowMs() - it.startMs < it.value) return false;
        break;
      case Kind::Down:
        if (!mouse_) break;
        buttons_ |= it.value;
        // Remembers the press until it is reported, so a click whose release is already applied is
        // still seen.
        pressed_ |= it.value;
        col_ = it.col;
        row_ = it.row;
        break;
      case Kind::Up:
        buttons_ &= ~it.value;
        break;
      case Kind::WheelStep:
        if (mouse_) wheel_.push_back(static_cast<Wheel>(it.value));
        break;
      case Kind::Action: {
        // Moved out and removed before it runs, because the action may itself push items or read
        // input. The continue skips the removal below, which would take the next item.
        std::function<void()> action = std::move(it.action);
        items_.pop_front();
        action();
        continue;
      }
    }
    items_.pop_front();
  }
  return false;
}

bool ScriptedInput::Wait(int timeoutMs) {
  const int before = buttons_;
  if (Settle() || !wheel_.empty() || buttons_ != before) return true;
  if (items_.empty()) {
    if (buttons_ != 0) return true;  // a held button keeps repeating
    // Nothing is left that could end the wait. Halt does not return, so the queue is not empty
    // below.
    Halt(kScriptExhaustedExitCode);
  }
  // A pause at the front: let the time run.
  const Item& p = items_.front();
  // With a 50 ms pause of which 20 have passed, 30 are left, so a timeout of 100 sleeps 30. The
  // step is at least 1 ms.
  std::int64_t left = p.value - (NowMs() - p.startMs);
  std::int64_t step = timeoutMs < left ? timeoutMs : left;
  TheClock().SleepMs(static_cast<int>(step > 0 ? step : 1));
  return Settle() || !wheel_.empty() || buttons_ != before;
}

bool ScriptedInput::KeyWaiting() { return Settle(); }

KeyStroke ScriptedInput::ReadKey() {
  if (!Settle()) return {};
  KeyStroke k = items_.front().key;
  items_.pop_front();
  KeyPressClick();  // a scripted key is pressed when it is read
  return k;
}

void ScriptedInput::FlushKeys() {
  // Keys typed ahead are gone; what comes after a pause has not been typed yet.
  while (Settle()) items_.pop_front();
  // Buttons still held stay in buttons_; only unreported presses and wheel steps are forgotten.
  pressed_ = 0;
  wheel_.clear();
}

bool ScriptedInput::MouseEventWaiting() {
  Settle();
  return mouse_ && ((buttons_ | pressed_) != 0 || !wheel_.empty());
}

MouseReport ScriptedInput::ReadMouse(bool takeWheel) {
  Settle();
  MouseReport r;
  r.buttons = mouse_ ? (buttons_ | pressed_) : 0;
  // An unreported press is shown once; after that only buttons still held count.
  pressed_ = 0;
  r.col = col_;
  r.row = row_;
  // One wheel step is taken per call, and none when the caller does not ask for it, so the steps
  // wait for a later call.
  if (takeWheel && !wheel_.empty()) {
    r.wheel = wheel_.front();
    wheel_.pop_front();
  }
  return r;
}

}  // namespace platform
