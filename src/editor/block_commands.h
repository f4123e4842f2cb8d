// What the editor does with its block: copy, move, delete, fill, frame and
// the three ways of re-flowing its lines.  Each command that needs a block
// and finds none says "Es ist kein Block markiert!" and changes nothing.
#pragma once

namespace editor {

// Ctrl-K C / Ctrl-K V.  A line block goes to new lines before the cursor
// line (never into its own lines); a rectangle goes to the cursor position,
// character by character in an order that lets source and target overlap.
// The block becomes the target.
void CopyBlock();
void MoveBlock();
void DeleteBlock();    // Ctrl-K Y: lines removed, or the rectangle blanked
void FillBlock();      // Ctrl-K A: the rectangle in the table character
void FrameBlock();     // Alt-R, after asking
// Ctrl-K F: the block's lines re-flowed as one justified paragraph of
// lines of up to 68 columns, ended by one paragraph mark.
void FormatBlock();
void ReformatBlock();  // Ctrl-K N: every line compressed
void CentreBlock();    // Ctrl-K Z: every line centred
// Alt-F: the paragraph around the cursor line formatted, then no block.
void FormatParagraph();

// Line buffers FormatBlock may reserve with the memory the store has left
// (at most 100), and the longest block they allow.
int FormatBufferCount();
int FormatLineLimit(int buffers);

}  // namespace editor
