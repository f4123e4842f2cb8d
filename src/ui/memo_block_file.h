// The memo's block as a text file: saved row by row, loaded at the cursor.
#pragma once

namespace ui {

// Asks for the file name (BlockFileName) and writes the block's rows, each
// as one CR LF line.
void SaveMemoBlock();
// Asks for the file name and puts its lines at the cursor; what does not fit
// in the memo window is dropped.
void LoadMemoBlock();

}  // namespace ui
