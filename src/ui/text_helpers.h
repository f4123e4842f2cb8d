// Text helpers of the screen services (code page 437 text; upper- and
// lower-casing change only the ASCII letters).
#pragma once

#include <string>
#include <string_view>

namespace ui {

// Pad with fill or cut to width; left-aligned, right-aligned, centred.
std::string JustifyLeft(std::string_view text, int width, char fill = ' ');
std::string JustifyRight(std::string_view text, int width, char fill = ' ');
std::string JustifyCentre(std::string_view text, int width, char fill = ' ');
std::string RepeatChar(char ch, int count);
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
// mode 'L' leading, 'R' trailing, 'B' both ends, 'A' every occurrence.
std::string StripChar(std::string_view text, char mode, char ch);
std::string NumberText(long n);
// Decimal number with an optional sign; 0 for anything else.
long TextNumber(std::string_view text);
// Like TextNumber, but the characters at which the conversion fails are
// deleted one by one until it succeeds ("" gives 0).
long LenientNumber(std::string_view text);
// The first letter A-Z (upper-case only) and its 1-based position; 0 and 0
// when there is none.
char FirstCapital(std::string_view text, int& position);

}  // namespace ui
