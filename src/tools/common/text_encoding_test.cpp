/*
 * Checks the UTF-8 verdict on short byte strings and on strings cut in two, then the conversions.
 * The round trip shows that card bytes come back unchanged, and the Windows-1252 test chains both
 * conversions as far as code page 437.
 */
#include "tools/common/text_encoding.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"

namespace {

TEST(TextEncodingTest, Utf8IsFoundOnlyWhenValidAndNotPlainAscii) {
  struct Case {
    std::string_view bytes;
    bool utf8;
  } cases[] = {
      {"plain ascii", false},    {"M\xC3\xBCller", true},     {"M\x81ller", false},  // code page 437 ü
      {"\xC3", false},           {"\xC0\xAF", false},         {"\xED\xA0\x80", false},  // cut, overlong, surrogate
      {"\xF0\x9F\x98\x80", true}, {"\xEF\xBF\xBD", true},      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(TextEncodingTest, PartsSplitBeforeAsciiBytesJoinToTheVerdictOfTheWhole) {
  // The bad byte comes before valid UTF-8 in the second text and after it in the last, so NotUtf8
  // must win from either side of a cut.
  for (std::string_view whole : {"ab M\xC3\xBCller cd", "ab M\x81ller cd \xC3\xBC", "plain", "x\xF0\x9F\x98\x80y\xC3"}) {
    const Utf8Verdict all = JudgeUtf8(whole);
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
      // Only cuts before a byte below 0x80 are tested, since other cuts could split a character
      // and change the verdict.
      if (static_cast<unsigned char>(whole[cut]) >= 0x80) continue;
      EXPECT_EQ(JoinUtf8(JudgeUtf8(whole.substr(0, cut)), JudgeUtf8(whole.substr(cut))), all) << whole << " at " << cut;
    }
  }
}

TEST(TextEncodingTest, EveryCardByteSurvivesUtf8) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = CardTextToUtf8(all);
  EXPECT_EQ(utf8.find('\n'), std::string::npos);
  std::int64_t unmapped = 0;
  EXPECT_EQ(CardTextFromUtf8(utf8, unmapped), all);
  EXPECT_EQ(unmapped, 0);
  // The euro sign takes three bytes and the emoji four, yet each becomes one "?" and counts once.
  EXPECT_EQ(CardTextFromUtf8("€ und 😀", unmapped), "? und ?");
  EXPECT_EQ(unmapped, 2);
}

TEST(TextEncodingTest, Windows1252ReadsAsASpreadsheetOnWindowsWroteIt) {
  // The literal is split after \xDF because the following "e" would otherwise be read as another
  // hex digit.
  EXPECT_EQ(Windows1252ToUtf8("Ringstra\xDF" "e, M\xFCnchen \x80 \x84Zitat\x93 \x81"), "Ringstraße, München € „Zitat“ \xEF\xBF\xBD");
  std::int64_t unmapped = 0;
  EXPECT_EQ(CardTextFromUtf8(Windows1252ToUtf8("\xC4\xD6\xDC\xE4\xF6\xFC\xDF"), unmapped), std::string("ÄÖÜäöüß"_cp));
  EXPECT_EQ(unmapped, 0);
}

}  // namespace
