// The window family of the dialogs: WindowFrame (a framed window that
// remembers its place and look), MessageWindow (up to 24 centred lines,
// placed in the middle of the screen) and OkWindow (the same with an " OK "
// button; ShowOk waits for a key).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

class WindowFrame {
 public:
  virtual ~WindowFrame() = default;

  void Init(int x1, int y1, int x2, int y2, int fg, int bg, int style, std::string_view title,
            bool clear, bool shadow);
  // On a monochrome display the colours become 7 on 0 whatever is asked.
  void SetColours(int fg, int bg);
  void SetShadow(bool on) { shadow = on; }
  void Open(int x1, int y1, int x2, int y2, int fg, int bg, int style, std::string_view title,
            bool clear, bool shadow);
  // Opens with the stored place and look.
  void Open();
  // Shadow, frame and title again, without saving the screen.
  void Redraw();
  void Close();

  std::uint8_t x1 = 1, y1 = 1, x2 = 80, y2 = 25;
  std::uint8_t fg = 15, bg = 3;
  std::uint8_t style = 1;
  std::string title;  // up to 40 characters
  bool clear = true;
  bool shadow = true;
};

class MessageWindow : public WindowFrame {
 public:
  static constexpr int kLines = 24;
  static constexpr int kLineWidth = 78;

  // Index 0 first empties all lines; text is cut to 78 characters.
  void SetLine(int index, std::string_view text);
  // Lines in use: the non-empty ones from the first up to the first empty one.
  int LineCount() const;
  virtual int Height() const { return LineCount(); }
  // 2 * margin + the longest line in use.
  virtual int Width() const;

  // A non-empty text replaces all lines; then the window is placed in the
  // middle of the screen and opened with its lines.
  void Show(std::string_view text);
  // Closes; the cursor comes back when it was visible before Show.
  void Hide();

  std::array<std::string, kLines> lines;
  std::uint8_t margin = 1;
  bool centred = true;
  bool cursorWasOn = false;
};

class OkWindow : public MessageWindow {
 public:
  // A blank row and the button row under the text.
  int Height() const override { return LineCount() + 2; }
  // Show, the " OK " button, a key, a short pause, the keyboard flushed
  // (not while a field is edited, ui/field_scope.h), Hide.
  void ShowOk(std::string_view text);
  // ShowOk with the text broken at blanks into lines of at most width
  // characters, so a long message is wrapped, never cut.
  void ShowOkWrapped(std::string_view text, std::size_t width = 60);
  void DrawButton();
};

// ReadKeyCode until a key that is no pointer movement (127, 128, 130, 131);
// returns it.
int WaitForKey();

}  // namespace ui
