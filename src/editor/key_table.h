// The editor's key table: every command key, alone or after the prefix keys
// Ctrl-K, Ctrl-Q and Ctrl-O, names one command.
#pragma once

#include <cstdint>

namespace editor {

enum class Command : std::uint8_t {
  None,
  // cursor and paging
  LineUp, LineDown, CharLeft, CharRight, WordLeft, WordRight, LineStart, LineEnd,
  PageUp, PageDown, TextStart, TextEnd, ScrollUp, ScrollDown, Tab,
  // editing
  Enter, Backspace, Delete, ToggleInsert, InsertLine, DeleteLine, DeleteWord,
  DeleteToLineEnd, RestoreLine, CompressLine, JustifyLine, CentreLine, ToggleJustify,
  ShowStatus, TypeSection, TypeTableChar, PickTableChar, InsertDate, InsertTime,
  WordUpper, WordLower,
  // search and replace
  Search, SearchAgain, Replace,
  // blocks
  BlockBegin, BlockEnd, BlockNone, BlockExtend, BlockCopy, BlockMove, BlockDelete,
  BlockFill, BlockFormat, BlockReformat, BlockCentre, BlockSave, BlockLoad, WordBlock,
  ParagraphBlock, FormatParagraph, BlockFrame, ToBlockBegin, ToBlockEnd,
  // undo and redo
  Undo, Redo,
  // editor
  Help, Quit, Discard,
};

inline constexpr int kCtrlK = 11, kCtrlQ = 17, kCtrlO = 15;

// Ctrl-K, Ctrl-Q or Ctrl-O: a second key completes the command.
bool IsPrefixKey(int key);
// The letter a prefix key shows ("^K").
char PrefixLetter(int prefix);
// The command of a single key.
Command CommandOfKey(int key);
// The command of a prefix key and its second key (the letter in either case
// or with Ctrl).
Command CommandOfPrefixed(int prefix, int second);

}  // namespace editor
