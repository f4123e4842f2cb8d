// A field being edited: an entry field, the memo, the card text editor.
// While one is open (the scopes nest; the outermost counts):
//   - a window opened meanwhile (the help pages, a message) gives back the
//     keys typed ahead when it closes, so what the user typed after it
//     reaches the field (OkWindow::ShowOk drops them everywhere else);
//   - a typed character that no card can hold (code page 437 lacks it)
//     sounds the error tone and, the first time in the field, shows the
//     footer note "Zeichen nicht speicherbar: " + the character; the note
//     stays until the field ends (the footer is put back unless something
//     else was written there meanwhile).
// Outside a field such a character only sounds the error tone.
#pragma once

#include <string>

namespace ui {

class FieldScope {
 public:
  FieldScope();
  ~FieldScope();
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;
};

bool EditingField();

// The key reader's answer to a refused character.
void RefuseTypedCharacter(char32_t cp);

// The footer note's text in front of the character.
inline constexpr char kUnstorableNote[] = "Zeichen nicht speicherbar: ";

}  // namespace ui
