/*
 * Keeps the place, colours and text of framed message windows and draws them through the screen
 * kit. Show measures the lines in use, centres the window, cuts it to the screen if needed and
 * writes the text; Hide closes it and brings the cursor back. OkWindow adds two rows through
 * Height, which Show calls virtually, and waits for a key between Show and Hide. Prepared lines
 * are set from index 0 upwards and then shown with an empty text.
 */
#include "ui/message_window.h"

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/wrap_text.h"
#include "ui/field_scope.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace ui {

namespace {
constexpr std::size_t kTitleLength = 40;
constexpr int kOkPauseMs = 250;
// Keeps the low eight bits: 256 becomes 0 and -1 becomes 255.
std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(v); }
}  // namespace

void WindowFrame::Init(int ax1, int ay1, int ax2, int ay2, int afg, int abg, int astyle,
                       std::string_view atitle, bool aclear, bool ashadow) {
  x1 = Byte(ax1);
  y1 = Byte(ay1);
  x2 = Byte(ax2);
  y2 = Byte(ay2);
  fg = Byte(afg);
  bg = Byte(abg);
  style = Byte(astyle);
  title = std::string(atitle.substr(0, kTitleLength));
  clear = aclear;
  shadow = ashadow;
}

void WindowFrame::SetColours(int afg, int abg) {
  if (DisplayType() == 0) {
    fg = 7;
    bg = 0;
  } else {
    fg = Byte(afg);
    bg = Byte(abg);
  }
}

void WindowFrame::Open(int ax1, int ay1, int ax2, int ay2, int afg, int abg, int astyle,
                       std::string_view atitle, bool aclear, bool ashadow) {
  Init(ax1, ay1, ax2, ay2, afg, abg, astyle, atitle, aclear, ashadow);
  Open();
}

void WindowFrame::Open() { OpenWindow(x1, y1, x2, y2, fg, bg, style, title, clear, shadow); }

void WindowFrame::Redraw() {
  // The title goes last because it lies on the frame's top row.
  if (shadow) DrawShadow(x1, y1, x2, y2);
  DrawFrame(x1, y1, x2, y2, fg, bg, style);
  DrawTitle(x1, y1, x2, fg, bg, title);
}

void WindowFrame::Close() { CloseWindow(); }

void MessageWindow::SetLine(int index, std::string_view text) {
  if (index < 0 || index >= kLines) return;
  // Index 0 has to be set first, as setting it later would wipe the other lines.
  if (index == 0)
    for (auto& l : lines) l.clear();
  lines[static_cast<std::size_t>(index)] = std::string(text.substr(0, kLineWidth));
}

int MessageWindow::LineCount() const {
  int n = 0;
  while (n < kLines && !lines[static_cast<std::size_t>(n)].empty()) ++n;
  return n;
}

int MessageWindow::Width() const {
  std::size_t longest = 0;
  for (int i = 0; i < LineCount(); ++i) longest = std::max(longest, lines[static_cast<std::size_t>(i)].size());
  return 2 * margin + static_cast<int>(longest);
}

void MessageWindow::Show(std::string_view text) {
  if (!text.empty()) SetLine(0, text);
  int w = Width(), h = Height();
  const int r = ScreenRows();
  const int half = w / 2;
  int wx1 = 39 - half;
  // Keeps the inside exactly w wide: w = 7 gives columns 36 to 44, w = 6 gives 36 to 43.
  int wx2 = (w % 2 == 1) ? half + 41 : half + 40;
  // With 25 rows and h = 3 this is 13 - 2 = 11, and the bottom row is 15.
  int wy1 = (r + 1) / 2 - (h + 2) / 2;
  int wy2 = wy1 + h + 1;
  // Too wide or too tall for the screen: the window takes the whole width or
  // height instead of losing its frame (and text) past the edge.
  if (wx1 < 1 || wx2 > platform::kScreenCols) {
    wx1 = 1;
    wx2 = platform::kScreenCols;
    w = wx2 - wx1 - 1;
  }
  if (wy1 < 1 || wy2 > r) {
    wy1 = 1;
    wy2 = r;
    h = wy2 - wy1 - 1;
  }
  // Must be read before CursorOff, or Hide would never bring the cursor back.
  cursorWasOn = CursorVisible();
  MouseHide();
  CursorOff();
  Open(wx1, wy1, wx2, wy2, fg, bg, style, title, true, shadow);
  // Rows under the text that the window keeps (the OK button's).
  const int shownLines = std::min(LineCount(), h - (Height() - LineCount()));
  for (int i = 0; i < shownLines; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    // A leading ';' leaves the row blank but still counts for height and width. Reading line[0] is
    // valid because LineCount stops at the first empty line.
    if (line[0] == ';') continue;
    int row = wy1 + 1 + i;
    if (centred)
      WriteCharsAt(wx1 + 1, row, JustifyCentre(line, w));
    else
      WriteCharsAt(wx1 + 1 + margin, row, JustifyLeft(line, w - margin));
  }
}

void MessageWindow::Hide() {
  Close();
  if (cursorWasOn) CursorLine();
}

void OkWindow::DrawButton() {
  const int w = x2 - x1 - 1;  // the inside: Width(), unless cut to the screen
  WriteAt(x1 + w / 2 - 1, y2 - 1, 0, 7, " OK ");
}

void OkWindow::ShowOk(std::string_view text) {
  Show(text);
  DrawButton();
  WaitForKey();
  // The pause comes before the flush, so keys pressed during it are dropped too.
  platform::SleepMs(kOkPauseMs);
  // Keys typed ahead are dropped, unless a field is being edited: what was
  // typed after the window closes belongs to it.
  if (!EditingField()) FlushKeys();
  Hide();
}

void OkWindow::ShowOkWrapped(std::string_view text, std::size_t width) {
  const std::vector<std::string> wrapped = platform::WrapText(text, width < kLineWidth ? width : kLineWidth);
  // Removes old lines even if wrapping yields none; lines beyond the 24th are dropped.
  SetLine(0, "");
  for (std::size_t i = 0; i < wrapped.size() && i < kLines; ++i) SetLine(static_cast<int>(i), wrapped[i]);
  ShowOk("");
}

int WaitForKey() {
  for (;;) {
    int code = ReadKeyCode();
    if (code != kMouseDown && code != kMouseUp && code != kMouseLeft && code != kMouseRight)
      return code;
  }
}

}  // namespace ui
