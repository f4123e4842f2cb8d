/*
 * Tests the storage steps of a card file set on real files: each case opens a set, changes cards
 * or marks, closes it, and compares the bytes on disk with what is expected. Between a close and
 * the next open the cases call ResetCardState, so the second open has to get its state from the
 * files and not from g_cards. Some cases replace, cut or remove files while the set is closed,
 * which is how damage, partial sets and stale counts are produced. Cases that must end in a halt
 * run in a child process, and the files it leaves are examined afterwards.
 */
#include "cards/card_file_set.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <vector>

#include "cards/card_state.h"
#include "cards/card_test_support.h"
#include "cards/marks.h"
#include "platform/cp437.h"
#include "platform/halt.h"

namespace {

// Collects each footer text the storage code shows, so a test can compare both the wording and the
// order of the messages.
class CardFileSetTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    // The hook captures the fixture, so it must not be called once the test object is gone.
    g_cards.ShowFooter = [this](std::string_view text) { footers_.emplace_back(text); };
  }
  // Stores a card under its own title in the open set. The ASSERT leaves only this helper when it
  // fails; the calling test runs on.
  void WriteTitled(const std::string& title) {
    Card c;
    c.Title = title;
    c.Lines[1] = "Text";
    WriteCard(g_cards.Store, c, title, true);
    ASSERT_TRUE(StoreOk);
  }
  std::vector<std::string> footers_;
};

TEST(CardFileInfoTest, PackedByteForByte) {
  unsigned char out[81];
  // Filled with 0xAA first, so a byte that packing leaves unwritten shows up in the comparison
  // instead of passing as zero.
  std::memset(out, 0xAA, sizeof out);
  PackCardFileInfo({"ADRESSE", true}, out);
  // One length byte, 79 bytes of name field and the flag at offset 80 make 81. ADRESSE takes 7 of
  // the 79, which leaves 72 zeros. The literal is split because the A would otherwise be read as
  // part of the hex escape.
  std::string expected = "\x07" "ADRESSE" + std::string(72, '\0') + "\x01";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 81), expected);

  PackCardFileInfo({}, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 81), std::string(81, '\0'));

  // A length byte past 79 is capped; any non-zero flag means in use.
  unsigned char in[81];
  std::memset(in, 'x', sizeof in);
  in[0] = 200;
  in[80] = 7;
  CardFileInfo info = UnpackCardFileInfo(in);
  EXPECT_EQ(info.FormName, std::string(79, 'x'));
  EXPECT_TRUE(info.FormInUse);
}

TEST(CardFileInfoTest, CountsKeptInTheEndOfTheNameField) {
  // The counts take bytes 58-79 when the name leaves them free; a longer
  // name keeps them out and is written whole.
  struct Case {
    std::size_t nameLength;
    bool kept;
  };
  // A name of 57 characters ends at byte 57, just before the counts; one of 58 reaches byte 58 and
  // pushes them out. 0 and 79 are the ends of the allowed range.
  for (const Case& c : {Case{0, true}, Case{57, true}, Case{58, false}, Case{79, false}}) {
    SCOPED_TRACE(c.nameLength);
    CardFileInfo info{std::string(c.nameLength, 'N'), true, KeptCounts{1000001, 7, 0x0102030405060708ull}};
    unsigned char out[81];
    PackCardFileInfo(info, out);
    const std::string bytes(reinterpret_cast<char*>(out), 81);
    EXPECT_EQ(bytes.substr(1, c.nameLength), std::string(c.nameLength, 'N'));
    EXPECT_EQ(out[80], 1);
    CardFileInfo back = UnpackCardFileInfo(out);
    EXPECT_EQ(back.FormName, info.FormName);
    EXPECT_EQ(back.Counts.has_value(), c.kept);
    if (!c.kept) continue;
    EXPECT_EQ(*back.Counts, *info.Counts);
    // The numbers are stored low byte first: 1000001 is 0x000F4241, so 41 42 0F 00, then 7 in four
    // bytes and the fingerprint in eight. With the two letters in front that is 18 bytes, 58 to
    // 75. The explicit length keeps the zeros inside the literal.
    EXPECT_EQ(bytes.substr(58, 18), std::string("ZC\x41\x42\x0F\x00\x07\x00\x00\x00\x08\x07\x06\x05\x04\x03\x02\x01", 18));
    // Any byte of them changed: not taken.
    for (int at = 58; at < 80; ++at) {
      unsigned char bent[81];
      std::memcpy(bent, out, 81);
      // Flipping one bit guarantees a changed byte whatever it held. The loop runs on through 76
      // to 79, past the 18 bytes compared above, so those four must be covered by the check too.
      bent[at] ^= 0x10;
      EXPECT_FALSE(UnpackCardFileInfo(bent).Counts) << at;
    }
  }
}

TEST_F(CardFileSetTest, NewSetHasHeaderOnlyFilesAndAnInfOnClose) {
  EXPECT_EQ(CardSetFilesState("NEU"), CardSetFiles::None);
  ASSERT_EQ(OpenCardSetFiles("NEU"), CardSetOpenResult::Created);
  EXPECT_EQ(footers_, (std::vector<std::string>{"Einlesen der Karteikarten..."}));
  EXPECT_EQ(CardSetFilesState("NEU"), CardSetFiles::Complete);
  CountCards();
  CountMarks();
  EXPECT_EQ(CardCount, 0);
  EXPECT_EQ(MarkedCount, 0);
  CloseCardSetFiles();
  EXPECT_EQ(footers_.back(), "Die Datenbank wird geschlossen...");

  // An empty store file is one header record as long as its data records or pages: 328 bytes for a
  // card record, 1605 for a page of the .ZKX, 1545 for one of the .CRP or .TAG.
  EXPECT_EQ(FileBytes("NEU.DAT").size(), 328u);
  EXPECT_EQ(FileBytes("NEU.ZKX").size(), 1605u);
  EXPECT_EQ(FileBytes("NEU.CRP").size(), 1545u);
  EXPECT_EQ(FileBytes("NEU.TAG").size(), 1545u);
  // A clean close also puts the counts into the end of the name field, so the form fields are
  // compared through InfFields and not as raw bytes.
  EXPECT_EQ(InfFields(FileBytes("NEU.INF")), std::string(81, '\0'));
  // The header of the data file: no free records, record length 328.
  std::string header = FileBytes("NEU.DAT").substr(0, 14);
  // Read low byte first, the record length 48 01 is 0x0148, which is 328. The first free record is
  // -1, the end of an empty chain, and the number of free records is 0.
  EXPECT_EQ(header, std::string("\xFF\xFF\xFF\xFF\0\0\0\0\0\0\0\0\x48\x01", 14));
}

TEST_F(CardFileSetTest, InfIsReadAtOpenAndWrittenAtClose) {
  ASSERT_EQ(OpenCardSetFiles("ADR"), CardSetOpenResult::Created);
  CloseCardSetFiles();
  // 1 + 5 + 74 + 1 gives the 81 bytes an .INF must have to be read at all. The z bytes behind the
  // name are leftovers that must not reach FormName, and the close below replaces them with zeros.
  PutBytes("ADR.INF", "\x05" "BRIEF" + std::string(74, 'z') + "\x01");
  ResetCardState();
  ASSERT_EQ(OpenCardSetFiles("ADR"), CardSetOpenResult::Opened);
  EXPECT_EQ(g_cards.Info.FormName, "BRIEF");
  EXPECT_TRUE(g_cards.Info.FormInUse);
  g_cards.Info.FormInUse = false;
  CloseCardSetFiles();
  EXPECT_EQ(InfFields(FileBytes("ADR.INF")), "\x05" "BRIEF" + std::string(75, '\0'));
}

TEST_F(CardFileSetTest, PartialSetIsRefusedAndLeftAlone) {
  ASSERT_EQ(OpenCardSetFiles("TEIL"), CardSetOpenResult::Created);
  WriteTitled("Wichtig");
  CloseCardSetFiles();
  const std::string dat = FileBytes("TEIL.DAT");
  ASSERT_EQ(dat.size(), 2u * 328);
  const std::string tag = FileBytes("TEIL.TAG");
  const std::string inf = FileBytes("TEIL.INF");

  // Each round takes away one file and puts it back at the end, so the second round again lacks
  // exactly one.
  for (const char* missing : {"TEIL.ZKX", "TEIL.CRP"}) {
    std::string keep = FileBytes(missing);
    std::filesystem::remove(missing);
    ResetCardState();
    EXPECT_EQ(CardSetFilesState("TEIL"), CardSetFiles::Partial);
    EXPECT_EQ(OpenCardSetFiles("TEIL"), CardSetOpenResult::Partial);
    EXPECT_FALSE(g_cards.SetOpen);
    EXPECT_EQ(FileBytes("TEIL.DAT"), dat);
    EXPECT_FALSE(std::filesystem::exists(missing));
    CloseCardSetFiles();  // nothing open: nothing written
    EXPECT_EQ(FileBytes("TEIL.TAG"), tag);
    EXPECT_EQ(FileBytes("TEIL.INF"), inf);
    PutBytes(missing, keep);
  }
  ResetCardState();
  ASSERT_EQ(OpenCardSetFiles("TEIL"), CardSetOpenResult::Opened);
  CountCards();
  EXPECT_EQ(CardCount, 1);
}

// The .DAT and .ZKX are still there and only the .CRP is gone, so a failed open has to close again
// whatever it had opened before it gave up.
TEST_F(CardFileSetTest, StoreOpenFailsWithoutLeavingFilesOpen) {
  ASSERT_EQ(OpenCardSetFiles("X"), CardSetOpenResult::Created);
  CloseCardSetFiles();
  ResetCardState();
  std::filesystem::remove("X.CRP");
  CardStore store;
  OpenCardStore(store, "X.DAT", "X.ZKX");
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(StoreError, 2);
  EXPECT_FALSE(store.Data.File.IsOpen());
  EXPECT_FALSE(store.ChunkIndex.File.IsOpen());
}

TEST_F(CardFileSetTest, MarksAndCounters) {
  ASSERT_EQ(OpenCardSetFiles("M"), CardSetOpenResult::Created);
  for (const char* t : {"A", "B", "C"}) WriteTitled(t);
  EXPECT_EQ(CardCount, 3);

  Card a;
  a.Title = "A";
  StoreOk = false;  // the mark operations leave StoreOk alone
  MarkCard(a);
  EXPECT_FALSE(StoreOk);
  StoreOk = true;
  EXPECT_EQ(a.Mark, "*");
  EXPECT_EQ(MarkedCount, 1);
  MarkCard(a);  // already marked: nothing changes
  EXPECT_EQ(MarkedCount, 1);
  EXPECT_TRUE(IsTitleMarked("A"));
  EXPECT_FALSE(IsTitleMarked("B"));

  Card b;
  b.Title = "B";
  UnmarkCard(b);  // not marked: nothing changes
  EXPECT_EQ(MarkedCount, 1);
  MarkTitle("B");
  EXPECT_EQ(MarkedCount, 2);

  // No disk space: the hook refuses and nothing is marked.
  std::vector<int> asked;
  g_cards.EnoughDiskSpace = [&](std::uint16_t kb) {
    asked.push_back(kb);
    return false;
  };
  MarkTitle("C");
  // The hook was asked once, for 10. The later request for B must not add a second entry, because
  // a title already marked returns before the space check.
  EXPECT_EQ(asked, (std::vector<int>{10}));
  EXPECT_FALSE(IsTitleMarked("C"));
  MarkTitle("B");  // marked already: no room needed, no warning
  EXPECT_EQ(asked, (std::vector<int>{10}));
  EXPECT_EQ(MarkedCount, 2);
  // The hook refers to the local vector, so it is taken out before that goes out of scope; the
  // marks and deletions below also need it not to refuse.
  g_cards.EnoughDiskSpace = nullptr;

  std::string found;
  Card read;
  read.Title = "B";
  ReadCard(g_cards.Store, read, found, true);
  EXPECT_EQ(read.Mark, "*");
  UnmarkTitle("B");
  ReadCard(g_cards.Store, read, found, true);
  EXPECT_EQ(read.Mark, " ");
  EXPECT_EQ(MarkedCount, 1);

  // A mark whose card is deleted by other means still counts at the next open.
  DeleteCard(g_cards.Store, "A", true);
  EXPECT_EQ(CardCount, 2);
  CloseCardSetFiles();
  ResetCardState();
  footers_.clear();
  g_cards.ShowFooter = [this](std::string_view text) { footers_.emplace_back(text); };
  ASSERT_EQ(OpenCardSetFiles("M"), CardSetOpenResult::Opened);
  CountCards();
  CountMarks();
  EXPECT_EQ(CardCount, 2);
  EXPECT_EQ(MarkedCount, 1);
  EXPECT_EQ(footers_, (std::vector<std::string>{"Einlesen der Karteikarten...", "Analysiere Karteikarten...",
                                                "Analysiere Markierungen..."}));
  Card gone;
  gone.Title = "A";
  ReadCard(g_cards.Store, gone, found, true);
  EXPECT_FALSE(StoreOk);
  // Counting leaves the cursors unpositioned: stepping starts at the first.
  std::int32_t ref = 0;
  std::string key;
  IndexNext(g_cards.MarkIndex, ref, key);
  // B was unmarked and C was refused, so A is the one key left, although its card is deleted.
  EXPECT_EQ(key, "A");
}

TEST_F(CardFileSetTest, InfOfTheWrongSizeCountsAsMissingAndIsWrittenAnew) {
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Created);
  WriteTitled("Karte");
  CloseCardSetFiles();
  const std::string dat = FileBytes("R.DAT");
  // Sizes 0, 4 and 82. The last has a valid name in front and is just one byte too long, so the
  // size alone must decide.
  for (const std::string& inf : {std::string(), std::string("kurz"), "\x05" "BRIEF" + std::string(76, '\0')}) {
    SCOPED_TRACE(inf.size());
    PutBytes("R.INF", inf);
    ResetCardState();
    ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Opened);
    EXPECT_TRUE(LastSideFileRepairs().infoReset);
    EXPECT_EQ(g_cards.Info.FormName, "");
    EXPECT_FALSE(g_cards.Info.FormInUse);
    CloseCardSetFiles();
    EXPECT_EQ(InfFields(FileBytes("R.INF")), std::string(81, '\0'));
    EXPECT_EQ(FileBytes("R.DAT"), dat);
  }
  // A sound one is read and nothing is reported.
  ResetCardState();
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Opened);
  EXPECT_FALSE(LastSideFileRepairs().infoReset);
  CloseCardSetFiles();
}

TEST_F(CardFileSetTest, DamagedMarkIndexIsSetAsideAndAnEmptyOneMade) {
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Created);
  for (const char* t : {"Anna", "Berta", "Clara"}) WriteTitled(t);
  MarkTitle("Anna");
  MarkTitle("Clara");
  CloseCardSetFiles();
  const std::string sound = FileBytes("R.TAG");
  ASSERT_EQ(sound.size(), 2u * 1545);  // header and the root page
  const std::string store[] = {FileBytes("R.DAT"), FileBytes("R.ZKX"), FileBytes("R.CRP")};
  // A .TAG page begins with an item count byte and a four-byte child reference, so the first item
  // is at offset 5. In an item, eight bytes of references come before the key's length byte, hence
  // + 8 for the length and + 9 for the first character.
  constexpr std::size_t kPage = 1545, kItem1 = 1545 + 5;
  // Overwrites bytes in a copy of the sound file without changing its size, so each such case
  // differs from it in one place.
  auto with = [&](std::size_t at, std::string bytes) {
    std::string s = sound;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    // The file has two records, the header 0 and the root page 1. So root 9 and free record 7 lie
    // outside it, and child 1 is the root itself. The length 45 06 is 0x0645, 1605, the page size
    // of the .ZKX. A page holds 20 items, so 21 is one too many; key length 0x50 is 80. Z turns
    // Anna into Znna, which sorts after Berta.
    std::string tag;
  } cases[] = {
      {"empty file", ""},
      {"cut inside the header", sound.substr(0, 10)},
      {"page length of another index", with(12, std::string("\x45\x06", 2))},
      {"root outside the file", with(8, std::string("\x09\0\0\0", 4))},
      {"page without items", with(kPage, std::string(1, '\0'))},
      {"page with 21 items", with(kPage, std::string(1, '\x15'))},
      {"key longer than 68", with(kItem1 + 8, std::string(1, '\x50'))},
      {"keys out of order", with(kItem1 + 9, "Z")},
      {"child pointing at its own page", with(kPage + 1, std::string("\x01\0\0\0", 4))},
      {"free chain leaving the file", with(0, std::string("\x07\0\0\0\x01\0\0\0", 8))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutBytes("R.TAG", c.tag);
    // Frees the first backup name, so each case gets R.TG1 again. The one from the last case stays
    // and makes R.TG2 the next free name further down.
    std::remove("R.TG1");
    ResetCardState();
    ResetStorageEngine();
    ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Opened);
    EXPECT_EQ(LastSideFileRepairs().marksSetAside, "R.TG1");
    CountCards();
    CountMarks();
    EXPECT_EQ(CardCount, 3);
    EXPECT_EQ(MarkedCount, 0);
    MarkTitle("Berta");  // the new mark index works
    CountMarks();
    EXPECT_EQ(MarkedCount, 1);
    CloseCardSetFiles();
    EXPECT_EQ(FileBytes("R.TG1"), c.tag);
    EXPECT_EQ(FileBytes("R.DAT"), store[0]);
    EXPECT_EQ(FileBytes("R.ZKX"), store[1]);
    EXPECT_EQ(FileBytes("R.CRP"), store[2]);
  }

  // A sound mark index stays; a second damaged one gets the next free name.
  PutBytes("R.TAG", sound);
  ResetCardState();
  ResetStorageEngine();
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Opened);
  EXPECT_EQ(LastSideFileRepairs().marksSetAside, "");
  CountMarks();
  EXPECT_EQ(MarkedCount, 2);
  CloseCardSetFiles();
  PutBytes("R.TAG", "");
  ResetCardState();
  ResetStorageEngine();
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Opened);
  EXPECT_EQ(LastSideFileRepairs().marksSetAside, "R.TG2");
  CloseCardSetFiles();
  EXPECT_EQ(FileBytes("R.TG1"), cases[std::size(cases) - 1].tag);
}

TEST_F(CardFileSetTest, MarkIndexesTheEngineWroteAreSound) {
  // Several levels of pages, pages freed and taken again: nothing is set aside.
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Created);
  for (int round = 0; round < 3; ++round) {
    // 7919 and 3000 have no common factor, so the 1500 values of i give 1500 different titles in
    // scattered order: 0, 1919, 838 and so on. Adding the round shifts the set by one each time.
    for (int i = 0; i < 1500; ++i) MarkTitle("Titel " + std::to_string((i * 7919 + round) % 3000));
    for (int i = 0; i < 1500; i += 2) UnmarkTitle("Titel " + std::to_string((i * 7919) % 3000));
    CloseCardSetFiles();
    ResetCardState();
    ResetStorageEngine();
    // Opened without marksChecked, so the whole index is walked before the engine gets it.
    ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Opened);
    EXPECT_EQ(LastSideFileRepairs().marksSetAside, "") << "round " << round;
  }
  CountMarks();
  EXPECT_GT(MarkedCount, 1000);
  CloseCardSetFiles();
  const std::string tag = FileBytes("R.TAG");
  EXPECT_GT(tag.size(), 100u * 1545);
  // Bytes 4 to 7 of the header count the free pages. With none free, the soundness check would
  // have had no chain to follow and this test would prove less than it claims.
  EXPECT_NE(tag.substr(4, 4), std::string(4, '\0')) << "no page was free: the free chain went unchecked";
}

TEST_F(CardFileSetTest, TheTemporaryInfIsNeverWrittenThroughALink) {
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Created);
  CloseCardSetFiles();
  const std::string inf = FileBytes("R.INF");
  PutBytes("OPFER", "fremde Daten");
  ASSERT_EQ(::symlink("OPFER", "R.IN$"), 0);
  ResetCardState();
  // The statement runs in a child process, so its halt handler and its changes to g_cards do not
  // reach this one, while the files are shared. Exit code 42 stands for the expected stop; another
  // halt gives 1.
  EXPECT_EXIT(
      {
        platform::SetHaltHandler([](int code) { std::_Exit(code == platform::kExitStopped ? 42 : 1); });
        OpenCardSetFiles("R");
        g_cards.Info.FormName = "ANDERS";
        CloseCardSetFiles();
      },
      ::testing::ExitedWithCode(42), "");
  EXPECT_EQ(FileBytes("OPFER"), "fremde Daten");
  EXPECT_EQ(FileBytes("R.INF"), inf);

  // A file left by a stopped run is no obstacle.
  std::remove("R.IN$");
  PutBytes("R.IN$", "alt");
  ResetCardState();
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Opened);
  g_cards.Info.FormName = "ANDERS";
  CloseCardSetFiles();
  EXPECT_EQ(FileBytes("R.INF").substr(0, 7), "\x06" "ANDERS");
  EXPECT_FALSE(platform::NameTaken("R.IN$"));
}

TEST_F(CardFileSetTest, FailedInfWriteKeepsTheOldInf) {
  ASSERT_EQ(OpenCardSetFiles("R"), CardSetOpenResult::Created);
  g_cards.Info.FormName = "BRIEF";
  CloseCardSetFiles();
  const std::string before = FileBytes("R.INF");
  ASSERT_EQ(before.size(), 81u);
  ResetCardState();
  EXPECT_EXIT(
      {
        platform::SetHaltHandler([](int code) { std::_Exit(code == platform::kExitStopped ? 42 : 1); });
        OpenCardSetFiles("R");
        g_cards.Info.FormName = "ANDERS";
        platform::FileFaults::ShortWrite(1);
        WriteCardFileInfo("R.INF", g_cards.Info);
      },
      ::testing::ExitedWithCode(42), "");
  EXPECT_EQ(FileBytes("R.INF"), before);
  EXPECT_FALSE(platform::FileExists("R.IN$"));
}

}  // namespace

namespace {

class KeptCountsTest : public CardFileSetTest {
 protected:
  // A set of five cards, two of them marked, and a mark whose card is gone:
  // closed cleanly.
  void MakeSet() {
    ASSERT_EQ(OpenCardSetFiles("Z"), CardSetOpenResult::Created);
    // Opening leaves the counters alone, so they are set from the empty set first; the cards and
    // marks that follow then adjust them from 0.
    CountCards();
    CountMarks();
    for (const char* t : {"Anna", "Berta", "Carl", "Dora", "Emil"}) WriteTitled(t);
    Card c;
    c.Title = "Berta";
    MarkCard(c);
    c.Title = "Dora";
    MarkCard(c);
    // Weg never had a card, yet its mark counts. The marks come to Berta, Dora and Weg, 3 in all,
    // since Emil is marked and unmarked again; the cards come to 5 - 1 = 4.
    MarkTitle("Weg");
    DeleteCard(g_cards.Store, "Carl", true);
    c.Title = "Emil";
    MarkCard(c);
    UnmarkCard(c);
    CloseCardSetFiles();
  }
  // The kept counts a fresh program would find, then the set opened again.
  std::optional<KeptCounts> Reopen() {
    // Asked before the open, because the counts hold only while the files are as the close left
    // them and no log lies beside them.
    std::optional<KeptCounts> kept = CountsKeptFor("Z");
    ResetCardState();
    EXPECT_EQ(OpenCardSetFiles("Z"), CardSetOpenResult::Opened);
    return kept;
  }
};

TEST_F(KeptCountsTest, ACleanCloseKeepsWhatARecountFinds) {
  MakeSet();
  std::optional<KeptCounts> kept = Reopen();
  ASSERT_TRUE(kept);
  CountCards();
  CountMarks();
  EXPECT_EQ(CardCount, 4);
  EXPECT_EQ(MarkedCount, 3);
  EXPECT_EQ(kept->Cards, CardCount);
  EXPECT_EQ(kept->Marks, MarkedCount);
  CloseCardSetFiles();
  // Opened and closed again without a change, they still hold.
  EXPECT_TRUE(Reopen());
  CloseCardSetFiles();
}

TEST_F(KeptCountsTest, NotTakenOnceTheFilesChangedOrAfterAnUncleanEnd) {
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a file grew", [] { std::ofstream("Z.TAG", std::ios::app) << 'x'; }},
      {"a file replaced by a copy of the same size",
       [] {
         // The copy has the same bytes and size, so only which file it is and when it was written
         // can give the exchange away.
         std::filesystem::copy_file("Z.DAT", "Z.NEU");
         std::filesystem::rename("Z.NEU", "Z.DAT");
       }},
      {"a log left beside the set", [] { std::ofstream("Z.OPN") << "x"; }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // MakeSet expects a set that does not exist yet. The .OPN belongs in the list because the
    // unclean close at the end of each round keeps the log.
    for (const char* ext : {".DAT", ".ZKX", ".CRP", ".TAG", ".INF", ".OPN"}) std::remove((std::string("Z") + ext).c_str());
    MakeSet();
    change();
    // Reopen also expects the open itself to succeed: stale counts cost a recount, not the set.
    EXPECT_FALSE(Reopen());
    CloseCardSetFiles(false);
  }
}

}  // namespace
