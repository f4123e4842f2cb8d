/*
 * Tests the code page 437 conversions in both directions, the compile-time literals, upper-casing
 * and the strict UTF-8 check. Expected bytes are mostly written as hex escapes, so they do not
 * depend on the conversion under test.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437, LiteralsBecomeCodePage437Bytes) {
  EXPECT_EQ("Löschen"_cp, std::string_view("L\x94schen"));
  EXPECT_EQ("ÄÖÜäöüß"_cp, std::string_view("\x8E\x99\x9A\x84\x94\x81\xE1"));
  EXPECT_EQ("╔═╗║╚╝"_cp, std::string_view("\xC9\xCD\xBB\xBA\xC8\xBC"));
  EXPECT_EQ("a\r\n"_cp, std::string_view("a\r\n"));
  EXPECT_EQ("«"_cp, std::string_view("\xAE"));
  EXPECT_EQ("♥"_cp, std::string_view("\x03"));
}

// Fails if two bytes from 0x20 up shared a code point, since the reverse search returns the first
// match.
TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  for (int b = 0x20; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp437::FromUtf8(cp437::ToUtf8(one)), one) << b;
  }
}

TEST(Cp437, UnknownCharactersAreReplaced) {
  // The euro sign takes three UTF-8 bytes but gives one replacement character.
  EXPECT_EQ(cp437::FromUtf8("x€y"), "x?y");
  EXPECT_EQ(cp437::FromUtf8("\xFF"), "?");
}

TEST(Cp437, UpperCaseChangesOnlyAsciiLetters) {
  // The ü is a byte above 127 and stays lower case.
  EXPECT_EQ(cp437::UpperCase("müller"_cp), "MüLLER"_cp);
}

TEST(Cp437, Utf8CheckIsStrictAndTakesPieces) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid, high;
  } cases[] = {
      {"plain ASCII", "abc\r\n", true, false},
      {"umlauts", "Grüße", true, true},
      {"four-byte character", "\xF0\x9F\x98\x80", true, true},
      {"code page 437 umlaut", "Gr\x81" "e", false, true},
      {"overlong slash", "\xC0\xAF", false, true},
      {"overlong three bytes", "\xE0\x80\xAF", false, true},
      {"surrogate", "\xED\xA0\x80", false, true},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, true},
      {"sequence cut at the end", "ab\xC3", false, true},
      {"continuation byte alone", "\x80", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cp437::Utf8Check whole;
    whole.Feed(c.bytes);
    EXPECT_EQ(whole.Valid(), c.valid);
    EXPECT_EQ(whole.HighBytes(), c.high);
    // Fed one byte at a time the answer is the same.
    cp437::Utf8Check bytewise;
    // Single-byte pieces force the open sequence and its narrowed range to survive between calls.
    for (char ch : c.bytes) bytewise.Feed(std::string_view(&ch, 1));
    EXPECT_EQ(bytewise.Valid(), c.valid);
  }
}
