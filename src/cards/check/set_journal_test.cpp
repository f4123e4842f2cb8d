#include "cards/check/set_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// The files of the current directory with their contents.
std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator("."))
    if (e.is_regular_file()) out[e.path().filename().string()] = platform::ReadFileBytes(e.path().filename().string());
  return out;
}

void Put(const std::map<std::string, std::string>& files) {
  for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
  for (const auto& [name, bytes] : files) platform::WriteFileBytes(name, bytes);
}

// A set replaced as kartimp does it: the old files to a backup name, the new
// ones from their temporary names, an old file not worth keeping deleted.
const std::vector<FileMove> kPlan = {
    {MoveKind::Keep, "B.DAT", "B.DT1"},  {MoveKind::Move, "B~$.DAT", "B.DAT"}, {MoveKind::Keep, "B.ZKX", "B.ZX1"},
    {MoveKind::Move, "B~$.ZKX", "B.ZKX"}, {MoveKind::Move, "B~$.CRP", "B.CRP"}, {MoveKind::Delete, "B.OLD", {}},
};
const std::map<std::string, std::string> kBefore = {
    {"B.DAT", "alt dat"}, {"B.ZKX", "alt zkx"}, {"B.CRP", "alt crp"}, {"B.OLD", "weg"},
    {"B~$.DAT", "neu dat"}, {"B~$.ZKX", "neu zkx"}, {"B~$.CRP", "neu crp"},
};
const std::map<std::string, std::string> kAfter = {
    {"B.DAT", "neu dat"}, {"B.ZKX", "neu zkx"}, {"B.CRP", "neu crp"}, {"B.DT1", "alt dat"}, {"B.ZX1", "alt zkx"},
};

class JournalTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::FileFaults::Clear(); }
  platform::ScratchDirectory dir_{"zmjournal"};
};

TEST_F(JournalTest, TheMovesAreMadeAndTheJournalGoes) {
  Put(kBefore);
  int error = 0;
  ASSERT_TRUE(PutFilesInPlace("B", kPlan, error));
  EXPECT_EQ(Files(), kAfter);
}

// A program stopped after any number of its moves: the next one that looks
// makes the rest, and makes none twice (a kept name is not moved again once
// the new file has taken its old place).
TEST_F(JournalTest, AJournalIsCompletedFromWhereverItsWriterStopped) {
  for (std::size_t made = 0; made <= kPlan.size(); ++made) {
    SCOPED_TRACE(made);
    Put(kBefore);
    int error = 0;
    ASSERT_TRUE(WriteJournal("B", kPlan, error));
    for (std::size_t i = 0; i < made; ++i) {
      const FileMove& m = kPlan[i];
      if (m.Kind == MoveKind::Delete)
        fs::remove(m.From);
      else
        fs::rename(m.From, m.To);
    }
    for (int again = 0; again < 2; ++again) {
      CompletedJournal done;
      EXPECT_EQ(CompleteJournal("B", done), again == 0);
      EXPECT_FALSE(done.failed);
      EXPECT_EQ(Files(), kAfter);
    }
  }
}

TEST_F(JournalTest, AJournalThatIsNotWholeMovesNothing) {
  Put(kBefore);
  int error = 0;
  ASSERT_TRUE(WriteJournal("B", kPlan, error));
  std::string bytes = platform::ReadFileBytes("B.JNL");
  bytes[bytes.size() / 2] ^= 1;
  platform::WriteFileBytes("B.JNL", bytes);
  CompletedJournal done;
  EXPECT_TRUE(CompleteJournal("B", done));
  EXPECT_TRUE(done.moves.empty());
  EXPECT_EQ(Files(), kBefore);
}

TEST_F(JournalTest, AFailedMoveUndoesTheMovesBeforeIt) {
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(nth);
    Put(kBefore);
    platform::FileFaults::Fail(platform::FileOp::Rename, nth, 5);
    int error = 0;
    EXPECT_FALSE(PutFilesInPlace("B", kPlan, error));
    platform::FileFaults::Clear();
    EXPECT_EQ(error, 5);
    EXPECT_EQ(Files(), kBefore);
  }
}

TEST_F(JournalTest, ARenamedSetIsFollowed) {
  Put({{"A.DAT", "d"}, {"A.ZKX", "z"}});
  int error = 0;
  ASSERT_TRUE(PutFilesInPlace("A", {{MoveKind::Move, "A.DAT", "N.DAT"}, {MoveKind::Move, "A.ZKX", "N.ZKX"}}, error, true));
  EXPECT_TRUE(fs::exists("A.JNL"));  // kept until the caller removes it
  const std::vector<CompletedJournal> done = CompleteJournals();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(MovedTo(done, "A.DAT"), "N.DAT");
  EXPECT_EQ(MovedTo(done, "X.DAT"), "");
  EXPECT_FALSE(fs::exists("A.JNL"));
}

}  // namespace
