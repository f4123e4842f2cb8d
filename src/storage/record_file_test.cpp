/*
 * Checks record files from two sides: what the calls return and leave in RecordFile, and the raw
 * bytes on disk. A typical test creates A.DAT with 40-byte records, works on it, and reads it back
 * with FileBytes, which sees only what has reached the file. Expected stops run inside FatalCode,
 * which catches the exception thrown by the fixture's halt handler. A test that makes further
 * record calls after a stop resets the engine first, because the stop leaves its error in the
 * global state.
 */
#include "storage/record_file.h"

#include <cstring>

#include "storage/store_test_support.h"

namespace {

class RecordFileTest : public StoreTest {
 protected:
  // At 40 bytes a header record has 26 bytes behind its 14 bytes of fields, and the length itself
  // fits in the low byte of its field.
  static constexpr std::uint16_t kLength = 40;
  std::vector<unsigned char> Record(char fill) const { return std::vector<unsigned char>(kLength, fill); }
};

// Records appended one after the other are written in batches, and every
// other use of the file sees them as if each had been written at once.
TEST_F(RecordFileTest, AppendedRecordsAreWrittenInBatches) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  // Counted from here so that the header write at creation is left out.
  const int writes = platform::FileFaults::Done(platform::FileOp::Write);
  constexpr int kRecords = 1000;
  for (int i = 1; i <= kRecords; ++i) {
    std::int32_t n = 0;
    AddRecord(f, n, Record(static_cast<char>(i % 200)).data());
    ASSERT_EQ(n, i);
  }
  // The first 16 records go out singly, then 984 remain: three full batches of 256 make 768, and
  // 216 still wait. That is 16 + 3 = 19 writes, just under the limit of 1000 / 50 = 20.
  EXPECT_LT(platform::FileFaults::Done(platform::FileOp::Write) - writes, kRecords / 50);
  // A read of a record still waiting, and a record freed among them.
  std::vector<unsigned char> back(kLength);
  // Record 1000 is among the 216 waiting, so the read has to bring the batch into the file first.
  ReadRecord(f, kRecords, back.data());
  EXPECT_EQ(back, Record(static_cast<char>(kRecords % 200)));
  for (int i = kRecords + 1; i <= kRecords + 40; ++i) {
    std::int32_t n = 0;
    AddRecord(f, n, Record('x').data());
  }
  // The freed record is the last one appended. Its link must land on top of the appended data, not
  // be overwritten by a batch written later.
  FreeRecord(f, kRecords + 40);
  CloseRecordFile(f);
  const auto bytes = FileBytes("A.DAT");
  // 1000 + 40 records and the header record make 1041.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kRecords + 41) * kLength);
  for (int i = 1; i <= kRecords; ++i)
    ASSERT_EQ(bytes[static_cast<std::size_t>(i) * kLength + 5], static_cast<unsigned char>(i % 200)) << i;
  EXPECT_EQ(bytes[static_cast<std::size_t>(kRecords + 39) * kLength + 5], 'x');
  // It was the only free record, so its link is -1, the end of the chain, and the header points to
  // it.
  EXPECT_EQ(I32At(bytes, static_cast<std::size_t>(kRecords + 40) * kLength), -1) << "the freed record's link";
  EXPECT_EQ(I32At(bytes, 0), kRecords + 40) << "FirstFree in the header";
}

TEST_F(RecordFileTest, AFailingBatchWriteStops) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  // 100 records are too few to fill a batch: 16 are written at once and 84 wait, so the appends
  // themselves succeed and the flush is the first to write them.
  for (int i = 1; i <= 100; ++i) {
    std::int32_t n = 0;
    AddRecord(f, n, Record('r').data());
  }
  // Armed only after the appends, or one of the first 16 single writes would use up the fault.
  platform::FileFaults::Fail(platform::FileOp::Write, 1, 39);
  EXPECT_EQ(FatalCode([&] { FlushRecordFile(f); }), ErrWriteNoRecord);
  // Closes the bare handle, because CloseRecordFile would try to write the waiting records and the
  // header again.
  platform::CloseFile(f.File);
}

TEST_F(RecordFileTest, NewFileIsOneHeaderRecord) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  ASSERT_TRUE(StoreOk);
  EXPECT_EQ(StoreError, 0);
  EXPECT_EQ(f.RecordCount, 1);
  EXPECT_EQ(f.Header.FirstFree, -1);
  EXPECT_EQ(f.Header.FreeCount, 0);
  EXPECT_EQ(f.Header.RootPage, 0);
  EXPECT_EQ(f.Header.RecordLength, kLength);
  std::vector<unsigned char> expected(kLength, 0);
  // FirstFree is -1, hence four 0xFF bytes; FreeCount and RootPage are zero; the length 40 is
  // stored low byte first. The remaining 26 bytes must be zero.
  const unsigned char fields[14] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, kLength, 0};
  std::memcpy(expected.data(), fields, sizeof fields);
  EXPECT_EQ(FileBytes("A.DAT"), expected);
  CloseRecordFile(f);
  EXPECT_EQ(FileBytes("A.DAT"), expected);
}

// Freeing 2 and then 3 makes the chain 3 -> 2 -> -1. Each free puts its record at the head and
// each add takes the head, so the numbers come back as 3, then 2.
TEST_F(RecordFileTest, FreedRecordsAreReusedLastInFirstOut) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  std::int32_t n1, n2, n3;
  AddRecord(f, n1, Record('1').data());
  AddRecord(f, n2, Record('2').data());
  AddRecord(f, n3, Record('3').data());
  EXPECT_EQ((std::vector<int>{n1, n2, n3}), (std::vector<int>{1, 2, 3}));
  FreeRecord(f, 2);
  FreeRecord(f, 3);
  EXPECT_EQ(f.Header.FirstFree, 3);
  EXPECT_EQ(f.Header.FreeCount, 2);
  std::int32_t a, b;
  AddRecord(f, a, Record('a').data());
  AddRecord(f, b, Record('b').data());
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(f.Header.FirstFree, -1);
  EXPECT_EQ(f.Header.FreeCount, 0);
  std::int32_t c;
  // Taking a number raises RecordCount to 5 although record 4 is not written. The file keeps its
  // header and three records, 4 * 40 = 160 bytes, even after the close.
  TakeRecordNumber(f, c);
  EXPECT_EQ(c, 4) << "an empty chain takes the number from the end";
  EXPECT_EQ(f.RecordCount, 5);
  CloseRecordFile(f);
  EXPECT_EQ(FileBytes("A.DAT").size(), 4u * kLength) << "a taken number writes nothing";
}

TEST_F(RecordFileTest, FreeChainLinksOnDisk) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  std::int32_t n;
  for (char c : {'1', '2', '3'}) AddRecord(f, n, Record(c).data());
  // The rest of a freed record is whatever the scratch buffer held: here the
  // header record written at creation.
  FreeRecord(f, 2);
  // Read without a flush or close: the link of a freed record goes to the file at once, while the
  // header waits.
  auto bytes = FileBytes("A.DAT");
  EXPECT_EQ(I32At(bytes, 2 * kLength), -1);
  FreeRecord(f, 1);
  bytes = FileBytes("A.DAT");
  EXPECT_EQ(I32At(bytes, 1 * kLength), 2);
  EXPECT_EQ(I32At(bytes, 2 * kLength), -1);
  // Bytes 4 to 39 of record 1 against the same bytes of record 0; the first four are left out
  // because they hold the link and FirstFree.
  std::vector<unsigned char> rest(bytes.begin() + kLength + 4, bytes.begin() + 2 * kLength);
  std::vector<unsigned char> header(bytes.begin() + 4, bytes.begin() + kLength);
  EXPECT_EQ(rest, header);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 3 * kLength, bytes.end()), Record('3'));
  // The header on disk is brought up to date only by close and flush.
  EXPECT_EQ(I32At(bytes, 0), -1);
  // The chain is now 1 -> 2 -> -1, so the flushed header must show FirstFree 1 at offset 0 and
  // FreeCount 2 at offset 4.
  FlushRecordFile(f);
  bytes = FileBytes("A.DAT");
  EXPECT_EQ(I32At(bytes, 0), 1);
  EXPECT_EQ(I32At(bytes, 4), 2);
  CloseRecordFile(f);

  // A second RecordFile knows only what is on disk. It has to take the chain from the header and
  // the link in record 1, and the count 4 from the file size of 160 bytes.
  RecordFile g;
  OpenRecordFile(g, "A.DAT", kLength);
  ASSERT_TRUE(StoreOk);
  EXPECT_EQ(g.Header.FirstFree, 1);
  EXPECT_EQ(g.Header.FreeCount, 2);
  EXPECT_EQ(g.RecordCount, 4);
  std::int32_t a, b;
  AddRecord(g, a, Record('x').data());
  AddRecord(g, b, Record('y').data());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  std::vector<unsigned char> back(kLength);
  ReadRecord(g, 2, back.data());
  EXPECT_EQ(back, Record('y'));
  CloseRecordFile(g);
}

TEST_F(RecordFileTest, RecordsReadBackAndReopenKeepsCount) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  std::int32_t n;
  for (char c : {'a', 'b'}) AddRecord(f, n, Record(c).data());
  // Overwrites a record in the middle; neither the count nor its neighbour may change.
  WriteRecord(f, 1, Record('z').data());
  CloseRecordFile(f);
  OpenRecordFile(f, "A.DAT", kLength);
  ASSERT_TRUE(StoreOk);
  EXPECT_EQ(f.RecordCount, 3);
  std::vector<unsigned char> back(kLength);
  ReadRecord(f, 1, back.data());
  EXPECT_EQ(back, Record('z'));
  ReadRecord(f, 2, back.data());
  EXPECT_EQ(back, Record('b'));
  CloseRecordFile(f);
}

// A missing file is an ordinary result that callers find in StoreOk and StoreError; no window
// appears and the handle stays closed.
TEST_F(RecordFileTest, MissingFileIsNoFatalError) {
  RecordFile f;
  OpenRecordFile(f, "NONE.DAT", kLength);
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(StoreError, 2);
  EXPECT_TRUE(windows.empty());
  EXPECT_FALSE(f.File.IsOpen());
}

TEST_F(RecordFileTest, FailedCreateIsNoFatalError) {
  RecordFile f;
  CreateRecordFile(f, "NODIR/A.DAT", kLength);
  EXPECT_FALSE(StoreOk);
  // Unlike a failed open, a failed create leaves StoreError at 0, so a caller must test StoreOk to
  // notice it.
  EXPECT_EQ(StoreError, 0);
  EXPECT_TRUE(windows.empty());
}

// A record must hold at least the 14 bytes of header fields, as record 0 has the same length as
// the others. 13 is one too short; 14 and MaxRecordLength are the limits that still work.
TEST_F(RecordFileTest, BadRecordLengthsStop) {
  struct Case {
    std::uint16_t length;
    std::uint16_t code;
  } cases[] = {{MaxRecordLength + 1, ErrRecordTooLong}, {13, ErrRecordTooShort}, {0, ErrRecordTooShort}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    RecordFile f;
    EXPECT_EQ(FatalCode([&] { CreateRecordFile(f, "A.DAT", c.length); }), c.code);
    ResetStorageEngine();
    EXPECT_EQ(FatalCode([&] { OpenRecordFile(f, "A.DAT", c.length); }), c.code);
    ResetStorageEngine();
  }
  RecordFile f;
  CreateRecordFile(f, "B.DAT", MaxRecordLength);
  EXPECT_TRUE(StoreOk);
  CloseRecordFile(f);
  CreateRecordFile(f, "C.DAT", 14);
  EXPECT_TRUE(StoreOk);
  CloseRecordFile(f);
}

TEST_F(RecordFileTest, OtherRecordLengthThanHeaderStops) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  std::int32_t n;
  for (int i = 0; i < 3; ++i) AddRecord(f, n, Record('r').data());
  CloseRecordFile(f);
  // The file says 40 and the caller 32. Going on would place every record at a wrong offset, so
  // the open stops.
  EXPECT_EQ(FatalCode([&] { OpenRecordFile(f, "A.DAT", kLength - 8); }), ErrDataRecordLength);
  ResetStorageEngine();
  // Longer than the whole file: still the mismatch, not a failed read.
  EXPECT_EQ(FatalCode([&] { OpenRecordFile(f, "A.DAT", 300); }), ErrDataRecordLength);
}

TEST_F(RecordFileTest, ReadingBeyondTheFileStops) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  std::int32_t n;
  AddRecord(f, n, Record('a').data());
  std::vector<unsigned char> back(kLength);
  // With the header and one record RecordCount is 2, so record 2 is the first one outside the
  // file.
  EXPECT_EQ(FatalCode([&] { ReadRecord(f, 2, back.data()); }), ErrReadNoRecord);
  EXPECT_EQ(StoreError, ErrReadNoRecord);
  ResetStorageEngine();
  EXPECT_EQ(FatalCode([&] { ReadRecord(f, -1, back.data()); }), ErrReadNoRecord);
  ResetStorageEngine();
  // Taken but not yet written.
  TakeRecordNumber(f, n);
  EXPECT_EQ(FatalCode([&] { ReadRecord(f, n, back.data()); }), ErrReadNoRecord);
}

TEST_F(RecordFileTest, WritingPastTheEndLengthensTheFile) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  // Only the header exists, so this skips records 1 and 2. They do not join the free chain: the
  // next number taken is 4, not 1.
  WriteRecord(f, 3, Record('c').data());
  EXPECT_EQ(f.RecordCount, 4);
  std::vector<unsigned char> back(kLength);
  ReadRecord(f, 3, back.data());
  EXPECT_EQ(back, Record('c'));
  std::int32_t n;
  TakeRecordNumber(f, n);
  EXPECT_EQ(n, 4);
  CloseRecordFile(f);
}

TEST_F(RecordFileTest, FreeingTheHeaderOrARecordOutsideTheFileStops) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  std::int32_t n;
  AddRecord(f, n, Record('a').data());
  AddRecord(f, n, Record('b').data());
  // Two appends are below the run of 16 that starts buffering, so the file already holds both
  // records and later changes would show.
  const auto before = FileBytes("A.DAT");
  // Records 1 and 2 can be freed. 0 is the header and 3 the first number past the end; the check
  // must come before any change to the file or the chain.
  for (std::int32_t bad : {0, -1, 3, 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(FatalCode([&] { FreeRecord(f, bad); }), ErrDamagedIndex);
    ResetStorageEngine();
    EXPECT_EQ(FileBytes("A.DAT"), before) << "nothing written";
    EXPECT_EQ(f.Header.FirstFree, -1);
    EXPECT_EQ(f.Header.FreeCount, 0);
  }
  CloseRecordFile(f);
}

TEST_F(RecordFileTest, FileOpenedForReadingIsLeftAsItWas) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  std::int32_t n;
  AddRecord(f, n, Record('a').data());
  CloseRecordFile(f);
  PutBytes("A.DAT", 20, {0x55, 0x66});  // header bytes a rewrite would zero
  const auto before = FileBytes("A.DAT");

  OpenRecordFile(f, "A.DAT", kLength, OpenMode::ReadOnly);
  ASSERT_TRUE(StoreOk);
  EXPECT_EQ(f.RecordCount, 2);
  std::vector<unsigned char> back(kLength);
  ReadRecord(f, 1, back.data());
  EXPECT_EQ(back, Record('a'));
  // The refused write stops the engine, yet the close after it must still leave the file byte for
  // byte as it was.
  EXPECT_EQ(FatalCode([&] { WriteRecord(f, 1, Record('b').data()); }), ErrWriteNoRecord);
  ResetStorageEngine();
  CloseRecordFile(f);
  EXPECT_EQ(FileBytes("A.DAT"), before);

  // Reopened for writing, the same file gets its header rewritten at close.
  OpenRecordFile(f, "A.DAT", kLength);
  CloseRecordFile(f);
  EXPECT_EQ(FileBytes("A.DAT")[20], 0);
}

TEST_F(RecordFileTest, EmptyFileCannotBeOpened) {
  std::ofstream("E.DAT").close();
  RecordFile f;
  // The file exists but has no header record to read, so this is a fatal stop and not the quiet
  // result of a missing file.
  EXPECT_EQ(FatalCode([&] { OpenRecordFile(f, "E.DAT", kLength); }), ErrReadNoRecord);
}

TEST_F(RecordFileTest, FreeChainLinkOutsideTheFileStops) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", kLength);
  std::int32_t n;
  AddRecord(f, n, Record('a').data());
  AddRecord(f, n, Record('b').data());
  CloseRecordFile(f);
  // RecordCount is 3, so only 1 and 2 are possible links. 0 would hand out the header as a data
  // record.
  for (std::int32_t link : {0, 3, -7, 1000}) {
    SCOPED_TRACE(link);
    PutI32("A.DAT", 0, link);
    PutI32("A.DAT", 4, 1);
    RecordFile g;
    // Opening accepts the bad FirstFree; it is checked only when a number is taken from the chain.
    OpenRecordFile(g, "A.DAT", kLength);
    ASSERT_TRUE(StoreOk);
    EXPECT_EQ(FatalCode([&] { TakeRecordNumber(g, n); }), ErrDamagedIndex);
    ResetStorageEngine();
    // Leaves out CloseRecordFile and its header write; the next round sets its own FirstFree and
    // FreeCount.
    platform::CloseFile(g.File);
  }
  // A freed record whose link leads outside: the second take stops.
  PutI32("A.DAT", 0, 2);
  // The link of record 2 sits at byte 80. The first take returns 2 and makes 99 the head of the
  // chain, on which the second take stops.
  PutI32("A.DAT", 2 * kLength, 99);
  RecordFile g;
  OpenRecordFile(g, "A.DAT", kLength);
  TakeRecordNumber(g, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(FatalCode([&] { TakeRecordNumber(g, n); }), ErrDamagedIndex);
  platform::CloseFile(g.File);
}

}  // namespace
