// The colour picker: the user sets the foreground and background of one
// screen element.  One instance (g_colourPicker) at column 18, row 13.
//
// Layout, with (c, r) the top-left corner:
//   window   31 x 9 cells (c .. c + 30, r .. r + 8), frame style 4, titled
//            "◄" + name + "►" centred; the 53 columns from c are saved for
//            the sample box
//   r + 2    "Vordergrund" from column c + 1; 16 blocks (■) at c + 13 ...
//            c + 28, block i in colour i on the menu background
//   r + 4    "Hintergrund"; 16 blocks in the menu foreground on background
//            i (block 8 in light grey)
//   r + 6    "Ende & Farben sichern"
//   r + 1, r + 3   "↓" above the block of the current value
//   r + 2 .. r + 5 at column c + 34: the sample box in the chosen colours,
//            "╒═════════════════╕", "│ Vordergrund: nn │",
//            "│ Hintergrund: nn │", "╘═════════════════╛"
// The item under the highlight is drawn in the highlight colours, the
// others with their first letter as hot letter.  Window, menu and highlight
// follow the message-window colours (monochrome: light grey and white on
// black, highlight black on light grey).
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

struct ColourPicker {
  int col = 18, row = 13;  // top-left corner (column at most 26, row at most 17)
};
extern ColourPicker g_colourPicker;

// Fresh state as at program start.
void ResetColourPicker();

// Lets the user change fg and bg (values above 15 first become 7 and 0).
// Enter on the last item, or "E", keeps the new colours; Esc or a right
// click gives back the old ones.
void PickColours(std::uint8_t& fg, std::uint8_t& bg, std::string_view name);

}  // namespace ui
