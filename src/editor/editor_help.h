// F1 in the text editor: two help windows, one after the other.
#pragma once

namespace editor {

// Page 1 at (3,3)-(77,23), a key, page 2 at (8,4)-(73,21), a key; the
// footer names each page and is the editing footer again afterwards.
void ShowEditorHelp();

}  // namespace editor
