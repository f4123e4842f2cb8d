/*
 * Borrows the shared editor store for one drawing, so text and block held there before are gone
 * afterwards.
 */
#include "editor/show_text.h"

#include "editor/text_store.h"

namespace editor {

int ShowText(const CardLines& lines, int n) {
  EditorState& e = g_editor;
  ClearStore();
  e.block = EditorBlock{};
  for (int i = 1; i <= kMaxLines; ++i) SetLine(i, lines[static_cast<std::size_t>(i)]);
  e.Top = ScrollTop(n);
  Redraw();
  ClearStore();
  return n - e.Top + 1;
}

}  // namespace editor
