// The editor's line store: lines 1-219 of up to 140 characters, each held
// only while it is not blank.  The block of g_editor follows lines that are
// inserted and deleted.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "editor/editor_state.h"

namespace editor {

// Releases every line: LastLine 1, nothing used.
void ClearStore();

// Lines 1-219 as stored (without trailing blanks), for the undo history.
std::span<const std::string> StoreText();
// Puts such lines back as they were taken (LastLine is the caller's): a
// text the store held before, so no memory check.
void PutStoreText(std::span<const std::string> text);

// Line n padded with blanks to 140 characters (blank for n >= 200).
TextLine GetLine(int n);
// Line n as stored: without trailing blanks.
std::string_view LineText(int n);
bool IsBlankLine(int n);
// The line's text with blanks cut from the end.
std::string_view TrimmedText(const TextLine& line);

// Stores the text as line n: trailing blanks cut; paragraph marks anywhere
// become one mark after the last non-blank character.  When the budget
// leaves less than the reserve, the line keeps what it held, "Textspeicher
// voll!" is shown once per shortage, and false is returned.
bool SetLine(int n, std::string_view text);
bool SetLine(int n, const TextLine& text);

// Line `to` takes over line `from`'s text; `from` becomes blank.
void MoveLine(int from, int to);
// n blank lines at a; lines pushed below 199 are lost.
void InsertLines(int a, int n);
// Removes n lines at a (at most up to LastLine); the lines below move up.
void DeleteLines(int a, int n);

}  // namespace editor
