/*
 * Connects the editor to its undo history: PlaceNow packs cursor, view, block and LastLine into
 * one place, RecordChange hands the store's text to the history with the places before and after a
 * command, and GoTo puts a recorded state back into g_editor.
 */
#include "editor/undo_commands.h"

#include "editor/text_store.h"
#include "ui/key_reader.h"

namespace editor {
namespace {

EditorState& E() { return g_editor; }

// Indexes into an EditPlace; the order must stay that of the list PlaceNow returns, or GoTo
// restores values into the wrong fields.
enum Field : std::size_t { kCol, kLine, kTop, kC1, kR1, kC2, kR2, kLastLine };

void GoTo(const ui::EditPlace& p) {
  EditorState& e = E();
  // PutStoreText does not set LastLine, so it has to come from the place below.
  PutStoreText(e.undo.Text());
  e.Col = p[kCol];
  e.Line = p[kLine];
  e.Top = p[kTop];
  e.block = EditorBlock{p[kC1], p[kR1], p[kC2], p[kR2]};
  e.store.LastLine = p[kLastLine];
}

void StepThroughHistory(bool redo) {
  ui::EditPlace p{};
  if (!(redo ? E().undo.Redo(p) : E().undo.Undo(p))) {
    ui::ErrorTone();
    return;
  }
  GoTo(p);
}

}  // namespace

ui::EditPlace PlaceNow() {
  const EditorState& e = E();
  const EditorBlock& b = e.block;
  return {e.Col, e.Line, e.Top, b.c1, b.r1, b.c2, b.r2, e.store.LastLine};
}

void StartUndo() { E().undo.Start(StoreText()); }

void EndUndo() { E().undo.Clear(); }

void RecordChange(const ui::EditPlace& before, ui::EditKind kind, char typed) {
  E().undo.Record(StoreText(), before, PlaceNow(), kind, typed);
}

void UndoChange() { StepThroughHistory(false); }

void RedoChange() { StepThroughHistory(true); }

}  // namespace editor
