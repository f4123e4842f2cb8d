// The text screen: 80 columns by ScreenRows rows of cells, each a code page
// 437 character and a colour byte (foreground + 16 * background).  Drawing
// changes only this grid; a display back end shows it (display.h).
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kScreenCols = 80;
inline constexpr int kMaxScreenRows = 50;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  // A character outside code page 437 shown in this cell instead of ch (0:
  // none).  Only notes naming a character typed use it; ch then holds "?"
  // for whoever reads the screen as code page 437 text.
  char32_t glyph = 0;
  bool operator==(const Cell&) const = default;
};

// What the cell shows, as a Unicode character.
char32_t ShownCharacter(const Cell& cell);
// True for a character the screen shows in one cell (letters with their
// marks, currency signs); others are named by their code ("U+1F600").
bool ShowableInOneCell(char32_t cp);

enum class CursorShape : std::uint8_t { Off, Line, Half, Block };

struct ScreenGrid {
  int rows = 25;
  std::array<Cell, kScreenCols * kMaxScreenRows> cells{};
  int cursorCol = 1, cursorRow = 1;  // 1-based
  CursorShape cursorShape = CursorShape::Line;
  // Colour bytes with bit 7 mean a bright background (true) or blinking text.
  bool brightBackground = false;
  // Set by every change; the display clears it when it has shown the grid.
  bool dirty = true;

  Cell& At(int col, int row) {
    return cells[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
  }
  const Cell& At(int col, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * kScreenCols + (col - 1))];
  }
  bool Inside(int col, int row) const {
    return col >= 1 && col <= kScreenCols && row >= 1 && row <= rows;
  }
};

// The program's one screen.
extern ScreenGrid g_screen;

// Blank light grey on black, 25 rows, cursor at the top left.
void ResetScreenGrid();

}  // namespace platform
