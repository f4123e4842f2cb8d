/*
 * Checks the record reader against a file of 100 records whose bytes tell their number. The tests
 * compare the numbers handed out, the count of reads and the failure flag, for ranges inside the
 * file, past its end and with an injected read error.
 */
#include "platform/block_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"

namespace platform {
namespace {

class BlockReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileFaults::Clear();
    // 100 records of 10 bytes: record n is ten bytes of value n.
    std::string bytes;
    // The values 0 to 99 each fit in one char, so a record from the wrong offset shows at once.
    for (int n = 0; n < 100; ++n) bytes += std::string(10, static_cast<char>(n));
    WriteFileBytes("R.DAT", bytes);
    ASSERT_EQ(OpenFileForReading("R.DAT", file), 0);
  }
  void TearDown() override {
    CloseFile(file);
    FileFaults::Clear();
  }
  // The numbers of the records handed out, each checked against its bytes.
  std::vector<std::int64_t> Walk(RecordBlockReader& r) {
    std::vector<std::int64_t> seen;
    std::int64_t n = -1;
    while (const unsigned char* rec = r.Next(n)) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec), 10), std::string(10, static_cast<char>(n)));
      seen.push_back(n);
    }
    return seen;
  }
  FileHandle file;
  ScratchDirectory scratch_;
};

TEST_F(BlockReaderTest, HandsOutTheRecordsAskedForInFewReads) {
  // The read counts follow from whole records per block: 99 records at 10 per block need 10 reads,
  // and 33 bytes hold 3 records, so 100 records need 34. A count of 0 reads nothing.
  struct Case {
    std::int64_t first, count;
    std::size_t blockBytes;
    int reads;
  } cases[] = {{1, 99, 1 << 20, 1}, {1, 99, 100, 10}, {0, 100, 33, 34}, {5, 0, 100, 0}, {99, 1, 7, 1}};
  for (const Case& c : cases) {
    // Sets the count of reads back so that each case is counted alone.
    FileFaults::Clear();
    RecordBlockReader r;
    r.Start(file, 10, c.first, c.count, c.blockBytes);
    std::vector<std::int64_t> expected;
    for (std::int64_t n = c.first; n < c.first + c.count; ++n) expected.push_back(n);
    EXPECT_EQ(Walk(r), expected) << c.first << " " << c.count;
    EXPECT_FALSE(r.Failed());
    EXPECT_EQ(FileFaults::Done(FileOp::Read), c.reads) << c.blockBytes;
  }
}

TEST_F(BlockReaderTest, RecordsPastTheEndAndFailingReadsStopTheWalk) {
  RecordBlockReader r;
  // Blocks of 3 records: 95 to 97 come first, then the block from 98 is shortened to 98 and 99,
  // and the failure shows only after these.
  r.Start(file, 10, 95, 10, 30);  // 95..104: the file ends after 99
  EXPECT_EQ(Walk(r), (std::vector<std::int64_t>{95, 96, 97, 98, 99}));
  EXPECT_TRUE(r.Failed());

  FileFaults::Clear();
  // A block of 500 bytes holds 50 records; the second block fails, so exactly the first 50 are
  // seen.
  FileFaults::Fail(FileOp::Read, 2);
  r.Start(file, 10, 0, 100, 500);
  EXPECT_EQ(Walk(r).size(), 50u);
  EXPECT_TRUE(r.Failed());
}

}  // namespace
}  // namespace platform
