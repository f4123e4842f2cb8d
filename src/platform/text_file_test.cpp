/*
 * Checks the reader, writer and replacer on real files, comparing their results with bytes put or
 * fetched directly by the scratch helpers. Each test works in a temporary current directory, so
 * relative names suffice and directory counts reveal leftovers. Failures are provoked through
 * FileFaults, whose state lies outside the objects under test: it is cleared around the tests and
 * armed shortly before the operation meant to fail.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/testing/scratch_directory.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileFaults::Clear();
  }
  void TearDown() override {
    FileFaults::Clear();
  }
  static void Put(const std::string& name, const std::string& bytes) { WriteFileBytes(name, bytes); }
  static std::string Get(const std::string& name) { return ReadFileBytes(name); }
  static std::vector<std::string> AllLines(const std::string& name, std::size_t maxKeep = std::string::npos) {
    TextFileReader r;
    EXPECT_EQ(r.Open(name), 0);
    std::vector<std::string> lines;
    std::string line;
    // Runs both calls in step: each false from AtEnd must be followed by a line, and after the end
    // ReadLine must fail.
    while (!r.AtEnd()) {
      EXPECT_TRUE(r.ReadLine(line, maxKeep));
      lines.push_back(line);
    }
    EXPECT_FALSE(r.ReadLine(line));
    EXPECT_EQ(r.Close(), 0);
    return lines;
  }
  // Built before SetUp and destroyed after TearDown, so the relative file names of a test resolve
  // inside it.
  platform::ScratchDirectory scratch_;
};

using Lines = std::vector<std::string>;

TEST_F(TextFileTest, LineEndsAndEndOfFile) {
  struct Case {
    std::string bytes;
    Lines expected;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\r\n", {"a\rb"}},             // a lone CR stays in the line
      {"a\r\nb\x1a" "c\r\nd\r\n", {"a", "b"}},  // Ctrl+Z ends the file
      {"\x1a" "abc", {}},
      {"x\r", {"x"}},
      {"\r\n", {""}},
  };
  // In the fourth case the final "b" has no line end and still counts as a line; "x\r" loses its
  // CR at the physical end without an LF.
  for (const auto& c : cases) {
    Put("T.TXT", c.bytes);
    EXPECT_EQ(AllLines("T.TXT"), c.expected) << c.bytes;
  }
}

TEST_F(TextFileTest, LongLinesAreCutAndTheRestSkipped) {
  std::string longLine(200000, 'x');  // spans several buffers
  Put("T.TXT", "abcdef\r\n" + longLine + "\r\nlast\r\n");
  // The long line starts at byte 8, so it takes 65,528 bytes of the first buffer, two whole ones
  // and 3,400 of a fourth; "xxx" comes from the first alone.
  EXPECT_EQ(AllLines("T.TXT", 3), (Lines{"abc", "xxx", "las"}));
  EXPECT_EQ(AllLines("T.TXT")[1].size(), longLine.size());
  // The CR of the line end is dropped even when the line fills the limit.
  Put("T.TXT", "abc\r\nabcd\r\n");
  // At limit 4, "abc\r" fits whole and its CR is popped, whereas "abcd\r" is cut to four bytes and
  // has no CR to pop.
  EXPECT_EQ(AllLines("T.TXT", 4), (Lines{"abc", "abcd"}));
}

TEST_F(TextFileTest, CodePage437BytesPassUnchanged) {
  std::string text;
  text += " Grüße █░ "_cp;
  {
    TextFileWriter w;
    ASSERT_EQ(w.Create("U.$$$"), 0);
    w.WriteLine(text);
    w.WriteLine("");
    ASSERT_EQ(w.Close(), 0);
  }
  EXPECT_EQ(Get("U.$$$"), text + "\r\n\r\n");
  EXPECT_EQ(AllLines("U.$$$"), (Lines{text, ""}));
}

TEST_F(TextFileTest, LargeOutputArrivesWhole) {
  std::string expected;
  {
    TextFileWriter w;
    ASSERT_EQ(w.Create("BIG.TXT"), 0);
    // Adds up to 638,890 bytes: nine full buffers go out during the loop, and Close writes the
    // last 49,066.
    for (int i = 0; i < 50000; ++i) {
      std::string line = "Zeile " + std::to_string(i);
      ASSERT_EQ(w.WriteLine(line), 0);
      expected += line + "\r\n";
    }
    ASSERT_EQ(w.Close(), 0);
  }
  EXPECT_EQ(Get("BIG.TXT"), expected);
}

TEST_F(TextFileTest, ErrorsAreDosCodes) {
  TextFileReader r;
  EXPECT_EQ(r.Open("MISSING.TXT"), 2);
  EXPECT_TRUE(r.AtEnd());

  TextFileWriter w;
  EXPECT_EQ(w.Create("NODIR/X.TXT"), 2);

  // A failing write is reported by the flush and by every later call.
  ASSERT_EQ(w.Create("W.TXT"), 0);
  w.WriteLine("abc");
  // WriteLine only filled the buffer, so the fault armed now meets the first real write, in Flush.
  FileFaults::Fail(FileOp::Write, 1, 39);
  EXPECT_NE(w.Flush(), 0);
  EXPECT_NE(w.WriteLine("x"), 0);
  EXPECT_NE(w.Close(), 0);

  // A failing read ends the file with an error code.
  Put("R.TXT", "abc\r\n");
  ASSERT_EQ(r.Open("R.TXT"), 0);
  // Open has not filled the buffer yet, so ReadLine makes the first read and meets the fault.
  FileFaults::Fail(FileOp::Read, 1, 30);
  std::string line;
  EXPECT_FALSE(r.ReadLine(line));
  EXPECT_NE(r.Error(), 0);
  EXPECT_NE(r.Close(), 0);
}

TEST_F(TextFileTest, ReplacerPutsTheFileInPlaceOnlyWhenWhole) {
  Put("T.TXT", "alt\r\n");
  {
    TextFileReplacer out;
    ASSERT_EQ(out.Create("T.TXT"), 0);
    out.WriteLine("neu");
    EXPECT_EQ(Get("T.TXT"), "alt\r\n");  // not yet
    EXPECT_EQ(out.Commit(), 0);
  }
  EXPECT_EQ(Get("T.TXT"), "neu\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, FailedReplacementLeavesTheTargetAndNoTemporaryFile) {
  struct Case {
    const char* name;
    FileOp op;
    int nth;
  } cases[] = {
      {"temporary file not created", FileOp::Open, 1},
      {"write fails", FileOp::Write, 1},
      {"commit fails", FileOp::Commit, 1},
      {"close fails", FileOp::Close, 1},
      {"rename fails", FileOp::Rename, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("T.TXT", "alt\r\n");
    FileFaults::Fail(c.op, c.nth, 39);
    {
      TextFileReplacer out;
      int rc = out.Create("T.TXT");
      if (rc == 0) {
        // Five bytes stay buffered, so the write fault strikes inside Commit, as do the commit,
        // close and rename faults.
        out.WriteLine("neu");
        rc = out.Commit();
      }
      EXPECT_NE(rc, 0);
    }
    // The replacer is destroyed by now, so the checks below cover its destructor's cleanup too.
    FileFaults::Clear();
    EXPECT_EQ(Get("T.TXT"), "alt\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  }
}

TEST_F(TextFileTest, ReplacerGivenUpLeavesNothingAndSkipsTakenNames) {
  Put("T.TXT~0", "fremd");  // a name the temporary file must not take
  {
    TextFileReplacer out;
    ASSERT_EQ(out.Create("T.TXT"), 0);
    // T.TXT~0 exists, so the search for a free suffix moves on to 1.
    EXPECT_EQ(out.TemporaryName(), "T.TXT~1");
    out.WriteLine("neu");
  }  // no Commit
  EXPECT_FALSE(fs::exists("T.TXT"));
  EXPECT_FALSE(fs::exists("T.TXT~1"));
  EXPECT_EQ(Get("T.TXT~0"), "fremd");
}

TEST_F(TextFileTest, NamesAreCaseBlind) {
  Put("adr.$$$", "x\r\n");
  EXPECT_EQ(AllLines("ADR.$$$"), (Lines{"x"}));
}

}  // namespace

TEST(TextFileWriterFaults, AFailedFlushLeavesTheFileAsTheLastFlushEndedIt) {
  platform::ScratchDirectory scratch;
  platform::FileFaults::Clear();
  platform::TextFileWriter out;
  ASSERT_EQ(out.CreateNew("OUT.TXT"), 0);
  out.WriteLine("erste Karte");
  ASSERT_EQ(out.Flush(), 0);
  out.WriteLine(std::string(500, 'z'));
  // 502 bytes are pending after 13 flushed; the part that lands is cut off by setting the size
  // back to 13.
  platform::FileFaults::ShortWrite(1);  // half of it reaches the disk
  EXPECT_NE(out.Flush(), 0);
  platform::FileFaults::Clear();
  out.Close();
  EXPECT_EQ(platform::ReadFileBytes("OUT.TXT"), "erste Karte\r\n");
  // CreateNew refuses a file that is there.
  platform::TextFileWriter again;
  EXPECT_EQ(again.CreateNew("OUT.TXT"), 5);
}
