// What the editor draws inside the card window: the text area (rows 7-21,
// columns 6-73, black on light grey), the status line on row 6, the prefix
// indicator and the footers; and reading a key at the cursor.
#pragma once

#include <string_view>

namespace editor {

inline constexpr int kTextTop = 7;   // first screen row of the text area
inline constexpr int kTextRows = 15;
inline constexpr int kTextLeft = 6;  // first screen column
inline constexpr int kStatusRow = 6;

// First line shown when line n is to be visible: n - 7, kept within 1-185.
int ScrollTop(int n);

// The 15 rows from line Top, with the first paragraph mark of a line shown
// as « and the block's part of each row in white on black.
void Redraw();
// Frame text, "Zeile", "Spalte" and the mode on row 6, and "Undo" / "Redo"
// at columns 54 and 69 while there is a step to undo / redo.
void StatusLine();
// The separator row of the card window again (70 × "─" from column 5).
void DrawFrameLine();
// "^K", "^Q" or "^O" at column 36 of row 6 while the second key is read;
// ClearPrefix puts two blanks in the status colours there.
void ShowPrefix(char letter);
void ClearPrefix();

// Cursor by mode (underline in insert, block in overwrite mode) at the
// screen position, one key read, the cursor hidden again.
int ReadKeyAt(int col, int row);

// A note in MsgBox ("Bitte warten", "... wird geladen") for as long as the
// object lives.
class ShownNote {
 public:
  explicit ShownNote(std::string_view text);
  ~ShownNote();
  ShownNote(const ShownNote&) = delete;
  ShownNote& operator=(const ShownNote&) = delete;
};

// Footer texts.
std::string_view EditingFooter();
std::string_view SavingFooter();

}  // namespace editor
