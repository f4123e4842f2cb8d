// Drawing a card's content in the text area of the card window (rows 7-21,
// columns 6-73, black on light grey) exactly as the text editor shows it:
// the paragraph mark (character 255) after the last non-blank character of
// a line shows as "«".
#pragma once

#include "editor/editor_screen.h"
#include "editor/editor_state.h"

namespace editor {

// Loads the lines into the editor's store, draws them from Top =
// ScrollTop(n) and releases the store; returns the screen row of line n
// within the text area (1-15).  Not for use while EditText runs.
int ShowText(const CardLines& lines, int n);

}  // namespace editor
