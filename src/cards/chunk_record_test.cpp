/*
 * Checks the text form of chunk numbers around each change of width and the byte layout that Start
 * gives a record.
 */
#include "cards/chunk_record.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ChunkNumberTextTest, RightAlignedInThreeCharacters) {
  struct Case {
    int n;
    const char* text;
  } cases[] = {{1, "  1"}, {2, "  2"}, {9, "  9"}, {10, " 10"}, {67, " 67"}, {99, " 99"}, {100, "100"}, {999, "999"}};
  for (const auto& c : cases) EXPECT_EQ(ChunkNumberText(c.n), c.text) << c.n;
  std::string key = "Akte";
  AppendChunkNumber(key, 12);
  EXPECT_EQ(key, "Akte 12");
}

TEST(ChunkRecordTest, StartFillsWithFillerBytes) {
  ChunkRecord r;
  // The 0x55 pattern makes a byte that Start leaves untouched show up in the checks below.
  std::memset(&r, 0x55, sizeof r);
  r.Start("Akte  1");
  const auto* b = reinterpret_cast<const unsigned char*>(&r);
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), 7), "Akte  1");
  for (int i = 8; i < 72; ++i) EXPECT_EQ(b[i], 3) << i;
  EXPECT_EQ(b[72], 0);
  for (int i = 73; i < 328; ++i) EXPECT_EQ(b[i], 3) << i;
  EXPECT_EQ(r.KeyText(), "Akte  1");
}
