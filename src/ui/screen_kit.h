// ScreenKit: the text screen services every window of the program is drawn
// with.  Free functions in namespace ui on one global state (g_screenKit);
// they only change the screen grid (platform/screen_grid.h), the display
// shows it when the program waits for a key.
//
// Coordinates are 1-based: columns 1-80, rows 1-ScreenRows().  A colour is
// fg (0-15) and bg, or one byte fg + 16 * bg.  Text is code page 437 and is
// cut at the right screen edge (never wrapped); the cursor does not move.
// Windows nest strictly: OpenWindow saves what it covers, CloseWindow puts it
// back.  More than 30 open windows, or a bad screen slot, end the program
// with run-time error 203.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_grid.h"

namespace ui {

using platform::CursorShape;
using ScreenBuffer = std::vector<platform::Cell>;

inline constexpr int kMaxWindows = 30;
inline constexpr int kScreenSlots = 10;
inline constexpr int kRunTimeErrorScreen = 203;

// Frame styles of DrawFrame (6-255 draw the frame with that character).
enum FrameStyle : std::uint8_t {
  kFrameBlank = 0,
  kFrameSingle = 1,
  kFrameDouble = 2,
  kFrameDoubleVertical = 3,
  kFrameDoubleHorizontal = 4,
  kFrameBlock = 5,
};

// Effects of RestoreScreen: the saved screen slides in from ...
enum SlideEffect : int {
  kSlideNone = 0,
  kSlideFromBelow = 1,
  kSlideFromAbove = 2,
  kSlideFromRight = 3,
  kSlideFromLeft = 4,
};

struct TextWindow {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
};

// What an open window saved: the cells it covers (shadow included), the
// cursor and the text window below it.
struct SavedWindow {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // saved rectangle
  std::array<platform::Cell, platform::kScreenCols * platform::kMaxScreenRows> cells{};
  int cursorCol = 1, cursorRow = 1;
  CursorShape cursorShape = CursorShape::Line;
  TextWindow textWindow;
};

struct ScreenKitState {
  std::vector<std::unique_ptr<SavedWindow>> windows;  // open windows, innermost last
  int openCount = 0;
  TextWindow textWindow;
  std::array<std::unique_ptr<ScreenBuffer>, kScreenSlots> slots;  // SaveScreen 1-10
  int growStepMs = 30;   // OpenGrowingWindow
  int slideStepMs = 10;  // RestoreScreen effects
};
extern ScreenKitState g_screenKit;

// Fresh state (no windows, text window = whole screen, slots empty) on a
// cleared grid of 25 rows.
void StartScreenKit();

int ScreenRows();
std::uint8_t Colour(int fg, int bg);

// Writing.
void WriteAt(int col, int row, int fg, int bg, std::string_view text);
void WriteAttrAt(int col, int row, std::uint8_t colour, std::string_view text);
void WriteCharsAt(int col, int row, std::string_view text);  // keeps the colours
void WriteInWindow(int col, int row, int fg, int bg, std::string_view text);
void WriteCharsInWindow(int col, int row, std::string_view text);
void WriteCentred(int col1, int col2, int row, int fg, int bg, std::string_view text);
// A character code page 437 lacks, in one cell with the colours there, when
// the screen can show it in one cell; otherwise its code ("U+1F600") from
// col on.  Returns the number of cells written.
int WriteForeignCharAt(int col, int row, char32_t cp);

// Rectangles.
void ClearRect(int x1, int y1, int x2, int y2, int fg, int bg);
void FillRect(int x1, int y1, int x2, int y2, std::uint8_t ch, int fg, int bg);
void SetAttrRect(int x1, int y1, int x2, int y2, std::uint8_t colour);
void SetAttrAt(int col, int row, std::uint8_t colour, int count);
void DrawFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style);
// The title on the top line of a frame: "M/" centred, "R/" right-aligned,
// otherwise next to the corner (the prefix is not shown).
void DrawTitle(int x1, int y1, int x2, int fg, int bg, std::string_view title);
// The shadow: two columns right and one row below, characters and
// foreground kept on black.
void DrawShadow(int x1, int y1, int x2, int y2);

// Windows.
void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style,
                std::string_view title, bool clear, bool shadow);
void OpenGrowingWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style,
                       std::string_view title, bool clear, bool shadow);
void CloseWindow();
int OpenWindowCount();
const TextWindow& CurrentTextWindow();
void SetTextWindow(int x1, int y1, int x2, int y2);

// Saving cells.
ScreenBuffer SaveRect(int x1, int y1, int x2, int y2);
void RestoreRect(int x1, int y1, int x2, int y2, const ScreenBuffer& cells);
void SaveScreen(int slot);
void RestoreScreen(int slot, int effect);
void FreeScreen(int slot);

// Reading back.
std::string ReadScreenText(int col, int row, int count);  // trailing blanks dropped
std::uint8_t ReadAttrAt(int col, int row);
std::uint8_t ReadCharAt(int col, int row);

// Cursor.
void MoveCursor(int col, int row);
void CursorOff();
void CursorLine();
void CursorHalf();
void CursorBlock();
void SetCursorShape(CursorShape shape);
void GetCursor(int& col, int& row, CursorShape& shape);
bool CursorVisible();

// Display.
int DisplayType();  // 0 monochrome, 1 CGA, 2 EGA, 3 MCGA, 4 VGA
void SetBrightBackground(bool on);
void ToggleScreenLines();  // 25 <-> 50 rows (43 where 50 do not fit)

}  // namespace ui
