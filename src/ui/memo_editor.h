// The memo: a small multi-line editor for a rectangle of the screen, up to 25
// lines of up to 100 characters.  One memo serves the whole program; its text
// and settings are globals (g_memo).  A caller nesting one use inside another
// saves and restores MemoContent (the one-line memo of the entry fields does).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

inline constexpr int kMemoLineCount = 25;
inline constexpr int kMemoLineLength = 100;
inline constexpr int kBlockFileNameMax = 12;

// A line is always kMemoLineLength characters, blank-filled.
using MemoLine = std::array<char, kMemoLineLength>;

struct MemoWindowRect {
  int left = 1, top = 1;       // relative to the current text window
  int width = 1, height = 1;   // columns shown, lines 1..height shown
  int fg = 7, bg = 0;
};

struct MemoBlockRect {
  int firstCol = 0, firstRow = 0, lastCol = 0, lastRow = 0;  // firstCol 0: none
  bool Active() const { return firstCol != 0; }
};

// What a nested use saves and restores.
struct MemoContent {
  // Index 1-25 are the lines; index 26 stays blank; index 0 is unused.
  std::array<MemoLine, kMemoLineCount + 2> MemoLines;
  MemoWindowRect MemoWindow;
  bool MemoWordWrap = false;
  bool MemoEnterEnds = false;
  bool MemoUpDownLeaves = false;
};

struct MemoState {
  MemoContent content;
  bool MemoOverwrite = true;   // toggled only by Ins, kept between uses
  MemoBlockRect MemoBlock;     // cleared when a use ends
  std::string BlockFileName = "BLOCK.TMP";
  bool helpOn = true;
  int Col = 1, Row = 1;        // cursor inside the memo window
};
extern MemoState g_memo;

// Fresh state: blank lines, defaults as at program start.
void ResetMemo();

// Line n (1-25) of the memo.
MemoLine& MemoLineAt(int n);
// The line as text without its trailing blanks.
std::string_view MemoLineText(int n);
// Replaces line n with the text (cut to the line length, blank-filled).
void SetMemoLine(int n, std::string_view text);

// Left x1, top y1, width x2 - x1 + 1, height y2 - y1 + 1.
void MemoSetWindow(int x1, int y1, int x2, int y2, int fg, int bg);
// All lines blank.
void MemoClear();
// The array holds length-prefixed strings of maximum length L (L + 1 bytes
// each), `bytes` in all; the first min(bytes / (L + 1), 25) become lines 1, 2,
// ...; a loaded line is blank after its string, so no text of an earlier
// use can be pulled into view by deleting.  MemoStore writes them back, each
// with length L exactly.
void MemoLoad(const std::uint8_t* array, int L, int bytes);
void MemoStore(std::uint8_t* array, int L, int bytes);
// Edits until the user ends; FieldExitCode tells how.
void MemoEdit();

// Draws the visible lines and the block.
void MemoRedraw();

// Line tools on line n within the memo width w (also used by MemoEdit).
void MemoCompressLine(int n, int w);   // words separated by one blank
void MemoJustifyLine(int n, int w);    // spread to both margins
void MemoCentreLine(int n, int w);

}  // namespace ui
