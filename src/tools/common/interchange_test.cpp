/*
 * Checks the interchange file from both sides: the exact bytes the writer leaves on disk, and what
 * the reader makes of them and of a damaged file. The file tests use a fixture with a scratch
 * directory member, so each test has its own.
 */
#include "tools/common/interchange.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/scratch_directory.h"

namespace {

class InterchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
  }
  void TearDown() override {
  }
  platform::ScratchDirectory scratch_;
};

TEST(InterchangeNameTest, ExtensionIsReplaced) {
  EXPECT_EQ(InterchangeFileName("ADR"), "ADR.$$$");
  EXPECT_EQ(InterchangeFileName("ADR.TXT"), "ADR.$$$");
  // The dot in the directory part does not count as the start of an extension.
  EXPECT_EQ(InterchangeFileName("ALT.V1\\ADR"), "ALT.V1\\ADR.$$$");
  EXPECT_EQ(InterchangeFileName(""), ".$$$");
  // The directory keeps its lower case; only the name itself is changed.
  EXPECT_EQ(InterchangeFileName("daten/adr.txt"), "daten/ADR.$$$");
}

TEST_F(InterchangeTest, CardsRoundTripAsSeventeenLines) {
  std::string_view lines[15];
  lines[0] = "erste Zeile   ";
  lines[14] = "letzte";
  {
    platform::TextFileWriter w;
    ASSERT_EQ(w.Create("X.$$$"), 0);
    ASSERT_EQ(WriteInterchangeCard(w, "Titel ", "*", lines), 0);
    ASSERT_EQ(WriteInterchangeCard(w, "Zwei", "", lines), 0);
    ASSERT_EQ(w.Close(), 0);
  }
  // Binary mode keeps the CR LF pairs visible to the comparison.
  std::ifstream in("X.$$$", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string expected;
  for (const char* t : {"Titel ", "Zwei"}) {
    expected += std::string(t) + "\r\n" + (std::string(t) == "Zwei" ? "" : "*") + "\r\nerste Zeile   \r\n";
    for (int i = 0; i < 13; ++i) expected += "\r\n";
    expected += "letzte\r\n";
  }
  EXPECT_EQ(ss.str(), expected);

  platform::TextFileReader r;
  ASSERT_EQ(r.Open("X.$$$"), 0);
  std::string title, mark, read[15];
  ASSERT_TRUE(ReadInterchangeCard(r, title, mark, read));
  EXPECT_EQ(title, "Titel ");
  EXPECT_EQ(mark, "*");
  EXPECT_EQ(read[0], "erste Zeile   ");
  EXPECT_EQ(read[14], "letzte");
  ASSERT_TRUE(ReadInterchangeCard(r, title, mark, read));
  EXPECT_EQ(mark, "");
  EXPECT_FALSE(ReadInterchangeCard(r, title, mark, read));
}

TEST_F(InterchangeTest, FieldsAreCutAndACardCutShortReadsEmpty) {
  std::string title70(70, 'T');
  // Only 4 of the 17 lines are present, and three of them are longer than their fields (70, 7 and
  // 80 characters against 68, 1 and 68).
  std::ofstream("Y.$$$", std::ios::binary) << title70 << "\r\n** mehr\r\n" << std::string(80, 'z') << "\r\nzwei\r\n";
  platform::TextFileReader r;
  ASSERT_EQ(r.Open("Y.$$$"), 0);
  std::string title, mark, lines[15];
  // Old text in the strings shows that missing lines are really cleared.
  for (auto& l : lines) l = "alt";
  ASSERT_TRUE(ReadInterchangeCard(r, title, mark, lines));
  EXPECT_EQ(title, std::string(68, 'T'));
  EXPECT_EQ(mark, "*");
  EXPECT_EQ(lines[0], std::string(68, 'z'));
  // The cut-off rest of the long line before must not turn up as a line of its own.
  EXPECT_EQ(lines[1], "zwei");
  for (int i = 2; i < 15; ++i) EXPECT_EQ(lines[i], "") << i;
  EXPECT_TRUE(r.AtEnd());
}

}  // namespace
