/*
 * Keeps the block as two corners in g_editor.block, taken from the cursor, from the word under it
 * or from the paragraph around it. BlockBegin and BlockEnd each write one corner and leave the
 * other, so either can come first. The jumps to a corner ask RequireBlock, then derive Top from
 * the new line.
 */
#include "editor/block_model.h"

#include "editor/editor_screen.h"
#include "editor/line_tools.h"
#include "editor/text_store.h"
#include "ui/dialogs.h"

namespace editor {
namespace {

EditorState& E() { return g_editor; }
EditorBlock& Block() { return g_editor.block; }

bool HasMark(int n) { return LineText(n).find(kParagraphMark) != std::string_view::npos; }

}  // namespace

bool RequireBlock() {
  if (Block().Exists()) return true;
  ui::OkBox.ShowOk("Es ist kein Block markiert!");
  return false;
}

void BlockBegin() {
  Block().c1 = E().Col;
  Block().r1 = E().Line;
}

void BlockEnd() {
  Block().c2 = E().Col;
  Block().r2 = E().Line;
}

void NoBlock() { Block() = EditorBlock{}; }

void ExtendBlock() {
  Block().c1 = 1;
  Block().c2 = kLineLength;
}

void WordAsBlock() {
  int first = 0, last = 0;
  if (!WordAt(GetLine(E().Line), E().Col, first, last)) return;
  Block() = EditorBlock{first, E().Line, last, E().Line};
}

bool ParagraphAround(int n, int& first, int& last) {
  if (IsBlankLine(n)) return false;
  if (n == 1 && HasMark(1)) {
    first = last = 1;
    return true;
  }
  first = n;
  if (n > 1) {
    int i = n - 1;
    while (i > 1 && !HasMark(i) && !IsBlankLine(i)) --i;
    first = (IsBlankLine(i) || HasMark(i)) ? i + 1 : i;
  }
  int j = n;
  while (j < kMaxLines && !HasMark(j) && !IsBlankLine(j)) ++j;
  last = IsBlankLine(j) ? j - 1 : j;
  return true;
}

bool ParagraphAsBlock() {
  int first = 0, last = 0;
  if (!ParagraphAround(E().Line, first, last)) return false;
  Block() = EditorBlock{1, first, kLineLength, last};
  return true;
}

void ToBlockBegin() {
  if (!RequireBlock()) return;
  E().Col = Block().c1;
  E().Line = Block().r1;
  E().Top = ScrollTop(E().Line);
}

void ToBlockEnd() {
  if (!RequireBlock()) return;
  E().Line = Block().r2;
  E().Col = Block().c2;
  E().Top = ScrollTop(E().Line);
}

}  // namespace editor
