/*
 * Runs the file services and the name helpers on real files and checks result codes, sizes and
 * contents. Files are mostly set up and inspected through std::filesystem and streams, so the
 * services are measured by a second route. Names are relative, and exact listings from FindFiles
 * hold only when the current directory starts empty. Armed faults are state shared by the whole
 * process, so the fixture clears them before and after its tests.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cp437.h"
#include "platform/file_names.h"
#include "platform/testing/scratch_directory.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {
class ScratchDir : public ::testing::Test {
 protected:
  // A fault left armed elsewhere would otherwise hit this test's own operations.
  void SetUp() override {
    FileFaults::Clear();
  }
  // Runs even when a failed ASSERT leaves the test body early, perhaps with a fault still armed.
  void TearDown() override {
    FileFaults::Clear();
  }
  static void Touch(const std::string& name, const std::string& content = "x") {
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before the next call looks at it.
    std::ofstream(name, std::ios::binary) << content;
  }
  platform::ScratchDirectory scratch_;
};
}  // namespace

TEST_F(ScratchDir, RecordsAreReadAndWrittenAtOffsets) {
  FileHandle f;
  ASSERT_EQ(CreateFile("A.DAT", f), 0);
  const char rec[4] = {'a', 'b', 'c', 'd'};
  ASSERT_TRUE(WriteAt(f, 8, rec, 4));
  // The record starts at offset 8 in an empty file, so the size is 8 + 4 = 12 with a gap in front.
  EXPECT_EQ(FileSize(f), 12);
  char back[4];
  ASSERT_TRUE(ReadAt(f, 8, back, 4));
  EXPECT_EQ(std::string(back, 4), "abcd");
  // Only bytes 10 and 11 exist, two of the four asked for.
  EXPECT_FALSE(ReadAt(f, 10, back, 4)) << "a partial record is no record";
  EXPECT_FALSE(ReadAt(f, -4, back, 4));
  EXPECT_EQ(CommitFile(f), 0);
  EXPECT_EQ(CloseFile(f), 0);
  // The first close gave up the descriptor, so the second one reports an invalid handle.
  EXPECT_EQ(CloseFile(f), 6);
}

TEST_F(ScratchDir, MissingFilesGiveDosCodes) {
  FileHandle f;
  EXPECT_EQ(OpenFile("NONE.DAT", f), 2);
  EXPECT_FALSE(f.IsOpen());
  // Opening in a missing directory also gives 2, not the path code 3.
  EXPECT_EQ(OpenFile("NODIR/NONE.DAT", f), 2);
  EXPECT_EQ(OpenFile("", f), 2);
  EXPECT_FALSE(FileExists(""));
  EXPECT_EQ(FileSizeOf("NONE.DAT"), 0);
  // DeleteFile treats a missing file as a failure; DeleteIfExists treats it as success, because
  // the file is gone either way.
  EXPECT_NE(DeleteFile("NONE.DAT"), 0);
  EXPECT_TRUE(DeleteIfExists("NONE.DAT"));
}

TEST_F(ScratchDir, NamesAreCaseBlind) {
  Touch("zmkartei.dat", "12345");
  EXPECT_TRUE(FileExists("ZMKARTEI.DAT"));
  EXPECT_EQ(FileSizeOf("ZMKARTEI.DAT"), 5);
  FileHandle f;
  ASSERT_EQ(OpenFile("ZMKARTEI.DAT", f), 0);
  CloseFile(f);
  // Creating under the built name truncates the existing file, never a second one.
  ASSERT_EQ(CreateFile("ZMKARTEI.DAT", f), 0);
  CloseFile(f);
  // std::filesystem compares names exactly here, so this shows that no second file was made.
  EXPECT_FALSE(fs::exists("ZMKARTEI.DAT"));
  EXPECT_EQ(fs::file_size("zmkartei.dat"), 0u);
  // An exact match wins over a case-blind one.
  Touch("ZMKARTEI.DAT", "exact");
  // The lower-case file was just emptied, so a size of 5 can only come from the file named
  // exactly.
  EXPECT_EQ(FileSizeOf("ZMKARTEI.DAT"), 5);
}

TEST_F(ScratchDir, BackslashSeparatesDirectories) {
  fs::create_directory("sub");
  Touch("sub/card.inf", "abc");
  EXPECT_EQ(FileSizeOf("sub\\CARD.INF"), 3);
  EXPECT_EQ(FileSizeOf("sub/card.inf"), 3);
}

TEST_F(ScratchDir, RenameRefusesExistingTarget) {
  Touch("A.TXT");
  Touch("B.TXT");
  EXPECT_NE(RenameFile("A.TXT", "B.TXT"), 0);
  EXPECT_EQ(RenameFile("A.TXT", "C.TXT"), 0);
  EXPECT_TRUE(FileExists("C.TXT"));
  EXPECT_FALSE(FileExists("A.TXT"));
}

TEST_F(ScratchDir, UmlautNamesAreUtf8OnDisk) {
  FileHandle f;
  // The service gets code page 437 bytes, while the fs::exists check below uses the UTF-8 name on
  // disk.
  ASSERT_EQ(CreateFile("MÜLLER.DAT"_cp, f), 0);
  CloseFile(f);
  EXPECT_TRUE(fs::exists("MÜLLER.DAT"));
  auto found = FindFiles("*.DAT");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, std::string("MÜLLER.DAT"_cp));
}

TEST_F(ScratchDir, DirectorySearchWithDosMasks) {
  for (auto n : {"A.ZKX", "b.zkx", "C.DAT", "README"}) Touch(n);
  fs::create_directory("DIR.ZKX");
  // Expected names are in byte order, so "b.zkx" follows "README". The mask "*.*" also matches a
  // name without a dot, and DIR.ZKX is absent because directories are left out by default.
  struct Case {
    const char* mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.ZKX", {"A.ZKX", "b.zkx"}},
      {"*.*", {"A.ZKX", "C.DAT", "README", "b.zkx"}},
      {"?.DAT", {"C.DAT"}},
      {"README.*", {"README"}},
      {"*.XYZ", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& e : FindFiles(c.mask)) got.push_back(e.name);
    EXPECT_EQ(got, c.names) << c.mask;
  }
  auto withDirs = FindFiles("*.ZKX", true);
  ASSERT_EQ(withDirs.size(), 3u);
  // The order is A.ZKX, DIR.ZKX, b.zkx, so index 1 is the directory.
  EXPECT_TRUE(withDirs[1].isDirectory);
  Touch("sub.txt");
  fs::create_directory("S");
  Touch("S/X.ZKX", "1234");
  auto inSub = FindFiles("S\\*.zkx");
  ASSERT_EQ(inSub.size(), 1u);
  EXPECT_EQ(inSub[0].size, 4);
}

TEST_F(ScratchDir, FreeSpaceIsSixtyFourBit) { EXPECT_GT(FreeDiskBytes(), 0); }

TEST_F(ScratchDir, FaultsHitTheNthOperation) {
  FileHandle f;
  // Counting starts here: CreateFile is the first open and passes, the OpenFile after it is the
  // second and fails with code 4.
  FileFaults::Fail(FileOp::Open, 2, 4);
  EXPECT_EQ(CreateFile("A.DAT", f), 0);
  CloseFile(f);
  EXPECT_EQ(OpenFile("A.DAT", f), 4);
  EXPECT_EQ(OpenFile("A.DAT", f), 0) << "a fault fires once";
  char buf[8] = "1234567";
  FileFaults::Fail(FileOp::Write, 1);
  EXPECT_FALSE(WriteAt(f, 0, buf, 8));
  EXPECT_EQ(FileSize(f), 0);
  FileFaults::ShortWrite(1);
  EXPECT_FALSE(WriteAt(f, 0, buf, 8));
  // Half of the 8 bytes reached the file before the write was reported as failed.
  EXPECT_EQ(FileSize(f), 4) << "a short write leaves part of the record";
  // Stores the whole record, so that the failing read below can only be due to the armed fault.
  ASSERT_TRUE(WriteAt(f, 0, buf, 8));
  FileFaults::Fail(FileOp::Read, 1);
  EXPECT_FALSE(ReadAt(f, 0, buf, 8));
  FileFaults::Fail(FileOp::Commit, 1, 29);
  EXPECT_EQ(CommitFile(f), 29);
  FileFaults::Fail(FileOp::Close, 1, 6);
  EXPECT_EQ(CloseFile(f), 6);
  EXPECT_FALSE(f.IsOpen()) << "the descriptor is released even when close reports a fault";
}

TEST(FileNames, PartsOfPaths) {
  // A dot before the last separator is no extension, so "V1.0\\KARTEI" stays whole. Upper-casing
  // stops at the separator: "/home/u/adr" becomes "/home/u/ADR".
  struct Case {
    const char* path;
    const char* without;
    const char* dir;
    const char* name;
    const char* upper;
  } cases[] = {
      {"ADRESSEN.DAT", "ADRESSEN", "", "ADRESSEN.DAT", "ADRESSEN.DAT"},
      {"C:\\DATEN\\ADR.DAT", "C:\\DATEN\\ADR", "C:\\DATEN\\", "ADR.DAT", "C:\\DATEN\\ADR.DAT"},
      {"/home/u/adr", "/home/u/adr", "/home/u/", "adr", "/home/u/ADR"},
      {"V1.0\\KARTEI", "V1.0\\KARTEI", "V1.0\\", "KARTEI", "V1.0\\KARTEI"},
      {"a.b.c", "a.b", "", "a.b.c", "A.B.C"},
      {"Daten/adr.dat", "Daten/adr", "Daten/", "adr.dat", "Daten/ADR.DAT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutExtension(c.path), c.without) << c.path;
    EXPECT_EQ(DirectoryPart(c.path), c.dir) << c.path;
    EXPECT_EQ(NamePart(c.path), c.name) << c.path;
    EXPECT_EQ(UpperCaseName(c.path), c.upper) << c.path;
  }
}

namespace {

TEST_F(ScratchDir, NewFilesAreCreatedOnlyWhereNothingIs) {
  FileHandle f;
  ASSERT_EQ(CreateNewFile("NEU.TMP", f), 0);
  EXPECT_TRUE(WriteAt(f, 0, "abc", 3));
  EXPECT_EQ(CloseFile(f), 0);
  // A file, a link (dangling or not) or a directory of the name: refused,
  // and nothing is written through the link.
  Touch("ZIEL", "unberührt");
  fs::create_symlink("ZIEL", "LINK.TMP");
  fs::create_symlink("FEHLT", "LOSE.TMP");
  fs::create_directory("VERZ.TMP");
  // "neu.tmp" is refused too, since the case-blind match finds NEU.TMP.
  for (const char* name : {"NEU.TMP", "neu.tmp", "LINK.TMP", "LOSE.TMP", "VERZ.TMP"}) {
    EXPECT_EQ(CreateNewFile(name, f), 5) << name;
    EXPECT_FALSE(f.IsOpen()) << name;
    EXPECT_TRUE(NameTaken(name)) << name;
  }
  EXPECT_EQ(ReadFileBytes("ZIEL"), "unberührt");
  // Creating through the dangling link would have made its target, so the target must still be
  // missing.
  EXPECT_FALSE(fs::exists("FEHLT"));
  EXPECT_TRUE(IsSymbolicLink("LINK.TMP"));
  EXPECT_FALSE(IsSymbolicLink("NEU.TMP"));
}

TEST_F(ScratchDir, AFileMadeNewIsNeverCreatedAgainThroughALink) {
  FileHandle f;
  // CreateNewFile marks the name as made by this process, which is what makes the later CreateFile
  // refuse a link there.
  ASSERT_EQ(CreateNewFile("EIGEN.TMP", f), 0);
  CloseFile(f);
  Touch("ZIEL", "unberührt");
  fs::remove("EIGEN.TMP");
  fs::create_symlink("ZIEL", "EIGEN.TMP");  // planted between the creation and the next open
  EXPECT_EQ(CreateFile("EIGEN.TMP", f), 5);
  EXPECT_EQ(ReadFileBytes("ZIEL"), "unberührt");
  // Other names keep following links, as the user may have set them up.
  fs::create_symlink("ZIEL", "FREMD.TXT");
  ASSERT_EQ(CreateFile("FREMD.TXT", f), 0);
  CloseFile(f);
  // FREMD.TXT was not made by CreateNewFile, so the truncation goes through the link and empties
  // ZIEL.
  EXPECT_EQ(ReadFileBytes("ZIEL"), "");
}

TEST_F(ScratchDir, KindsOfFilesAreToldWithoutOpeningThem) {
  Touch("DATEI");
  fs::create_directory("VERZ");
  ASSERT_EQ(::mkfifo("FIFO", 0600), 0);
  fs::create_symlink("DATEI", "LINK");
  EXPECT_EQ(KindOfFile("DATEI"), FileKind::Regular);
  EXPECT_EQ(KindOfFile("LINK"), FileKind::Regular);
  EXPECT_EQ(KindOfFile("VERZ"), FileKind::Directory);
  EXPECT_EQ(KindOfFile("FIFO"), FileKind::Other);
  EXPECT_EQ(KindOfFile("FEHLT"), FileKind::Missing);
  // A FIFO without a writer blocks neither the test for it nor a read-only open.
  EXPECT_TRUE(FileExists("FIFO"));  // answered at once (it used to wait for a writer)
  FileHandle f;
  // Opening a FIFO for reading would normally wait for a writer; this one has none, so a blocking
  // open would hang the test.
  ASSERT_EQ(OpenFileForReading("FIFO", f), 0);
  EXPECT_EQ(CloseFile(f), 0);
}

TEST_F(ScratchDir, TheOpenFileIsTheNamedOneUntilSomethingTakesItsPlace) {
  Touch("A");
  FileHandle f;
  ASSERT_EQ(OpenFile("A", f), 0);
  EXPECT_TRUE(IsFileNamed(f, "A"));
  // The handle stays on the same file when its name changes, so it now matches "B", while "A"
  // becomes a link to another file.
  fs::rename("A", "B");
  Touch("C");
  fs::create_symlink("C", "A");
  EXPECT_FALSE(IsFileNamed(f, "A"));
  EXPECT_TRUE(IsFileNamed(f, "B"));
  CloseFile(f);
}

TEST(FileNames, BackupNamesAndTheFirstFreeNumber) {
  // Below 10 the extension keeps its first and last letters, so B.DAT with 9 gives B.DT9. From 10
  // on only the first fits beside two digits: B.ZKX with 10 gives B.Z10.
  struct Case {
    const char* name;
    int n;
    const char* backup;
  } cases[] = {{"B.TAG", 1, "B.TG1"}, {"B.DAT", 9, "B.DT9"}, {"B.ZKX", 10, "B.Z10"}, {"DIR/B.CRP", 99, "DIR/B.C99"}};
  for (const auto& c : cases) EXPECT_EQ(BackupName(c.name, c.n), c.backup) << c.name;

  // These tests do not use the fixture, so this one makes its own scratch directory.
  ScratchDirectory scratch;
  EXPECT_EQ(FreeBackupNumber({"B.DAT", "B.TAG"}), 1);
  WriteFileBytes("B.TG1", "x");
  EXPECT_EQ(FreeBackupNumber({"B.DAT", "B.TAG"}), 2);  // one number for all the files
  // The link points to nothing, yet its name is taken, so 2 is ruled out as well.
  fs::create_symlink("FEHLT", "B.DT2");
  EXPECT_EQ(FreeBackupNumber({"B.DAT", "B.TAG"}), 3);
  // Fills B.DT3 to B.DT9 and B.D10 to B.D99. With 1 blocked by B.TG1 and 2 by the link, no number
  // is left and the result is 0.
  for (int n = 3; n <= 99; ++n) WriteFileBytes(BackupName("B.DAT", n), "");
  EXPECT_EQ(FreeBackupNumber({"B.DAT", "B.TAG"}), 0);
}

TEST(FileNames, PlainBaseNames) {
  // Converted first because the length limit counts code page 437 bytes, where an umlaut takes one
  // byte instead of two.
  for (const char* good : {"ADRESSEN", "A", "KARTE_1", "MÜLL", "A-B$~!"})
    EXPECT_TRUE(IsPlainBaseName(cp437::FromUtf8(good))) << good;
  // "NEUNZEICH" has nine letters, one over the limit; the others are empty or hold a character
  // that is not allowed.
  for (const char* bad : {"", "../X", "..", "A/B", "A\\B", "C:X", "A*", "A?", "ZU.LANG", "NEUNZEICH", "A B", "A\tB", "A|B", "A<B"})
    EXPECT_FALSE(IsPlainBaseName(bad)) << bad;
}

}  // namespace
