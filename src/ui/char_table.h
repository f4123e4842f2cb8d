// The ASCII table: a 19 × 19 window that shows 64 of the 256 characters
// and lets the user pick one.  One instance (g_charTable); the block of 64
// shown is kept between calls so the table reopens where it was.
#pragma once

#include <cstdint>

namespace ui {

struct CharTable {
  int col = 56, row = 4;  // top-left corner (column at most 62, row at most 7)
  int firstCode = 0;      // first code shown, a multiple of 8
  bool busy = false;      // open: a second call returns at once
};
extern CharTable g_charTable;

// Fresh state as at program start.
void ResetCharTable();

// Shows the table on ch; ch becomes the chosen code (Enter, left click) or
// stays (Esc, right click).
void PickChar(std::uint8_t& ch);

}  // namespace ui
