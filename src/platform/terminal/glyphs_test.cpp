/*
 * Checks the fallback table from two sides: a sweep over the byte range for a visible ASCII form,
 * and a list of exact pairs for letters, frames and symbols.
 */
#include "platform/terminal/glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace platform::terminal {
namespace {

std::uint8_t Byte(std::string_view utf8) { return static_cast<std::uint8_t>(cp437::FromUtf8(utf8).at(0)); }

TEST(Glyphs, NoCharacterIsLeftOut) {
  // Both bounds are strict, so 33 to 126 passes. Bytes 0 and 255 show as blanks and are checked
  // after the loop.
  for (int b = 1; b < 255; ++b) {
    if (b == ' ') continue;
    const Fallback f = FallbackOf(static_cast<std::uint8_t>(b));
    EXPECT_GT(f.ascii, ' ') << b;
    EXPECT_LT(f.ascii, 127) << b;
  }
  EXPECT_EQ(FallbackOf(0).ascii, ' ');
  EXPECT_EQ(FallbackOf(255).ascii, ' ');  // the non-breaking space
}

TEST(Glyphs, CloseFormsAndLineDrawing) {
  struct Case {
    const char* character;
    char lineDrawing;
    char ascii;
  } cases[] = {
      {"ä", 0, 'a'},   {"Ö", 0, 'O'},   {"ß", 0, 's'},   {"é", 0, 'e'},   {"½", 0, '%'},   {"A", 0, 'A'},
      {"─", 'q', '-'}, {"═", 'q', '-'}, {"│", 'x', '|'}, {"║", 'x', '|'}, {"┌", 'l', '+'}, {"╔", 'l', '+'},
      {"╗", 'k', '+'}, {"╚", 'm', '+'}, {"┘", 'j', '+'}, {"╟", 't', '+'}, {"┤", 'u', '+'}, {"╤", 'w', '+'},
      {"┴", 'v', '+'}, {"╬", 'n', '+'}, {"░", 'a', '#'}, {"█", '0', '#'}, {"►", '+', '>'}, {"◄", ',', '<'},
      {"▲", '-', '^'}, {"▼", '.', 'v'}, {"°", 'f', 'o'}, {"±", 'g', '+'}, {"√", 0, 'v'},   {"«", 0, '<'},
  };
  // Both fields must match. ╔ and ┌ share 'l' because the VT100 set has only single lines; 0
  // leaves just the ASCII form.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    const Fallback f = FallbackOf(Byte(c.character));
    EXPECT_EQ(f.lineDrawing, c.lineDrawing);
    EXPECT_EQ(f.ascii, c.ascii);
  }
}

}  // namespace
}  // namespace platform::terminal
