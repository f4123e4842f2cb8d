// Line input under a picture: one position character per column says what
// may be typed there (9 digit, Z digit/sign/blank, A letter/blank, N letter or
// digit, X any character; space "," "." literal, "+" "-" sign positions).
// A picture of only "X" is edited as a one-line memo.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// True for a picture whose first character is "+", "-" or "9", whose inner
// characters are all "9", "," or "." and hold exactly one "," or ".".
bool IsDecimalPicture(std::string_view picture);

// Edits the value at the cursor.  Leaves FieldExitCode set and the value
// without trailing blanks, commas and full stops.
void PictureInput(std::string_view picture, std::string& value);

}  // namespace ui
