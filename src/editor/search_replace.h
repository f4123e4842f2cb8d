// Search and replace in the editor's text, line by line: each line is
// searched from its first column, and a search stops at the first line that
// holds the word.  Both leave Top = ScrollTop(Line).  The words and options
// are remembered for the run (g_editor.search).
#pragma once

namespace editor {

// Ctrl-Q F (ask = true) asks for the word and the options G (from line 1,
// for this search only) and U (case-blind); Ctrl-L (ask = false) goes on
// with what was asked last.  Found: the cursor is on the word's first
// occurrence in that line; not found: on the line after the last text line.
void SearchText(bool ask);
// Ctrl-L: from the line below the cursor line.
void SearchAgain();
// Ctrl-Q A: asks for the word, its replacement and the options G, U and N
// (no questions); without N it asks "Wort ersetzen? (J)a / (N)ein" at each
// place: J replaces, Esc ends, any other key leaves the rest of that line.
void ReplaceText();

}  // namespace editor
