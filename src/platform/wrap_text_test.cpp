/*
 * Checks the wrapping against a table of texts, widths and expected lines, covering empty text,
 * exact fits, runs of blanks, overlong words and indents.
 */
#include "platform/wrap_text.h"

#include <gtest/gtest.h>

using platform::WrapText;
using Lines = std::vector<std::string>;

TEST(WrapText, BreaksAtBlanksAndNeverDropsAWord) {
  struct Case {
    const char* text;
    std::size_t width;
    Lines lines;
  } cases[] = {
      {"", 10, {}},
      {"kurz", 10, {"kurz"}},
      {"genau zehn", 10, {"genau zehn"}},
      {"eins zwei drei vier", 9, {"eins zwei", "drei vier"}},
      {"eins   zwei", 6, {"eins", "zwei"}},
      {"Donaudampfschiff fährt", 8, {"Donaudam", "pfschiff", "fährt"}},
      {"a bb ccc", 1, {"a", "b", "b", "c", "c", "c"}},
      {"  Donaudampfschiff", 8, {"  Donaud", "ampfschi", "ff"}},  // the indent is no place to break
  };
  // A mismatch does not stop the loop, and the text printed with it identifies the row.
  for (const auto& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text;
}
