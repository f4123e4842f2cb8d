// The full-screen text editor of a card's content ("Volltexteditor"), drawn
// in the text area of the card window.
#pragma once

#include "editor/editor_state.h"

namespace editor {

// Edits the lines (1-199) and gives them back blank-padded to 68 characters;
// text beyond column 68 and below line 199 is lost.  False when the user
// threw the changes away (Ctrl-K Q, "Ja"): the lines are then as they came.
bool EditText(CardLines& lines);

}  // namespace editor
