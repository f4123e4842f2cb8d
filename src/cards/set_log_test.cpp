#include "cards/set_log.h"

#include <string>
#include <vector>

#include "cards/card_file_set.h"
#include "cards/card_test_support.h"
#include "cards/marks.h"

namespace {

constexpr std::uint64_t kEpoch = 0x1234567890abcdefull;

SetNote StoreNote(std::uint64_t seq, int lines) {
  SetNote n;
  n.Kind = NoteKind::StoreCard;
  n.Seq = seq;
  n.Title = "Müller & Co";
  for (int i = 0; i < lines; ++i) n.Lines.push_back(std::string(68, static_cast<char>('a' + i % 26)));
  return n;
}

SetNote Note(NoteKind kind, std::uint64_t seq, std::string title = "Titel") {
  SetNote n;
  n.Kind = kind;
  n.Seq = seq;
  n.Title = std::move(title);
  return n;
}

void ExpectSame(const SetNote& a, const SetNote& b) {
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.Seq, b.Seq);
  EXPECT_EQ(a.Title, b.Title);
  EXPECT_EQ(a.Lines, b.Lines);
  EXPECT_EQ(a.Used, b.Used);
  EXPECT_EQ(a.Freed, b.Freed);
}

TEST(SetNoteTest, EveryKindComesBackAsItWasWritten) {
  SetNote records = Note(NoteKind::Records, 7);
  records.Used = {3, 99, 100000};
  records.Freed = {4, 5};
  SetNote claimed = Note(NoteKind::Claimed, 8, "");
  for (int i = 0; i < static_cast<int>(kClaimedRecords); ++i) claimed.Used.push_back(i + 1);
  const SetNote notes[] = {StoreNote(1, 0), StoreNote(2, 199), Note(NoteKind::DeleteCard, 3), Note(NoteKind::Mark, 4),
                           Note(NoteKind::Unmark, 5, std::string(68, 'x')), records, claimed};
  for (const SetNote& n : notes) {
    SCOPED_TRACE(static_cast<int>(n.Kind));
    const std::vector<unsigned char> bytes = PackSetNote(n, kEpoch);
    SetNote back;
    ASSERT_EQ(UnpackSetNote(bytes.data(), bytes.size(), kEpoch, back), bytes.size());
    ExpectSame(back, n);
  }
}

// A note is taken only when it is whole: a power cut that leaves one of its
// sectors as an older note had it there, a cut file, another epoch's note
// all read as none.
TEST(SetNoteTest, ANoteThatIsNotWholeIsNone) {
  const std::vector<unsigned char> bytes = PackSetNote(StoreNote(9, 199), kEpoch);
  SetNote older = StoreNote(9, 199);
  for (std::string& line : older.Lines) line[10] = '*';
  const std::vector<unsigned char> before = PackSetNote(older, kEpoch);
  ASSERT_EQ(before.size(), bytes.size());
  ASSERT_GT(bytes.size(), 20u * 512);
  SetNote back;
  for (std::size_t sector = 0; sector * 512 < bytes.size(); ++sector) {
    std::vector<unsigned char> torn = bytes;
    for (std::size_t i = sector * 512; i < (sector + 1) * 512 && i < torn.size(); ++i) torn[i] = before[i];
    if (torn == bytes) continue;
    EXPECT_EQ(UnpackSetNote(torn.data(), torn.size(), kEpoch, back), 0u) << "sector " << sector;
  }
  EXPECT_EQ(UnpackSetNote(bytes.data(), bytes.size() - 1, kEpoch, back), 0u);
  EXPECT_EQ(UnpackSetNote(bytes.data(), bytes.size(), kEpoch + 1, back), 0u);
}

class SetLogFileTest : public CardTest {
 protected:
  // A log file of the two header copies and the notes, as a program left it.
  static void WriteLog(const SetLogHeader* a, const SetLogHeader* b, const std::vector<SetNote>& notes) {
    std::string bytes(static_cast<std::size_t>(kSetLogNotesAt), '\0');
    if (a != nullptr) PackSetLogHeader(*a, reinterpret_cast<unsigned char*>(bytes.data()));
    if (b != nullptr) PackSetLogHeader(*b, reinterpret_cast<unsigned char*>(bytes.data() + kSetLogHeaderSize));
    for (const SetNote& n : notes) {
      const std::vector<unsigned char> p = PackSetNote(n, kEpoch);
      bytes.append(p.begin(), p.end());
    }
    bytes.resize(bytes.size() + 4096, '\0');  // the room reserved after them
    platform::WriteFileBytes("S.OPN", bytes);
  }
  static SetLogHeader Header(std::uint64_t generation, std::uint64_t checkpoint) {
    SetLogHeader h;
    h.Generation = generation;
    h.Epoch = kEpoch;
    h.Checkpoint = checkpoint;
    h.RecordCount = 40;
    return h;
  }
  static std::vector<std::uint64_t> Seqs(const SetLogContents& c) {
    std::vector<std::uint64_t> out;
    for (const SetNote& n : c.Notes) out.push_back(n.Seq);
    return out;
  }
};

// The notes that count run from the first after the checkpoint to the
// first that is not the next one: a note left from before the checkpoint, a
// torn one or an older one after the end of the new ones ends them.
TEST_F(SetLogFileTest, TheNotesRunFromTheCheckpointToTheFirstThatIsNotTheNext) {
  struct Case {
    std::uint64_t checkpoint;
    std::vector<std::uint64_t> written;
    std::vector<std::uint64_t> counted;
  } cases[] = {
      {3, {4, 5, 6}, {4, 5, 6}},
      {3, {2, 3, 4, 5}, {4, 5}},     // the notes up to the checkpoint are in the set
      {3, {4, 5, 7, 8}, {4, 5}},     // a gap ends them
      {10, {11, 12, 5, 6, 7}, {11, 12}},  // older notes behind the new ones
      {10, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<SetNote> notes;
    for (std::uint64_t s : c.written) notes.push_back(Note(NoteKind::Mark, s));
    const SetLogHeader h = Header(2, c.checkpoint);
    WriteLog(nullptr, &h, notes);
    const SetLogContents log = ReadSetLog("S");
    EXPECT_TRUE(log.Present);
    EXPECT_TRUE(log.HeaderSound);
    EXPECT_EQ(Seqs(log), c.counted) << "checkpoint " << c.checkpoint;
  }
}

TEST_F(SetLogFileTest, TheNewerWholeHeaderCopyCounts) {
  const SetLogHeader older = Header(4, 1), newer = Header(5, 2);
  const std::vector<SetNote> notes = {Note(NoteKind::Mark, 2), Note(NoteKind::Mark, 3)};
  WriteLog(&newer, &older, notes);
  EXPECT_EQ(ReadSetLog("S").Header.Generation, 5u);
  EXPECT_EQ(Seqs(ReadSetLog("S")), std::vector<std::uint64_t>{3});
  // The newer copy torn: the older one counts, with the notes after it.
  WriteLog(nullptr, &older, notes);
  std::string bytes = platform::ReadFileBytes("S.OPN");
  SetLogHeader torn = newer;
  PackSetLogHeader(torn, reinterpret_cast<unsigned char*>(bytes.data()));
  bytes[40] ^= 0x55;
  platform::WriteFileBytes("S.OPN", bytes);
  const SetLogContents log = ReadSetLog("S");
  EXPECT_EQ(log.Header.Generation, 4u);
  EXPECT_EQ(Seqs(log), (std::vector<std::uint64_t>{2, 3}));
  // Neither whole: a log that says only that the program ended inside its
  // work (the set is checked), with no notes to make.
  bytes[512 + 40] ^= 0x55;
  platform::WriteFileBytes("S.OPN", bytes);
  const SetLogContents none = ReadSetLog("S");
  EXPECT_TRUE(none.Present);
  EXPECT_FALSE(none.HeaderSound);
  EXPECT_TRUE(none.Notes.empty());
}

// The open set's changes are noted before they are made (notes first), and
// the notes name each change in full.
TEST_F(SetLogFileTest, EveryChangeToTheOpenSetIsNoted) {
  ASSERT_EQ(OpenCardSetFiles("S"), CardSetOpenResult::Created);
  StartSetLog(true);
  Card c;
  c.Title = "Karte";
  c.Lines[1] = "Zeile eins   ";
  c.Lines[3] = "Zeile drei";
  WriteCard(g_cards.Store, c, c.Title, false);
  WriteCard(g_cards.Store, c, c.Title, false);  // there already: refused, not noted
  MarkTitle("Karte");
  c.Lines[1] = "neu";
  ReplaceCard(g_cards.Store, c, c.Title);
  UnmarkTitle("Karte");
  DeleteCard(g_cards.Store, "Karte", false);
  DeleteCard(g_cards.Store, "Karte", false);  // gone already: nothing to note
  WriteSetLogNotes(true);
  const SetLogContents log = ReadSetLog("S");
  ASSERT_EQ(log.Notes.size(), 5u);
  const NoteKind kinds[] = {NoteKind::StoreCard, NoteKind::Mark, NoteKind::StoreCard, NoteKind::Unmark,
                            NoteKind::DeleteCard};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(log.Notes[i].Kind, kinds[i]);
    EXPECT_EQ(log.Notes[i].Title, "Karte");
  }
  EXPECT_EQ(log.Notes[0].Lines, (std::vector<std::string>{"Zeile eins", "", "Zeile drei"}));
  EXPECT_EQ(log.Notes[2].Lines, (std::vector<std::string>{"neu", "", "Zeile drei"}));
  CloseCardSetFiles(true);
  EXPECT_FALSE(SetLogPresent("S"));  // a clean close takes it away
}

// Without flush the changes are held back: the records a change frees stay
// as they were and are not handed out again before the next checkpoint;
// the notes name the records each change used and freed.
TEST_F(SetLogFileTest, HeldBackChangesLeaveTheRecordsOfTheCheckpointAlone) {
  ASSERT_EQ(OpenCardSetFiles("S"), CardSetOpenResult::Created);
  Card c;
  c.Title = "Alt";
  c.Lines[1] = "alter Text";
  WriteCard(g_cards.Store, c, c.Title, false);
  CloseCardSetFiles(true);
  ResetCardState();
  ASSERT_EQ(OpenCardSetFiles("S"), CardSetOpenResult::Opened);
  StartSetLog(false);
  const std::string before = FileBytes("S.DAT").substr(ChunkRecordLength, ChunkRecordLength);
  c.Lines[1] = "neuer Text";
  ReplaceCard(g_cards.Store, c, c.Title);
  DeleteCard(g_cards.Store, "Alt", false);
  c.Title = "Neu";
  WriteCard(g_cards.Store, c, c.Title, false);
  CommitCardFileSet(false);
  EXPECT_EQ(FileBytes("S.DAT").substr(ChunkRecordLength, ChunkRecordLength), before);  // record 1 untouched
  const SetLogContents log = ReadSetLog("S");
  EXPECT_TRUE(log.ChangesHeldBack());
  EXPECT_EQ(log.Header.RecordCount, 2);
  EXPECT_EQ(log.UsedRecords(), (std::vector<std::int32_t>{2, 3}));
  EXPECT_EQ(log.FreedRecords(), (std::vector<std::int32_t>{1, 2}));
  CloseCardSetFiles(true);
}

}  // namespace
