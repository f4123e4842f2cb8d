// The block as a text file: Ctrl-K W writes the block's lines, Ctrl-K R
// reads a file as new lines before the cursor line.  Block files are CR LF
// lines of code page 437 (see platform/block_file.h for what is accepted on
// loading); a name without "." gets ".TXT", and the name (not the directory
// part) is upper-cased on saving.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// Ctrl-K W, Alt-S: asks for the name, asks before overwriting a file, and
// writes lines r1-r2 without their trailing blanks, whatever the block's
// columns.  The file is put in place only when it was written whole.
void SaveBlock();
// Ctrl-K R, Alt-L: asks for the name (the last one loaded is offered; an
// empty answer means "*.TXT", a name with "?" or "*" goes to the file
// picker, which lists directories too) and inserts the file's lines (up to 140 characters each) before
// the cursor line as a line block, while line 199 has room.
void LoadBlock();

// The name a block is saved under: the name part upper-cased, ".TXT"
// appended when it has no ".".
std::string BlockSaveName(std::string_view typed);

}  // namespace editor
