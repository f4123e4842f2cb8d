/*
 * Owns the single editor state; the getters return a colour set to 0 or more and otherwise pick
 * one by display type, 0 being monochrome.
 */
#include "editor/editor_state.h"

#include "ui/screen_kit.h"

namespace editor {

EditorState g_editor;

void ResetEditor() { g_editor = EditorState{}; }

void SetEditorFrameColours(int fg, int bg) {
  g_editor.frameFore = fg;
  g_editor.frameBack = bg;
}

int FrameFore() {
  if (g_editor.frameFore >= 0) return g_editor.frameFore;
  return ui::DisplayType() == 0 ? 7 : 0;
}

int FrameBack() {
  if (g_editor.frameBack >= 0) return g_editor.frameBack;
  return ui::DisplayType() == 0 ? 0 : 3;
}

}  // namespace editor
