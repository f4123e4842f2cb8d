// The editor's block (g_editor.block): marking it, and finding the word and
// the paragraph that Alt-W, Alt-M and Alt-F make a block of.  Redraw shows
// the block's part of each row in white on black.
#pragma once

namespace editor {

// True with a block; without one "Es ist kein Block markiert!" is shown.
bool RequireBlock();

void BlockBegin();    // Ctrl-K B, Alt-B: c1 = Col, r1 = Line
void BlockEnd();      // Ctrl-K K, Alt-E: c2 = Col, r2 = Line
void NoBlock();       // Ctrl-K H
void ExtendBlock();   // Ctrl-K X: c1 = 1, c2 = 140
void WordAsBlock();   // Alt-W: the word under the cursor, if there is one
// Alt-M: the paragraph around the cursor line as a line block; false (and
// the block unchanged) when the cursor line is blank.
bool ParagraphAsBlock();
void ToBlockBegin();  // Ctrl-Q B
void ToBlockEnd();    // Ctrl-Q K

// The paragraph around line n: the run of non-blank lines that holds n and
// ends at a line with a paragraph mark or before a blank line.  False when
// line n is blank.
bool ParagraphAround(int n, int& first, int& last);

}  // namespace editor
