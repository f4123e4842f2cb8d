// Word wrapping of code page 437 text for messages that must fit a width.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text in lines of at most width characters, broken at the last blank
// that fits (a blank of the indent before the first word is no break); a
// word longer than the width is broken inside.  No character is lost but the
// blanks at the breaks.  An empty text gives no line.
std::vector<std::string> WrapText(std::string_view text, std::size_t width);

}  // namespace platform
