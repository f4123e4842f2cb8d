#include "ui/field_scope.h"

#include "platform/screen_grid.h"
#include "ui/dialogs.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace ui {
namespace {

struct FieldState {
  int depth = 0;
  bool noted = false;          // the note was shown in this field
  ScreenBuffer rowBefore;      // the footer row under the note
  ScreenBuffer rowWithNote;    // the footer row as the note left it
};

FieldState& State() {
  static FieldState s;
  return s;
}

void ShowNote(char32_t cp) {
  FieldState& s = State();
  const int row = Footer.row;
  s.rowBefore = SaveRect(1, row, 80, row);
  // Centred as FooterText centres, with room for the character (or its code).
  const std::string text = kUnstorableNote;
  const int width = Footer.width;
  const int shown = platform::ShowableInOneCell(cp) ? 1 : (cp > 0xFFFF ? 7 : 6);
  const int len = static_cast<int>(text.size()) + shown;
  const int start = Footer.column + (len >= width ? 0 : (width - len) / 2);
  WriteAt(Footer.column, row, Footer.fg, Footer.bg, std::string(static_cast<std::size_t>(width), ' '));
  WriteAt(start, row, Footer.fg, Footer.bg, text);
  WriteForeignCharAt(start + static_cast<int>(text.size()), row, cp);
  s.rowWithNote = SaveRect(1, row, 80, row);
}

}  // namespace

FieldScope::FieldScope() {
  FieldState& s = State();
  if (s.depth++ == 0) s.noted = false;
}

FieldScope::~FieldScope() {
  FieldState& s = State();
  if (--s.depth > 0 || !s.noted) return;
  s.noted = false;
  const int row = Footer.row;
  if (SaveRect(1, row, 80, row) == s.rowWithNote) RestoreRect(1, row, 80, row, s.rowBefore);
}

bool EditingField() { return State().depth > 0; }

void RefuseTypedCharacter(char32_t cp) {
  ErrorTone();
  FieldState& s = State();
  if (s.depth == 0 || s.noted) return;
  s.noted = true;
  ShowNote(cp);
}

}  // namespace ui
