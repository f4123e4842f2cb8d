// Undo (Alt+Backspace) and redo (Ctrl-E) in the editor.  The history
// (g_editor.undo) lives for one EditText: it starts with the card's text as
// it came in, so undo never goes back past the text the card was stored
// with.  Each step gives back the text, the cursor, the view and the block.
#pragma once

#include "ui/undo_history.h"

namespace editor {

// Col, Line, Top, the block and LastLine, as the history keeps them.
ui::EditPlace PlaceNow();

// A history on the store's text as it is now; EndUndo forgets it.
void StartUndo();
void EndUndo();

// After a command: what it changed becomes a step, or joins the run of
// typing (or of Backspace, of Del) it continues.
void RecordChange(const ui::EditPlace& before, ui::EditKind kind, char typed = 0);

// One step back / forward; the error tone when there is none.
void UndoChange();
void RedoChange();

}  // namespace editor
