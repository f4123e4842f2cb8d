// The full-screen text editor of a card's content ("Volltexteditor"), drawn
// in the text area of the card window.
#pragma once

#include "editor/editor_state.h"

namespace editor {

// Edits the lines (1-199); gives them back blank-padded to 68 characters
// whatever the user did.  Text beyond column 68 and below line 199 is lost.
void EditText(CardLines& lines);

}  // namespace editor
