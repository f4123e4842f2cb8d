// Cursor movement and paging in the editor (Col, Line, Top of g_editor);
// the key loop clamps the cursor afterwards.
#pragma once

namespace editor {

void WordLeft();
void WordRight();
void LineStart();   // first non-blank column, 1 for a blank line
void LineEnd();     // after the last non-blank character, at most 68
void PageUp();
void PageDown();
void TextStart();
void TextEnd();
void ScrollUp();    // Ctrl-W
void ScrollDown();  // Ctrl-Z
void TabKey();

}  // namespace editor
