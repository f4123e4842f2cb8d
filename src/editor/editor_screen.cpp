/*
 * Paints the text area and row 6 from g_editor and reads one key at the cursor, without changing
 * the editor state. A command therefore sets Line, Col and Top first, Top usually through
 * ScrollTop, and then calls Redraw and StatusLine, which draw everything anew from those values.
 */
#include "editor/editor_screen.h"

#include <algorithm>
#include <cstdio>

#include "editor/text_store.h"
#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace editor {
namespace {

constexpr int kTextFore = 0, kTextBack = 7;
constexpr std::uint8_t kBlockColour = 15;  // white on black
constexpr int kFrameCol = 5, kFrameWidth = 70;
constexpr int kNumbersCol = 7, kModeCol = 60, kPrefixCol = 36;
// "Undo" and "Redo" stand where the status line leaves the frame line as it
// is: between the frame text and the mode, and after the mode.
constexpr int kUndoCol = 54, kRedoCol = 69;
constexpr int kPrefixFore = 0, kPrefixBack = 3;

}  // namespace

int ScrollTop(int n) {
  int top = n - 7;
  while (top + 14 >= 200) --top;
  while (top <= 0) ++top;
  return top;
}

void Redraw() {
  const EditorState& e = g_editor;
  const EditorBlock& b = e.block;
  for (int row = 1; row <= kTextRows; ++row) {
    const int n = e.Top + row - 1;
    // A copy, so showing the paragraph mark differently leaves the store as it is.
    TextLine line = GetLine(n);
    auto mark = std::find(line.begin(), line.end(), kParagraphMark);
    if (mark != line.end()) *mark = kParagraphShown;
    const int screenRow = kTextTop + row - 1;
    ui::WriteAt(kTextLeft, screenRow, kTextFore, kTextBack,
                std::string_view(line.data(), static_cast<std::size_t>(kTextWidth)));
    if (b.Exists() && n >= b.r1 && n <= b.r2) {
      // Clipped to the 68 visible columns: a line block (1-140) colours 1-68, while a block in
      // columns 70-80 ends up with c2 < c1 and colours nothing. The text has to be written first,
      // since WriteAt sets the colours of the whole row.
      const int c1 = std::max(b.c1, 1);
      const int c2 = std::min(b.c2, kTextWidth);
      if (c2 >= c1) ui::SetAttrAt(kTextLeft + c1 - 1, screenRow, kBlockColour, c2 - c1 + 1);
    }
  }
}

void StatusLine() {
  const EditorState& e = g_editor;
  // Drawn first because the numbers go over it; it also covers column 36 and so wipes a prefix
  // still shown there.
  ui::WriteAt(kFrameCol, kStatusRow, FrameFore(), FrameBack(),
              "──Zeile      Spalte    ──────────── Texteditor ─"_cp);
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "Zeile %3d  Spalte %3d", e.Line, e.Col);
  ui::WriteAt(kNumbersCol, kStatusRow, FrameFore(), FrameBack(), numbers);
  // Both texts are eight characters wide, so either one fully replaces the other.
  ui::WriteAt(kModeCol, kStatusRow, FrameFore(), FrameBack(),
              e.Overwrite ? "────────"_cp : "Einfügen"_cp);
  ui::WriteAt(kUndoCol, kStatusRow, FrameFore(), FrameBack(), e.undo.CanUndo() ? "Undo" : "────"_cp);
  ui::WriteAt(kRedoCol, kStatusRow, FrameFore(), FrameBack(), e.undo.CanRedo() ? "Redo" : "────"_cp);
}

void DrawFrameLine() {
  std::string line;
  line.reserve(kFrameWidth);
  for (int i = 0; i < kFrameWidth; ++i) line.append("─"_cp);
  ui::WriteAt(kFrameCol, kStatusRow, FrameFore(), FrameBack(), line);
}

void ShowPrefix(char letter) {
  // No terminating zero, hence the explicit length below.
  const char text[] = {'^', letter};
  ui::WriteAt(kPrefixCol, kStatusRow, kPrefixFore, kPrefixBack, std::string_view(text, 2));
}

void ClearPrefix() { ui::WriteAt(kPrefixCol, kStatusRow, FrameFore(), FrameBack(), "  "); }

int ReadKeyAt(int col, int row) {
  // The shape is chosen at every read, so a change of mode shows with the next key.
  if (g_editor.Overwrite) {
    ui::CursorBlock();
  } else {
    ui::CursorLine();
  }
  ui::MoveCursor(col, row);
  const int key = ui::ReadKeyCode();
  ui::CursorOff();
  return key;
}

ShownNote::ShownNote(std::string_view text) { ui::MsgBox.Show(text); }

ShownNote::~ShownNote() { ui::MsgBox.Hide(); }

std::string_view EditingFooter() {
  return "Volltexteditor                         │ F1 : Hilfe │ ESC : Editor beenden"_cp;
}

std::string_view SavingFooter() {
  return "Speichern.....                         │ F1 : Hilfe │ ESC : Editor beenden"_cp;
}

}  // namespace editor
