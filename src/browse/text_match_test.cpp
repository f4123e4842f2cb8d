#include "browse/text_match.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace browse {
namespace {

int Find(std::string_view text, std::string_view word) {
  std::string upper;
  PrepareSearchWord(word, upper);
  return FindWord(text, upper);
}

TEST(FindWord, AsciiLettersAndTheCodePageLetterPairsAreFolded) {
  struct Case {
    std::string_view text, word;
    int at;
  } cases[] = {
      {"Müller"_cp, "müller"_cp, 0},
      {"MüLLER"_cp, "müller"_cp, 0},
      {"MÜLLER"_cp, "müller"_cp, 0},    // Ü is the capital of ü
      {"Herr Müller"_cp, "MÜLLER"_cp, 5},
      {"ÄÖÜÉÅÆÇÑ"_cp, "äöüéåæçñ"_cp, 0},
      {"ß"_cp, "SS", -1},               // no capital in code page 437
      {"ÿ"_cp, "Y", -1},
      {"Herr MÜLLER"_cp, "MÜLLER"_cp, 5},
      {"Straße"_cp, "STRASSE", -1},
      {"abcabc", "CA", 2},              // the first occurrence counts
      {"aaab", "aab", 1},               // a false start is not skipped past
      {"Ende", "ende", 0},
      {"kurz", "kurzer", -1},
      {"etwas", "", -1},                // an empty word matches nothing
      {"", "x", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.text, c.word), c.at) << c.text << " / " << c.word;
}

TEST(FindWord, FromSkipsEarlierOccurrences) {
  EXPECT_EQ(FindWord("ab ab ab", "AB", 1), 3);
  EXPECT_EQ(FindWord("ab ab ab", "AB", 7), -1);
}

// A template row 3 with fields at columns 7-16 and 24-28: its labels are
// never found.
class FieldsOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    area.SetFieldsOnly();
    area.AddField(7, 3, 10);
    area.AddField(24, 3, 5);
  }
  int Find(std::string_view text, std::string_view word, int line) {
    std::string upper;
    PrepareSearchWord(word, upper);
    return FindWordInLine(text, upper, area, line);
  }
  SearchArea area;
};

TEST_F(FieldsOnly, AMatchCountsOnlyWhollyInsideAField) {
  //                       1234567890123456789012345678
  const std::string line = "Name: Meier     Ort: Bonn ";
  EXPECT_EQ(Find(line, "meier", 3), 6);
  EXPECT_EQ(Find(line, "name", 3), -1);   // the label
  EXPECT_EQ(Find(line, "ort", 3), -1);
  EXPECT_EQ(Find(line, ": Mei", 3), -1);  // starts on the label
  EXPECT_EQ(Find(line, "meier     o", 3), -1);  // runs past the field
  EXPECT_EQ(Find(line, "meier", 4), -1);  // another row has no field
}

TEST_F(FieldsOnly, ALaterOccurrenceInAFieldIsFound) {
  const std::string line = "Bonn: Meier            Bonn ";
  EXPECT_EQ(Find(line, "bonn", 3), 23);
}

TEST_F(FieldsOnly, OnlyTheFifteenTemplateRowsAreSearched) {
  EXPECT_EQ(area.LastLine(), 15);
  area.AddField(1, 16, 10);  // outside the template: ignored
  EXPECT_EQ(Find("xxxxx", "x", 16), -1);
}

TEST(WholeArea, EveryLineAndColumn) {
  SearchArea area;
  area.SetWhole();
  std::string upper;
  PrepareSearchWord("ende", upper);
  EXPECT_EQ(FindWordInLine("am Ende", upper, area, 199), 3);
  EXPECT_EQ(FindWordInLine("am Ende", upper, area, 200), -1);
  EXPECT_EQ(FindWordInLine("am Ende", upper, area, 0), -1);
}

}  // namespace
}  // namespace browse
