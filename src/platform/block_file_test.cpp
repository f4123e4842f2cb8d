/*
 * Checks how block files are recognised as UTF-8 or code page 437, how their lines are converted
 * and cut, and how errors come back. Each test writes the bytes of B.TXT itself and reads them
 * through the reader; injected faults stand in for failing reads.
 */
#include "platform/block_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"

using namespace platform;

namespace {

class BlockFileTest : public ::testing::Test {
 protected:
  // The faults are shared by all tests, so they are cleared before and after each one.
  void SetUp() override { FileFaults::Clear(); }
  void TearDown() override { FileFaults::Clear(); }

  // Expects open and close to succeed; a failing read would end the list early, so the comparison
  // of lines shows it.
  static std::vector<std::string> ReadAll(const std::string& name, std::size_t maxChars, bool* utf8 = nullptr) {
    BlockFileReader in;
    EXPECT_EQ(in.Open(name), 0);
    if (utf8) *utf8 = in.ConvertsUtf8();
    std::vector<std::string> lines;
    std::string line;
    while (!in.AtEnd() && in.ReadLine(line, maxChars)) lines.push_back(line);
    EXPECT_EQ(in.Close(), 0);
    return lines;
  }
  ScratchDirectory scratch_;
};

using Lines = std::vector<std::string>;

TEST_F(BlockFileTest, Utf8FilesAreConvertedAndOthersReadAsTheyAre) {
  // The literals are split before "e" because the letter would otherwise be taken as a further
  // digit of the hex escape.
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    Lines lines;
  } cases[] = {
      {"UTF-8, LF line ends", "Grüße\nÄrger €\n", true, {std::string("Grüße"_cp), std::string("Ärger ?"_cp)}},
      {"UTF-8, CR LF line ends", "öl\r\n", true, {std::string("öl"_cp)}},
      {"code page 437 bytes", "Gr\x81\xE1" "e\r\n\xFF\r\n", false, {"Gr\x81\xE1" "e", "\xFF"}},
      {"plain ASCII", "abc\r\ndef", false, {"abc", "def"}},
      // One byte that is no UTF-8 makes the whole file code page 437.
      {"UTF-8 with one stray byte", "öl\r\n\x81\r\n", false, {"\xC3\xB6l", "\x81"}},
      {"Ctrl+Z ends the file before a stray byte", "öl\r\n\x1A\x81", true, {std::string("öl"_cp)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes("B.TXT", c.bytes);
    // Starts as the opposite of the expected value, so the check passes only if ReadAll has set
    // it.
    bool utf8 = !c.utf8;
    EXPECT_EQ(ReadAll("B.TXT", 140, &utf8), c.lines);
    EXPECT_EQ(utf8, c.utf8);
  }
}

// The six umlauts take 12 bytes in UTF-8. With maxChars 4 up to 16 raw bytes are kept, converted
// to six characters and then cut to four; cutting at 4 bytes would leave two.
TEST_F(BlockFileTest, LinesAreCutToCharactersNotBytes) {
  WriteFileBytes("B.TXT", "äöüäöü\n");
  EXPECT_EQ(ReadAll("B.TXT", 4), Lines{std::string("äöüä"_cp)});
  WriteFileBytes("B.TXT", "\x84\x94\x81\x84\x94\x81\n");
  EXPECT_EQ(ReadAll("B.TXT", 4), Lines{"\x84\x94\x81\x84"});
}

TEST_F(BlockFileTest, OpenAndReadErrorsAreReported) {
  BlockFileReader in;
  EXPECT_EQ(in.Open("FEHLT.TXT"), 2);

  WriteFileBytes("B.TXT", "abc\r\n");
  FileFaults::Fail(FileOp::Read, 1, 30);  // while the file is looked through
  EXPECT_NE(in.Open("B.TXT"), 0);

  ASSERT_EQ(in.Open("B.TXT"), 0);
  // Set after Open has succeeded, so the look-through cannot use the fault up and it strikes in
  // ReadLine.
  FileFaults::Fail(FileOp::Read, 1, 30);  // while its lines are read
  std::string line;
  EXPECT_FALSE(in.ReadLine(line, 140));
  EXPECT_NE(in.Error(), 0);
}

}  // namespace
