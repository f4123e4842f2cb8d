// Line tools of the editor on 140-character lines: compress to single
// blanks, justify to a width, centre in 68 columns.
#pragma once

#include "editor/editor_state.h"

namespace editor {

// The line rebuilt word by word after first - 1 blanks, one blank after each
// word; returns the number of words of two or more characters.
int CompressLine(TextLine& text, int first = 1);
// Compressed, then (with two or more such words, nothing beyond the width
// and no paragraph mark) blanks added into the gaps from the right until the
// last word ends at the width.
void JustifyLine(TextLine& text, int width);
// Leading and trailing blanks removed, then the text centred in 68 columns.
void CentreLine(TextLine& text);

// The word under column col, within the line's text: false when the
// character there is a blank or col lies behind the text; else first and
// last are the columns of the word's first and last character.
bool WordAt(const TextLine& text, int col, int& first, int& last);

// Removes count characters at column col; blanks fill the end.
void DeleteChars(TextLine& text, int col, int count);
// Inserts the characters at column col; what passes column 140 is lost.
void InsertChars(TextLine& text, int col, std::string_view chars);

}  // namespace editor
