/*
 * Checks the line tools on short texts padded to full lines and compared without their trailing
 * blanks. Compressing, justifying and centring run through tables of cases, with SCOPED_TRACE
 * naming the failing one; inserting and deleting are checked as one sequence in which each step
 * starts from the previous result.
 */
#include "editor/line_tools.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/text_store.h"

namespace editor {
namespace {

// Text longer than 140 characters is cut, shorter text padded, as the line tools expect.
TextLine Line(std::string_view text) {
  TextLine t;
  t.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), t.size()), t.begin());
  return t;
}

std::string Trimmed(const TextLine& t) { return std::string(TrimmedText(t)); }

const std::string kMark(1, kParagraphMark);

TEST(LineTools, CompressLineCountsWordsOfTwoOrMore) {
  struct Case {
    std::string in;
    int first;
    std::string out;
    int longWords;
  };
  const Case cases[] = {
      {"  ab   c  def ", 1, "ab c def", 2},
      {"a b c", 1, "a b c", 0},
      {"ab cd", 4, "   ab cd", 2},
      {"", 1, "", 0},
  };
  // In the first case "c" is kept but not counted, hence 2 for three words; first = 4 puts three
  // blanks in front.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    TextLine t = Line(c.in);
    EXPECT_EQ(CompressLine(t, c.first), c.longWords);
    EXPECT_EQ(Trimmed(t), c.out);
  }
}

TEST(LineTools, JustifyLineSpreadsGapsFromTheRight) {
  struct Case {
    const char* name;
    std::string in;
    int width;
    std::string out;
  };
  // "aa bb cc" is 8 long, so widths 9, 10 and 11 need one, two and three extra blanks. Width 6
  // leaves text in column 7, and the paragraph mark also stops the spreading; both lines stay
  // merely compressed.
  const Case cases[] = {
      {"one extra blank goes right", "aa bb cc", 9, "aa bb  cc"},
      {"two go right to left", "aa bb cc", 10, "aa  bb  cc"},
      {"three start again at the right", "aa bb cc", 11, "aa  bb   cc"},
      {"compressed first", "  aa   bb", 7, "aa   bb"},
      {"one long word is only compressed", " a  bb", 10, "a bb"},
      {"text beyond the width", "aa bb cc", 6, "aa bb cc"},
      {"paragraph end", "aa bb" + kMark, 10, "aa bb" + kMark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextLine t = Line(c.in);
    JustifyLine(t, c.width);
    EXPECT_EQ(Trimmed(t), c.out);
  }
}

TEST(LineTools, CentreLineIn68Columns) {
  struct Case {
    std::string in;
    int front;
  };
  // The blanks in front are half of 68 minus the length, rounded up: 65 / 2 gives 33, 64 / 2 gives
  // 32.
  for (const Case& c : {Case{"abc", 33}, Case{"  abcd  ", 32}, Case{std::string(68, 'x'), 0}}) {
    SCOPED_TRACE(c.in);
    TextLine t = Line(c.in);
    CentreLine(t);
    std::string s = Trimmed(t);
    EXPECT_EQ(s.find_first_not_of(' '), static_cast<std::size_t>(c.front));
    EXPECT_EQ(s.substr(static_cast<std::size_t>(c.front)), std::string(TrimmedText(Line(c.in))).substr(c.in.find_first_not_of(' ')));
  }
  TextLine blank = Line("");
  CentreLine(blank);
  EXPECT_EQ(Trimmed(blank), "");
}

TEST(LineTools, InsertAndDeleteKeepTheLineAt140) {
  TextLine t = Line(std::string(139, 'a') + "b");
  InsertChars(t, 1, "xy");
  // Two characters in front push the last "a" and the "b" past column 140, leaving 138 of the 139
  // "a".
  EXPECT_EQ(Trimmed(t), "xy" + std::string(138, 'a'));
  DeleteChars(t, 1, 2);
  EXPECT_EQ(Trimmed(t), std::string(138, 'a'));
  DeleteChars(t, 139, 5);  // past the end: only what is there
  EXPECT_EQ(Trimmed(t), std::string(138, 'a'));
}

}  // namespace
}  // namespace editor
