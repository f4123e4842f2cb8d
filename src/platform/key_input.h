// Keyboard and mouse input in the PC's terms: a key is a character, or 0 and
// a scan code for an extended key; the mouse has two buttons, a position in
// text cells and wheel steps.  A back end (terminal, or the scripted source
// of the tests) delivers it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace platform {

struct KeyStroke {
  std::uint8_t ch = 0;    // character; 0 for an extended key
  std::uint8_t scan = 0;  // scan code of an extended key
  // A character typed that code page 437 cannot hold (ch and scan are 0):
  // the key reader refuses it.
  char32_t refused = 0;
  bool operator==(const KeyStroke&) const = default;
};

enum class MouseButton : std::uint8_t { Left = 1, Right = 2 };
enum class Wheel : std::uint8_t { None, Up, Down };

struct MouseReport {
  int buttons = 0;         // 0 none, 1 left, 2 right, 3 both
  int col = 40, row = 13;  // text cell, 1-based
  Wheel wheel = Wheel::None;  // a wheel step taken from the queue
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Waits up to timeoutMs (never negative) for input; true when a key waits
  // or the mouse state changed.  Sleeps, never spins.
  virtual bool Wait(int timeoutMs) = 0;
  virtual bool KeyWaiting() = 0;
  // The next key; only valid when KeyWaiting().
  virtual KeyStroke ReadKey() = 0;
  virtual void FlushKeys() = 0;
  virtual bool MouseAvailable() = 0;
  // True while a button is down, a press is not yet read or a wheel step
  // waits (nothing is taken).
  virtual bool MouseEventWaiting() = 0;
  // Buttons down now or pressed since the last read (a quick click is not
  // lost), the position, and (with takeWheel) one pending wheel step.
  virtual MouseReport ReadMouse(bool takeWheel = true) = 0;
};

// The input in use (a ScriptedInput until one is installed).
InputSource& TheInput();
void SetInput(std::shared_ptr<InputSource> input);

// Exit code of the halt when a test's key script runs dry while the program
// waits for input.
inline constexpr int kScriptExhaustedExitCode = 250;

// Scripted input for tests.  Items are taken in order: keys, mouse events,
// raw terminal bytes (decoded as the terminal would), and pauses that let
// the (fake) clock run while nothing is typed.  When the program waits and
// the script is empty, the source halts with kScriptExhaustedExitCode, so a
// test that runs out of keys fails instead of hanging.
class ScriptedInput final : public InputSource {
 public:
  void PushKey(std::uint8_t ch, std::uint8_t scan = 0);
  // A key code as the key reader returns it: 1-127 plain, 128+ extended (scan
  // code = code - 128; 254 is Ctrl+PgUp).
  void PushCode(int code);
  void PushCodes(std::initializer_list<int> codes);
  // UTF-8 text typed on the keyboard.
  void PushText(std::string_view utf8);
  // Bytes as a terminal sends them.
  void PushRaw(std::string_view bytes);
  void PushPause(int ms);
  // A press at the text cell (col, row); the pointer stays there.
  void PushMouseDown(MouseButton b, int col = 40, int row = 13);
  void PushMouseUp(MouseButton b);
  void PushClick(MouseButton b, int col = 40, int row = 13);  // press, then release after 50 ms
  void PushWheel(Wheel w);
  // Runs the function when the script reaches it (a signal from outside, a
  // disk that fills up).
  void PushAction(std::function<void()> action);
  void SetMouseAvailable(bool on) { mouse_ = on; }
  bool Empty() const { return items_.empty(); }

  bool Wait(int timeoutMs) override;
  bool KeyWaiting() override;
  KeyStroke ReadKey() override;
  void FlushKeys() override;
  bool MouseAvailable() override { return mouse_; }
  bool MouseEventWaiting() override;
  MouseReport ReadMouse(bool takeWheel = true) override;

 private:
  enum class Kind : std::uint8_t { Key, Pause, Down, Up, WheelStep, Action };
  struct Item {
    Kind kind;
    KeyStroke key{};
    int value = 0;  // pause ms, button bits, wheel
    std::int64_t startMs = -1;  // when a pause began
    std::function<void()> action;
    int col = 40, row = 13;  // where a button went down
  };
  // Applies mouse items at the front; true when a key is at the front.
  bool Settle();
  std::deque<Item> items_;
  bool mouse_ = false;
  int buttons_ = 0;
  int pressed_ = 0;  // presses not read yet
  int col_ = 40, row_ = 13;
  std::deque<Wheel> wheel_;
};

}  // namespace platform
