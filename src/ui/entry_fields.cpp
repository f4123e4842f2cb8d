/*
 * Provides text and number fields at the cursor, both built on PictureInput, and the colour pair
 * they use. A number is turned into right-aligned text, edited, read back and drawn again in its
 * final form. The colours and the remembered pair live in g_fields.
 */
#include "ui/entry_fields.h"

#include <algorithm>

#include "platform/cp437.h"
#include "ui/picture_input.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace ui {

FieldState g_fields;

void ResetFieldState() {
  g_fields = FieldState{};
  FieldExitCode = kExitDone;
}

void SetFieldColours(int fg, int bg) {
  // There is one remembered pair, so a second call before RestoreFieldColours overwrites the
  // first.
  g_fields.savedColours = g_fields.FieldColours;
  if (DisplayType() == 0) {
    fg = 0;
    bg = 7;
  }
  g_fields.FieldColours = {static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
}

void RestoreFieldColours() { g_fields.FieldColours = g_fields.savedColours; }

void TextField(std::string& text, int n) {
  n = std::clamp(n, 1, 80);
  // The picture has one X per character, so its length sets the width of the field.
  PictureInput(std::string(static_cast<std::size_t>(n), 'X'), text);
}

void NumberField(std::uint16_t& number, int digits) {
  int col = 1, row = 1;
  CursorShape shape;
  // The start position is noted before the input, because the final redraw needs it and editing
  // may move the cursor.
  GetCursor(col, row, shape);
  if (digits >= 5) {
    // Only the current text colours: no field is edited.
    const auto text = number == 0 ? "ACHTUNG: Word-Wert zu Groß"_cp : "ACHTUNG: Word-Wert zu groß"_cp;
    WriteCharsAt(col, row, text);
    FieldExitCode = kExitDone;
    return;
  }
  digits = std::max(digits, 1);
  // Zero starts as an empty field, so the user need not delete a 0 first; 27 in three digits
  // starts as " 27".
  std::string value = number == 0 ? std::string() : JustifyRight(NumberText(number), digits);
  PictureInput(std::string(static_cast<std::size_t>(digits), '9'), value);
  // The padding blanks are removed before the text is converted.
  const long typed = LenientNumber(StripChar(value, 'A', ' '));
  number = static_cast<std::uint16_t>(std::clamp(typed, 0L, 65535L));
  // Typing 5 in a field of three leaves it elsewhere than the aligned form, so the result is drawn
  // over it as "  5".
  WriteAt(col, row, g_fields.FieldColours.fg, g_fields.FieldColours.bg,
          JustifyRight(NumberText(number), digits));
}

}  // namespace ui
