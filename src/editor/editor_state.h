// The text editor's state: its line store, the cursor, the modes, the block
// and the undo history.  One instance (g_editor); the modes, the chosen table
// character, the search settings, the last block file name and the frame
// colours survive from one EditText to the next, the text, the cursor, the
// block and the history do not.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cards/card.h"
#include "ui/undo_history.h"

namespace editor {

inline constexpr int kLineLength = 140;   // characters a line of the store holds
inline constexpr int kMaxLines = 199;     // lines shown and stored back
inline constexpr int kTableLines = 219;   // 200-219 catch lines pushed below 199
inline constexpr int kTextWidth = 68;     // columns shown and stored back
inline constexpr char kParagraphMark = static_cast<char>(255);
inline constexpr char kParagraphShown = static_cast<char>(174);  // «

// Memory the store leaves free for the rest of the program; a line is
// refused when less than this remains of the budget.
inline constexpr long kMemoryReserve = 30000;
// Far above the largest card (199 lines of 68 characters).
inline constexpr long kDefaultMemoryBudget = kMemoryReserve + 64 * 1024;

// A line as the editor works on it: blank-padded to 140 characters.
using TextLine = std::array<char, kLineLength>;
// Lines[1..199] of a card.
using CardLines = std::array<std::string, CardLineCount + 1>;

struct TextStore {
  // [1..219]: the text without trailing blanks; an empty string is a blank
  // line and takes no memory.
  std::array<std::string, kTableLines + 1> lines;
  int LastLine = 1;  // highest line that holds text, at least 1
  long usedBytes = 0;
  long MemoryBudget = kDefaultMemoryBudget;
  bool memoryFull = false;  // a line was refused; cleared when one is stored
};

// A block exists when c2 >= c1 and r2 >= r1; c1 = 1, c2 = 140 is a line block.
struct EditorBlock {
  int c1 = 2, r1 = 2, c2 = 1, r2 = 1;
  bool Exists() const { return c2 >= c1 && r2 >= r1; }
  bool IsLineBlock() const { return c1 == 1 && c2 == kLineLength; }
  int LineCount() const { return r2 - r1 + 1; }
};

// What Ctrl-Q F, Ctrl-L and Ctrl-Q A remember for the whole run; option
// letters are kept upper-cased.
struct SearchSettings {
  std::string SearchWord;      // up to 50 characters
  std::string SearchOptions;   // up to 4: G, U
  std::string ReplaceFind;     // up to 50
  std::string ReplaceWith;     // up to 50
  std::string ReplaceOptions;  // up to 4: G, U, N
};

struct EditorState {
  TextStore store;
  int Col = 1, Line = 1, Top = 1;  // Top: first line of the 15 shown
  bool Overwrite = true;
  bool JustifyOnWrap = true;
  std::string RestoreCopy;  // the cursor line as it was when the cursor came to it
  int restoreLine = 0;      // line the copy was taken from; 0: none
  EditorBlock block;
  ui::UndoHistory undo;  // of the running EditText
  SearchSettings search;
  std::string lastBlockFile;  // the block file loaded last (up to 60 characters)
  std::uint8_t TableChar = ' ';  // chosen in the character table (F5)
  // Status line colours: those of the card window; -1 until the card
  // window sets them (black on cyan, 7 on 0 on a monochrome display).
  int frameFore = -1, frameBack = -1;
};
extern EditorState g_editor;

// Fresh state as at program start.
void ResetEditor();
// The card window's colours, used for the status line and the frame line.
void SetEditorFrameColours(int fg, int bg);
int FrameFore();
int FrameBack();

}  // namespace editor
