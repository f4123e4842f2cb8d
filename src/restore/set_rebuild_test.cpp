#include "restore/set_rebuild.h"

#include <filesystem>
#include <map>
#include <string>

#include "cards/card_file_set.h"
#include "cards/card_store.h"
#include "cards/card_test_support.h"
#include "cards/marks.h"
#include "cards/set_log.h"
#include "platform/halt.h"
#include "platform/runtime_error.h"
#include "restore/set_check.h"

namespace {

struct Halted {};

class RebuildTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    platform::SetHaltHandler([](int) { throw Halted{}; });
    platform::SetRunTimeErrorPresenter([](std::string_view) {});
    SetStoreFatalWindow([](std::uint16_t) {});
  }
  void TearDown() override {
    platform::FileFaults::Clear();
    platform::SetHaltHandler(nullptr);
    platform::SetRunTimeErrorPresenter(nullptr);
    SetStoreFatalWindow(nullptr);
    CardTest::TearDown();
  }

  // Cards of one to several chunks, deleted cards, two marks.
  void MakeSet() {
    ASSERT_EQ(OpenCardSetFiles("S"), CardSetOpenResult::Created);
    for (int i = 0; i < 30; ++i) {
      Card c;
      c.Title = "Karte " + std::to_string(i);
      for (int l = 1; l <= (i % 5) * 7 + 1; ++l) c.Lines[static_cast<std::size_t>(l)] = "Zeile " + std::to_string(l) + std::string(50, 'x');
      WriteCard(g_cards.Store, c, c.Title, false);
    }
    for (int i = 0; i < 30; i += 6) DeleteCard(g_cards.Store, "Karte " + std::to_string(i), false);
    MarkTitle("Karte 1");
    MarkTitle("Karte 2");
    CloseCardSetFiles();
    ResetCardState();
  }

  static std::map<std::string, std::string> Cards(const std::string& base) { return AllCards(base); }

  // The files of the scratch directory, to put back as they were.
  static std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator("."))
      files[e.path().filename().string()] = FileBytes(e.path().filename().string());
    return files;
  }
  static void PutBack(const std::map<std::string, std::string>& files) {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : files) PutBytes(name, bytes);
  }

  restore::RestoreResult Restore() {
    platform::FileLock lock;
    return restore::RestoreCardSet("S", lock);
  }

  // Karte 1 retitled as "Neuer Titel" with a new text and its mark, as the
  // notes say: made again by the restore.
  void ExpectRetitledCardStored(const restore::RestoreResult& r) {
    EXPECT_EQ(r.outcome, restore::RestoreOutcome::Done) << r.problem;
    EXPECT_TRUE(r.pendingCardStored);
    const auto cards = Cards("S");
    EXPECT_EQ(cards.count("Karte 1"), 0u);
    ASSERT_EQ(cards.count("Neuer Titel"), 1u);
    EXPECT_EQ(cards.at("Neuer Titel").substr(0, 10), "neuer Text");
    EXPECT_FALSE(SetLogPresent("S"));
    EXPECT_EQ(restore::CheckCardSet("S").marks, 2);  // Karte 2 and the new card
  }

  // One run stopped by the n-th failing operation of the kind; false when
  // the run got through without meeting it.
  bool InterruptedRun(platform::FileOp op, int n) {
    ResetStorageEngine();
    platform::FileFaults::Clear();
    platform::FileFaults::Fail(op, n, 28);
    bool halted = false;
    try {
      Restore();
    } catch (const Halted&) {
      halted = true;
    }
    platform::FileFaults::Clear();
    ResetStorageEngine();
    return halted;
  }
};

TEST_F(RebuildTest, AHealthySetKeepsItsCardsAndMarksAndLosesItsFreeRecords) {
  MakeSet();
  const auto before = Cards("S");
  const std::string oldDat = FileBytes("S.DAT");
  restore::RestoreResult r = Restore();
  EXPECT_EQ(r.outcome, restore::RestoreOutcome::Done) << r.problem;
  EXPECT_EQ(Cards("S"), before);
  EXPECT_EQ(r.cards, 25);
  EXPECT_EQ(r.marksKept, 2);
  EXPECT_TRUE(FileBytes("S.BAK") == oldDat);
  EXPECT_FALSE(SetLogPresent("S"));
  for (const char* temp : {"S.DA$", "S.ZK$", "S.CR$", "S.TG$"}) EXPECT_FALSE(std::filesystem::exists(temp)) << temp;
  restore::SetCheckResult check = restore::CheckCardSet("S");
  EXPECT_TRUE(check.sound) << check.problem;
  EXPECT_EQ(check.freeRecords, 0);
  EXPECT_EQ(check.marks, 2);
}

// Titles that begin one another: their chunk keys interleave, and the order
// of their first chunks is not the order of the titles.
TEST_F(RebuildTest, TitlesThatBeginOneAnotherKeepTheirCardsMarksAndOrder) {
  const std::string titles[] = {"T", "T ", "T  ", "T  0", "T  1", "T  1  1", "T 1", "T\x01", "T\x1f", "T\xe4", "U"};
  ASSERT_EQ(OpenCardSetFiles("S"), CardSetOpenResult::Created);
  for (std::size_t i = 0; i < std::size(titles); ++i) {
    Card c;
    c.Title = titles[i];
    for (std::size_t l = 1; l <= 3 + i * 4; ++l) c.Lines[l] = titles[i] + " Zeile " + std::to_string(l) + std::string(55, 'x');
    WriteCard(g_cards.Store, c, c.Title, false);
    MarkTitle(c.Title);
  }
  CloseCardSetFiles();
  ResetCardState();
  const auto before = Cards("S");
  ASSERT_EQ(before.size(), std::size(titles));

  restore::RestoreResult r = Restore();
  EXPECT_EQ(r.outcome, restore::RestoreOutcome::Done) << r.problem;
  EXPECT_EQ(r.cards, static_cast<std::int64_t>(std::size(titles)));
  EXPECT_EQ(r.marksKept, static_cast<std::int64_t>(std::size(titles)));
  EXPECT_EQ(r.recordsDropped, 0);
  EXPECT_EQ(Cards("S"), before);
  restore::SetCheckResult check = restore::CheckCardSet("S");
  EXPECT_TRUE(check.sound) << check.problem;
  EXPECT_EQ(check.marks, static_cast<std::int64_t>(std::size(titles)));
}

TEST_F(RebuildTest, ARunStoppedAnywhereLosesNothingAndTheNextRunCompletesIt) {
  MakeSet();
  const auto before = Cards("S");
  const std::string original = FileBytes("S.DAT");
  const auto snapshot = Snapshot();
  int stops = 0;
  for (platform::FileOp op : {platform::FileOp::Write, platform::FileOp::Open, platform::FileOp::Commit}) {
    // How many operations of the kind a whole run does.
    platform::FileFaults::Clear();
    Restore();
    const int total = platform::FileFaults::Done(op);
    for (int n = 1; n <= total; ++n) {
      SCOPED_TRACE(testing::Message() << "operation " << static_cast<int>(op) << " #" << n << " of " << total);
      PutBack(snapshot);  // every try starts from the same set
      if (!InterruptedRun(op, n)) continue;  // a failure the run can go round
      ++stops;
      // The data as they were are complete under one of the two names.
      EXPECT_TRUE(FileBytes("S.DAT") == original || FileBytes("S.BAK") == original);
      restore::RestoreResult again = Restore();
      ASSERT_EQ(again.outcome, restore::RestoreOutcome::Done) << again.problem;
      ASSERT_TRUE(Cards("S") == before);
      EXPECT_TRUE(FileBytes("S.BAK") == original);
    }
  }
  EXPECT_GT(stops, 30);  // the faults did reach the run at many points
}

TEST_F(RebuildTest, TheBackupOfAnUnfinishedRunIsNeverReplaced) {
  MakeSet();
  const std::string original = FileBytes("S.DAT");
  const auto snapshot = Snapshot();
  // A run stopped after the backup name was given ...
  int n = 1;
  for (;; ++n) {
    PutBack(snapshot);
    if (InterruptedRun(platform::FileOp::Write, n) && ReadSetLog("S").Header.RestorePhase == 2) break;
    ASSERT_LT(n, 500);
  }
  // ... and the runs after it, stopped anywhere, keep that .BAK.
  int stops = 0;
  for (int k = 1; k < 200; k += 7) {
    const bool stopped = InterruptedRun(platform::FileOp::Write, k);
    EXPECT_TRUE(FileBytes("S.BAK") == original) << "stop at " << k;
    if (!stopped) break;  // this run finished the restore
    ++stops;
  }
  EXPECT_GT(stops, 3);
  EXPECT_FALSE(SetLogPresent("S"));
  // Finished: a later run starts afresh, as a first one.
  EXPECT_FALSE(Restore().earlierBackupKept);
}

// A card whose third chunk is gone: the rebuild keeps its chunks 1 and 2
// and drops those after the gap (read after it, they would make a card of
// lines that never followed one another).
TEST_F(RebuildTest, ChunksAfterAGapAreNotKept) {
  ASSERT_EQ(OpenCardSetFiles("S"), CardSetOpenResult::Created);
  Card c;
  c.Title = "Akte";
  for (int l = 1; l <= 15; ++l) c.Lines[static_cast<std::size_t>(l)] = std::string(68, static_cast<char>('a' + l));
  WriteCard(g_cards.Store, c, c.Title, false);
  CloseCardSetFiles();
  ResetCardState();
  std::string dat = FileBytes("S.DAT");
  ASSERT_EQ(dat.size(), 6u * ChunkRecordLength);  // the header and five chunks of three lines
  dat[3 * ChunkRecordLength] = 0;                  // chunk 3: no key any more
  PutBytes("S.DAT", dat);
  restore::RestoreResult r = Restore();
  EXPECT_EQ(r.outcome, restore::RestoreOutcome::Done) << r.problem;
  EXPECT_EQ(r.recordsKept, 2);
  EXPECT_EQ(r.recordsDropped, 2);
  const auto cards = Cards("S");
  ASSERT_EQ(cards.count("Akte"), 1u);
  std::string lines;
  for (int l = 1; l <= CardLineCount; ++l) lines += (l <= 6 ? c.Lines[static_cast<std::size_t>(l)] : "") + "|";
  EXPECT_EQ(cards.at("Akte"), lines);
}

TEST_F(RebuildTest, TheChangesKarteiNotedAreMadeAgain) {
  MakeSet();
  // kartei at work with FlushAfterWrite on: its notes reach the disk before
  // the changes, and it ends before the index pages do.
  ASSERT_EQ(OpenCardSetFiles("S"), CardSetOpenResult::Opened);
  StartSetLog(true);
  Card c;
  c.Title = "Neuer Titel";
  c.Lines[1] = "neuer Text";
  WriteCard(g_cards.Store, c, c.Title, false);
  MarkTitle(c.Title);
  DeleteCard(g_cards.Store, "Karte 1", false);
  UnmarkTitle("Karte 1");
  WriteSetLogNotes(true);
  ResetCardState();
  ResetStorageEngine();
  ASSERT_TRUE(SetLogPresent("S"));

  ExpectRetitledCardStored(Restore());
}

// The marker an older version left beside the set: its card in flight.
TEST_F(RebuildTest, TheCardInTheMarkerOfTheOlderVersionIsStored) {
  MakeSet();
  std::string marker(13877, '\0');
  marker.replace(0, 4, "ZMOP");
  marker[4] = 'K';
  marker[6] = 1;  // a card in flight
  marker[7] = 1;  // to be marked
  const auto text = [&marker](std::size_t at, const std::string& t) {
    marker[at] = static_cast<char>(t.size());
    marker.replace(at + 1, t.size(), t);
  };
  text(8, "Neuer Titel");
  text(77, "Karte 1");  // the old title of a retitled card
  text(146, "neuer Text");
  PutBytes("S.OPN", marker);
  ExpectRetitledCardStored(Restore());
}

TEST_F(RebuildTest, AMissingOrLockedSetIsLeftAlone) {
  EXPECT_EQ(Restore().outcome, restore::RestoreOutcome::Missing);
  MakeSet();
  const std::string dat = FileBytes("S.DAT");
  platform::FileLock other;
  ASSERT_EQ(other.Acquire("S.DAT"), platform::LockResult::Locked);
  EXPECT_EQ(Restore().outcome, restore::RestoreOutcome::Locked);
  EXPECT_TRUE(FileBytes("S.DAT") == dat);
  EXPECT_FALSE(std::filesystem::exists("S.BAK"));
}

TEST_F(RebuildTest, AnInfOfTheWrongSizeIsMended) {
  MakeSet();
  PutBytes("S.INF", "");
  Restore();
  EXPECT_EQ(FileBytes("S.INF").size(), 81u);
}

}  // namespace
