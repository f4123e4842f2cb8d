#include "restore/set_check.h"

#include <cstring>
#include <functional>
#include <vector>
#include <fstream>
#include <filesystem>
#include <string>

#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/card_test_support.h"
#include "cards/keyed_file.h"
#include "cards/marks.h"
#include "cards/set_log.h"
#include "platform/boot_id.h"
#include "platform/cp437.h"
#include "storage/little_endian.h"

namespace {

class SetCheckTest : public CardTest {
 protected:
  // A set with five cards, one of them in three chunks, and the records of a
  // deleted card on the free chain.
  void MakeSet() {
    CreateCardStore(store_, "T.DAT", "T.ZKX");
    for (const char* title : {"Anna", "Bernd", "Clara", "Dora", "Emil"}) {
      Card card;
      card.Title = title;
      // A line takes a length byte and its text, here 61 bytes, so four lines (244) fit into a
      // text of at most 250 bytes and a fifth does not: Dora's nine lines split 4 + 4 + 1.
      for (int i = 1; i <= (std::string(title) == "Dora" ? 9 : 2); ++i) card.Lines[i] = std::string(60, 'a' + i);
      WriteCard(store_, card, title, false);
    }
    DeleteCard(store_, "Clara", false);
    CloseCardStore(store_);
  }

  static std::string Bytes(const std::string& name) { return platform::ReadFileBytes(name); }
  static void Put(const std::string& name, const std::string& bytes) { platform::WriteFileBytes(name, bytes); }
  // Patches in place without a bounds check: offset + 4 must lie inside the string. The string is
  // never resized here, so pointers into it stay valid across calls.
  static void PutI32At(std::string& bytes, std::size_t offset, std::int32_t v) {
    StoreI32(reinterpret_cast<unsigned char*>(bytes.data()) + offset, v);
  }

  CardStore store_;
};

TEST_F(SetCheckTest, AHealthySetWithFreeRecordsIsSoundAtBothDepths) {
  MakeSet();
  for (auto depth : {restore::CheckDepth::Quick, restore::CheckDepth::Full}) {
    restore::SetCheckResult r = restore::CheckCardSet("T", depth);
    EXPECT_TRUE(r.sound) << r.problem;
    EXPECT_TRUE(r.marksSound);
    EXPECT_EQ(r.cards, 4);
    EXPECT_GT(r.freeRecords, 0);
  }
  EXPECT_EQ(restore::CheckCardSet("T").chunks, 6);
  EXPECT_TRUE(restore::CheckCardSet("T", restore::CheckDepth::Headers).sound);
}

TEST_F(SetCheckTest, AnEmptySetIsSound) {
  CreateCardStore(store_, "T.DAT", "T.ZKX");
  CloseCardStore(store_);
  restore::SetCheckResult r = restore::CheckCardSet("T");
  EXPECT_TRUE(r.sound) << r.problem;
  EXPECT_EQ(r.cards, 0);
}

struct Damage {
  const char* what;
  std::function<void()> apply;
  bool quickFinds;     // the check at every open sees it too
  const char* inText;  // part of the problem text
  bool headersFind;    // the check of the headers and the first card too
};

TEST_F(SetCheckTest, DamageIsFoundAndNamed) {
  const auto chunkRecordOf = [this](const std::string& key) {
    OpenCardStore(store_, "T.DAT", "T.ZKX");
    std::string k = key;
    std::int32_t ref = 0;
    IndexFind(store_.ChunkIndex, ref, k);
    CloseCardStore(store_);
    return ref;
  };
  const std::vector<Damage> damages = {
      {"free count off", [] {
         std::string dat = Bytes("T.DAT");
         PutI32At(dat, 4, LoadI32(reinterpret_cast<const unsigned char*>(dat.data()) + 4) + 1);
         Put("T.DAT", dat);
       }, true, "freien", false},
      {"a live record on the free chain (a stale header after a kill)", [&] {
         std::int32_t r = chunkRecordOf("Anna  1");
         std::string dat = Bytes("T.DAT");
         const auto* d = reinterpret_cast<const unsigned char*>(dat.data());
         PutI32At(dat, static_cast<std::size_t>(r) * 328, LoadI32(d));
         PutI32At(dat, 0, r);
         PutI32At(dat, 4, LoadI32(d + 4) + 1);
         Put("T.DAT", dat);
       }, true, "freien Satz", true},
      {"a record that holds another key", [&] {
         std::int32_t r = chunkRecordOf("Bernd  1");
         std::string dat = Bytes("T.DAT");
         dat[static_cast<std::size_t>(r) * 328 + 1] = 'X';
         Put("T.DAT", dat);
       }, false, "anderen", false},
      {"a chunk the indexes lost", [] {
         ChunkRecord rec;
         rec.Start("Zora  1");
         rec.TextLength = 4;
         rec.Text[0] = 3;
         std::memcpy(rec.Text + 1, "abc", 3);
         std::string dat = Bytes("T.DAT");
         dat.append(reinterpret_cast<const char*>(&rec), sizeof rec);
         Put("T.DAT", dat);
       }, false, "kein Index", false},
      {"a title without its first chunk", [this] {
         OpenCardStore(store_, "T.DAT", "T.ZKX");
         std::string t = "Olaf";
         IndexInsert(store_.TitleIndex, 0, t);
         CloseCardStore(store_);
       }, false, "Teil 1", false},
      {"parts of a card without the card", [this] {
         OpenCardStore(store_, "T.DAT", "T.ZKX");
         ChunkRecord rec;
         rec.Start("Paul  2");
         rec.TextLength = 2;
         rec.Text[0] = 1;
         rec.Text[1] = ' ';
         std::string key = "Paul  2";
         KeyedAdd(store_, key, &rec);
         CloseCardStore(store_);
       }, false, "ohne Karte", false},
      {"a title index whose root is lost", [] {
         std::string crp = Bytes("T.CRP");
         PutI32At(crp, 8, 0);
         PutI32At(crp, 0, -1);
         PutI32At(crp, 4, 0);
         Put("T.CRP", crp);
       }, true, "Karte", true},
      {"a chunk index page cut short", [] {
         std::string zkx = Bytes("T.ZKX");
         zkx[1605] = 25;  // item count of page 1
         Put("T.ZKX", zkx);
       }, true, "Einträgen", true},
      {"a title index page that loops", [] {
         std::string crp = Bytes("T.CRP");
         const auto root = LoadI32(reinterpret_cast<const unsigned char*>(crp.data()) + 8);
         crp.append(crp.substr(static_cast<std::size_t>(root) * 1545, 1545));
         Put("T.CRP", crp);
         PutI32At(crp, 8, static_cast<std::int32_t>(crp.size() / 1545 - 1));
         // The copy's left child is a leaf of its own: make it point back at itself.
         PutI32At(crp, crp.size() - 1545 + 1, static_cast<std::int32_t>(crp.size() / 1545 - 1));
         Put("T.CRP", crp);
       }, true, "", false},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    for (const char* ext : {".DAT", ".ZKX", ".CRP", ".TAG"}) std::filesystem::remove(std::string("T") + ext);
    MakeSet();
    d.apply();
    restore::SetCheckResult full = restore::CheckCardSet("T", restore::CheckDepth::Full);
    EXPECT_FALSE(full.sound);
    EXPECT_NE(full.problem.find(cp437::FromUtf8(d.inText)), std::string::npos) << full.problem;
    EXPECT_EQ(restore::CheckCardSet("T", restore::CheckDepth::Quick).sound, !d.quickFinds);
    EXPECT_EQ(restore::CheckCardSet("T", restore::CheckDepth::Headers).sound, !d.headersFind);
  }
}

TEST_F(SetCheckTest, AnUnfinishedWriteBeforeAKillIsFound) {
  // The card goes into a record taken from the free chain; the process dies
  // before the set is written back: the header on disk still calls the record
  // free, or the index never learnt of it.
  MakeSet();
  OpenCardStore(store_, "T.DAT", "T.ZKX");
  Card card;
  card.Title = "Neu";
  card.Lines[1] = "Text";
  WriteCard(store_, card, card.Title, false);
  ResetStorageEngine();  // the cache is dropped unwritten: a kill
  ResetCardState();
  // Only the raw handles are closed. CloseCardStore would be an orderly end, not a kill.
  platform::CloseFile(store_.Data.File);
  platform::CloseFile(store_.ChunkIndex.File);
  platform::CloseFile(store_.TitleIndex.File);
  EXPECT_FALSE(restore::CheckCardSet("T").sound);
}

TEST_F(SetCheckTest, DamagedMarksAreReportedApartFromTheCards) {
  MakeSet();
  // One page of sevens is a header whose root reads 0x07070707, far beyond the end of the file.
  Put("T.TAG", std::string(1545, '\x07'));
  restore::SetCheckResult r = restore::CheckCardSet("T");
  EXPECT_TRUE(r.sound) << r.problem;
  EXPECT_FALSE(r.marksSound);
  EXPECT_NE(r.marksProblem.find("T.TAG"), std::string::npos);
}

TEST_F(SetCheckTest, WellFormedChunksAreTellableFromFreedRecords) {
  ChunkRecord rec;
  rec.Start("Karte  1");
  rec.TextLength = 5;
  // The literal is split because "\x02ab" would be read as one long hex escape. The lines take 3 +
  // 2 bytes, just the text length of 5.
  std::memcpy(rec.Text, "\x02" "ab\x01 ", 5);
  EXPECT_TRUE(restore::IsWellFormedChunk(reinterpret_cast<const unsigned char*>(&rec)));
  // A freed record: a chain link in bytes 0-3, zeros after it.  Even a link
  // whose bytes read as a printable key is no chunk.
  unsigned char freed[328] = {};
  // Stored as the bytes 39 30 20 00: a key length of 57 and a first character '0'. The looser
  // LooksLikeChunkRecord accepts that; the strict form must not.
  StoreI32(freed, 0x00203039);
  EXPECT_FALSE(restore::IsWellFormedChunk(freed));
  rec.TextLength = 6;  // the lines do not fill the text
  EXPECT_FALSE(restore::IsWellFormedChunk(reinterpret_cast<const unsigned char*>(&rec)));
}

}  // namespace

namespace {

// kartei's way with a set "K" of three cards, one marked: opened, counted,
// its log begun; what each case does to it then; the check before the next
// open.
class LoggedCheckTest : public CardTest {
 protected:
  void Open(bool flush) {
    ASSERT_NE(OpenCardSetFiles("K"), CardSetOpenResult::OpenFailed);
    StartSetLog(flush);
    CountCards();
    CountMarks();
    g_cards.CountsKnown = true;
    KeepCountsInSetLog();
  }
  void Store(const std::string& title) {
    Card c;
    c.Title = title;
    c.Lines[1] = "Text";
    WriteCard(g_cards.Store, c, title, true);
  }
  void MakeSet() {
    Open(true);
    for (const char* t : {"Anna", "Berta", "Carl"}) Store(t);
    MarkTitle("Berta");
    CloseCardSetFiles();
    ResetCardState();
  }
  // The program is gone without closing the set: nothing unwritten reaches
  // the files.
  static void Kill() {
    ResetCardState();
    ResetStorageEngine();
  }
  static restore::SetCheckResult Check() { return restore::CheckCardSetAsLogged("K", ReadSetLog("K")); }
};

TEST_F(LoggedCheckTest, TheCountsComeFromTheFilesAsTheyWereLeftOrFromTheQuickCheck) {
  struct Case {
    const char* what;
    std::function<void()> after;  // after the set was made and closed
    bool countsTaken;
    std::int32_t cards, marks;  // the counts then
    bool sound = true;          // else the full check found the change cut short
  };
  const std::vector<Case> cases = {
      {"closed cleanly", [] {}, true, 3, 1},
      {"closed cleanly, then a file written by another program (the quick check counts)",
       [] { std::ofstream("K.DAT", std::ios::app) << std::string(328, '\0'); }, true, 3, 1},
      {"killed while waiting for a key, notes first",
       [this] {
         Open(true);
         Store("Dora");
         ASSERT_TRUE(CommitCardFileSet(true));
         Kill();
       },
       true, 4, 1},
      {"killed inside a command, notes first",
       [this] {
         Open(true);
         Store("Dora");
         WriteSetLogNotes(true);
         Kill();
       },
       false, 0, 0, false},
      {"killed while waiting for a key, changes held back",
       [this] {
         Open(false);
         Store("Dora");
         CommitCardFileSet(false);
         Kill();
       },
       true, 4, 1},
      {"the same, and the machine started anew since (a power cut)",
       [this] {
         Open(false);
         Store("Dora");
         CommitCardFileSet(false);
         Kill();
         platform::PretendBootIdForTesting("another start");
       },
       false, 0, 0},
      {"killed inside a command, changes held back",
       [this] {
         Open(false);
         Store("Dora");
         CommitCardFileSet(false);
         Store("Emil");  // its record is written, its note not yet
         Kill();
       },
       false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* ext : {".DAT", ".ZKX", ".CRP", ".TAG", ".INF", ".OPN"}) std::filesystem::remove(std::string("K") + ext);
    MakeSet();
    c.after();
    const restore::SetCheckResult r = Check();
    platform::PretendBootIdForTesting("");
    EXPECT_EQ(r.sound, c.sound) << r.problem;
    ASSERT_EQ(r.keptCounts.has_value(), c.countsTaken);
    if (!c.countsTaken) continue;
    EXPECT_EQ(r.keptCounts->Cards, c.cards);
    EXPECT_EQ(r.keptCounts->Marks, c.marks);
  }
}

TEST_F(LoggedCheckTest, ADataHeaderOtherThanTheCheckpointsGetsTheFullCheck) {
  MakeSet();
  Open(true);
  Kill();
  ASSERT_TRUE(Check().keptCounts);
  // One more free record than the chain holds, in the header alone.
  std::string dat = platform::ReadFileBytes("K.DAT");
  StoreI32(reinterpret_cast<unsigned char*>(dat.data()) + 4, 1);
  platform::WriteFileBytes("K.DAT", dat);
  const restore::SetCheckResult r = Check();
  EXPECT_FALSE(r.keptCounts);
  EXPECT_FALSE(r.sound);
  EXPECT_NE(r.problem.find(cp437::FromUtf8("freien")), std::string::npos) << r.problem;
}

}  // namespace
