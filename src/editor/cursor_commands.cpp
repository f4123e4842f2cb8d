/*
 * Moves Col, Line and Top of g_editor and leaves both text and screen alone. Word, line and tab
 * moves scan a copy of the line by columns counted from 1. PageDown and TextEnd take Top from
 * ScrollTop, while PageUp shifts Line and Top together, so the cursor keeps its screen row.
 */
#include "editor/cursor_commands.h"

#include <algorithm>

#include "editor/editor_screen.h"
#include "editor/text_store.h"

namespace editor {
namespace {

EditorState& E() { return g_editor; }

bool BlankAt(const TextLine& t, int col) { return t[static_cast<std::size_t>(col - 1)] == ' '; }

}  // namespace

void WordLeft() {
  EditorState& e = E();
  const TextLine t = GetLine(e.Line);
  // This first step leaves the current word, so from a word's start the cursor goes on to the word
  // before. In "ab cd ef" column 7 runs back to the blank at 3, and the final step puts it on 4.
  if (e.Col > 1) --e.Col;
  while (e.Col > 1 && BlankAt(t, e.Col)) --e.Col;
  while (e.Col > 1 && !BlankAt(t, e.Col)) --e.Col;
  if (e.Col != 1) ++e.Col;
}

void WordRight() {
  EditorState& e = E();
  const TextLine t = GetLine(e.Line);
  const int end = static_cast<int>(TrimmedText(t).size()) + 1;
  while (e.Col < end && !BlankAt(t, e.Col)) ++e.Col;
  while (e.Col < end && BlankAt(t, e.Col)) ++e.Col;
}

void LineStart() {
  const TextLine t = GetLine(E().Line);
  int c = 1;
  while (c <= kLineLength && BlankAt(t, c)) ++c;
  E().Col = c > kLineLength ? 1 : c;
}

void LineEnd() {
  const TextLine t = GetLine(E().Line);
  E().Col = std::min(static_cast<int>(TrimmedText(t).size()) + 1, kTextWidth);
}

void PageUp() {
  EditorState& e = E();
  if (e.Top <= 10) {
    TextStart();
    return;
  }
  e.Line -= 10;
  e.Top -= 10;
}

void PageDown() {
  EditorState& e = E();
  e.Line = std::min(e.Line + 13, kMaxLines);
  e.Top = ScrollTop(e.Line);
}

void TextStart() {
  EditorState& e = E();
  e.Col = 1;
  e.Line = 1;
  e.Top = 1;
}

void TextEnd() {
  EditorState& e = E();
  e.Line = e.store.LastLine;
  e.Top = ScrollTop(e.Line);
}

void ScrollUp() {
  EditorState& e = E();
  if (e.Top > 1 && e.Line < e.Top + 14) --e.Top;
}

void ScrollDown() {
  EditorState& e = E();
  if (e.Top < e.Line) ++e.Top;
}

// The next tab stop, or the start of the next word of the line above when
// that comes first.
void TabKey() {
  EditorState& e = E();
  // Stops lie at multiples of 10, and a cursor on one moves to the next: column 9 gives 10, column
  // 10 gives 20. With "Name  Ort" above and Col 1, the word at column 7 wins.
  const int stop = (e.Col / 10) * 10 + 10;
  int target = stop;
  if (e.Line > 1) {
    const TextLine above = GetLine(e.Line - 1);
    int c = std::max(e.Col, 1);
    while (c <= kLineLength && !BlankAt(above, c)) ++c;
    while (c <= kLineLength && BlankAt(above, c)) ++c;
    if (c < stop) target = c;
  }
  e.Col = target;
}

}  // namespace editor
