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

TEST(Cp437, EveryByteRoundTripsThroughUtf8) {
  for (int b = 0x20; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp437::FromUtf8(cp437::ToUtf8(one)), one) << b;
  }
}

TEST(Cp437, UnknownCharactersAreReplaced) {
  EXPECT_EQ(cp437::FromUtf8("x€y"), "x?y");
  EXPECT_EQ(cp437::FromUtf8("\xFF"), "?");
}

TEST(Cp437, UpperCaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(cp437::UpperCase("müller"_cp), "MüLLER"_cp);
}
