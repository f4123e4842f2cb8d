// Commands that change the text at the cursor (g_editor's Col and Line).
#pragma once

namespace editor {

// The character typed at the cursor (inserted, or replacing the one under
// the cursor in overwrite mode); at column 69 the last word wraps.
void TypeChar(char ch);
void EnterKey();
void BackspaceKey();
void DeleteKey();
void DeleteWord();        // Ctrl-T
void DeleteToLineEnd();   // Ctrl-Q Y
void RestoreLine();       // Ctrl-Q L
void CompressCurrentLine();
void JustifyCurrentLine();
void CentreCurrentLine();
void InsertDate();        // Alt-D: dd.mm.yy
void InsertTime();        // Alt-Z: hh:mm:ss
void ChangeWordCase(bool upper);  // Alt-G / Alt-K
// A copy of the cursor line for RestoreLine.
void TakeRestoreCopy();

}  // namespace editor
