#include "editor/editor_state.h"

#include "ui/screen_kit.h"

namespace editor {

EditorState g_editor;

void ResetEditor() {
  g_editor = EditorState{};
  if (ui::DisplayType() == 0) SetEditorFrameColours(7, 0);
}

void SetEditorFrameColours(int fg, int bg) {
  g_editor.frameFore = static_cast<std::uint8_t>(fg);
  g_editor.frameBack = static_cast<std::uint8_t>(bg);
}

}  // namespace editor
