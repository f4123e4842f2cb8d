// The driver record byte by byte, the old form's conversion, the loader's
// search and errors, the save place, and the sample drivers of data/.
#include "print/printer_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/cp437.h"
#include "platform/data_files.h"
#include "print/driver_file.h"
#include "print/print_test_support.h"
#include "print/sample_drivers.h"
#include "print/select_driver.h"
#include "ui/key_codes.h"

namespace print {
namespace {

using testing::PrintTest;

// The geometry differs from the defaults of ResetDriver throughout, so a field lost in packing or
// loading shows up. The label of entry 21 has exactly 20 characters, the longest the record holds.
// Assigning two codes to the array sets the other seven to 0.
PrinterDriver Sample() {
  PrinterDriver d;
  ResetDriver(d);
  d.name = "NADEL";
  d.destination = 4;
  d.pageLength = 66;
  d.startColumn = 5;
  d.perforation = 3;
  d.Entry(8).codes = {27, 69};
  d.Entry(8).codeCount = 2;
  d.Entry(21).dot = ".ZZ";
  d.Entry(21).label = "Zwanzig Zeichen lang";
  d.charTable[132] = 123;
  return d;
}

// Literal offsets catch a layout change made alike in PackDriver and UnpackDriver, which the round
// trip below would let through.
TEST(PrinterDriverRecord, FieldsAtTheirOffsets) {
  const std::string b = PackDriver(Sample());
  ASSERT_EQ(b.size(), 1004u);
  // The explicit length keeps the zero padding; without it the string would end at the first zero
  // byte.
  EXPECT_EQ(b.substr(0, 9), std::string("\x05NADEL\0\0\0", 9));
  EXPECT_EQ(b.substr(9, 4), std::string("\x04\x42\x05\x03", 4));
  // Entry 1 at 13: dot, label, codes, count.
  EXPECT_EQ(b.substr(13, 4), "\x03.BN");
  EXPECT_EQ(b.substr(17, 16), "\x0fNormale Schrift");
  // The label field runs from 17 to 37: a length byte, 15 characters and these 5 zeros.
  EXPECT_EQ(b.substr(17 + 16, 5), std::string(5, '\0'));
  // Entry 8 at 13 + 7 * 35.
  const std::size_t e8 = 13 + 7 * 35;
  EXPECT_EQ(b.substr(e8, 4), "\x03.BF");
  EXPECT_EQ(b.substr(e8 + 25, 10), std::string("\x1b\x45\0\0\0\0\0\0\0\x02", 10));
  // Entry 21 ends where the table starts.
  const std::size_t e21 = 13 + 20 * 35;
  EXPECT_EQ(b.substr(e21 + 4, 21), "\x14Zwanzig Zeichen lang");
  // Entry 21 ends at 713 + 35 = 748, so character 132 sits at 880. The cast is needed where char
  // is signed: 255 in the next check would read as -1.
  EXPECT_EQ(static_cast<unsigned char>(b[748 + 132]), 123);
  EXPECT_EQ(static_cast<unsigned char>(b[748 + 255]), 255);
}

TEST(PrinterDriverRecord, DefaultsOfANewDriver) {
  PrinterDriver d;
  ResetDriver(d);
  EXPECT_EQ(d.name, "");
  EXPECT_EQ(d.destination, 1);
  EXPECT_EQ(d.pageLength, 72);
  EXPECT_EQ(d.startColumn, 0);
  EXPECT_EQ(d.perforation, 6);
  EXPECT_EQ(d.Entry(1).dot, ".BN");
  EXPECT_EQ(d.Entry(15).label, "Unterstreichen aus");
  EXPECT_EQ(d.Entry(16).label, "\"ASCII < 32\" ein");
  EXPECT_EQ(d.Entry(18).dot, ".  ");
  // The blanks after the dot do not count, which leaves the command too short to be active. Entry
  // 17 is active although it has no codes yet.
  EXPECT_FALSE(d.Entry(18).Active());
  EXPECT_TRUE(d.Entry(17).Active());
  for (int n = 1; n <= kCommandCount; ++n) EXPECT_EQ(d.Entry(n).codeCount, 0) << n;
  EXPECT_EQ(d.charTable[200], 200);
}

TEST(PrinterDriverRecord, RoundTrip) {
  const std::string b = PackDriver(Sample());
  EXPECT_EQ(PackDriver(UnpackDriver(b)), b);
}

// An 829-byte file built byte by byte: 16 entries, then the table at 573.
std::string OldFile() {
  std::string b(829, '\0');
  // The literal is split because A is a hex digit and would be drawn into the escape. Here and
  // below equal lengths are swapped, so the file stays at 829 bytes.
  b.replace(0, 5, "\x04" "ALT1");
  b[9] = 2;
  b[10] = 60;
  b[11] = 1;
  b[12] = 4;
  auto entry = [&](int n, const std::string& dot, const std::string& label, const std::string& codes) {
    const std::size_t at = 13 + static_cast<std::size_t>(n - 1) * 35;
    b[at] = static_cast<char>(dot.size());
    b.replace(at + 1, dot.size(), dot);
    b[at + 4] = static_cast<char>(label.size());
    b.replace(at + 5, label.size(), label);
    b.replace(at + 25, codes.size(), codes);
    b[at + 34] = static_cast<char>(codes.size());
  };
  entry(8, ".BF", "mein Fett", "\x1b" "E");
  // Changed on purpose: neither this dot nor the three codes may survive the conversion, which
  // resets entry 16.
  entry(16, ".XX", "eigener", "\x01\x02\x03");
  // The table runs backwards so that it cannot pass for the identity table of a new driver: 0
  // gives 255, 132 gives 123.
  for (int i = 0; i < 256; ++i) b[573 + static_cast<std::size_t>(i)] = static_cast<char>(i == 132 ? 123 : 255 - i);
  return b;
}

TEST(PrinterDriverRecord, OldFormConverted) {
  const PrinterDriver d = UnpackOldDriver(OldFile());
  EXPECT_EQ(d.name, "ALT1");
  EXPECT_EQ(d.destination, 2);
  EXPECT_EQ(d.pageLength, 60);
  EXPECT_EQ(d.startColumn, 1);
  EXPECT_EQ(d.perforation, 4);
  EXPECT_EQ(d.Entry(8).dot, ".BF");
  EXPECT_EQ(d.Entry(8).label, "Fett ein");  // labels of 1-16 back to the defaults
  EXPECT_EQ(d.Entry(8).codeCount, 2);
  EXPECT_EQ(d.Entry(8).codes[1], 'E');
  // Entries 16-21 reset: ".BA", ".EA" and four free ones, no codes.
  EXPECT_EQ(d.Entry(16).dot, ".BA");
  EXPECT_EQ(d.Entry(16).codeCount, 0);
  EXPECT_EQ(d.Entry(17).dot, ".EA");
  for (int n = 18; n <= 21; ++n) {
    EXPECT_EQ(d.Entry(n).dot, ".  ");
    EXPECT_EQ(d.Entry(n).label, "frei");
  }
  EXPECT_EQ(d.charTable[0], 255);
  EXPECT_EQ(d.charTable[132], 123);
}

// Lengths from a damaged file must not reach past their fields: 200 is read as 8, and 40 as 9, the
// size of the codes array.
TEST(PrinterDriverRecord, OverlongLengthsAreCut) {
  std::string b = PackDriver(Sample());
  b[0] = static_cast<char>(200);  // name length
  b[13 + 34] = 40;                // codeCount of entry 1
  const PrinterDriver d = UnpackDriver(b);
  EXPECT_EQ(d.name.size(), 8u);
  EXPECT_EQ(d.Entry(1).codeCount, 9);
}

// Ties the data files to the code: a change to SampleDrivers or to the record layout fails here
// until the files are generated again.
TEST(SampleDrivers, DataFilesAreWhatTheGeneratorWrites) {
  for (const PrinterDriver& d : SampleDrivers()) {
    const std::string file = std::string(ZM_DATA_SOURCE) + "/" + DriverFileName(d.name);
    EXPECT_EQ(platform::ReadFileBytes(file), PackDriver(d)) << file << ": run make_sample_drivers data";
  }
}

TEST(SampleDrivers, UmlautsBoldAndItalic) {
  const auto drivers = SampleDrivers();
  ASSERT_EQ(drivers.size(), 3u);
  const PrinterDriver& text = drivers[0];
  const PrinterDriver& escp = drivers[1];
  const PrinterDriver& pcl = drivers[2];
  EXPECT_EQ(text.destination, 3);
  auto codes = [](const PrinterDriver& d, int n) {
    const DotCommand& e = d.Entry(n);
    return std::string(e.codes.begin(), e.codes.begin() + e.codeCount);
  };
  EXPECT_EQ(codes(escp, 8), "\x1b" "E");
  EXPECT_EQ(codes(escp, 12), "\x1b" "4");
  EXPECT_EQ(codes(escp, 2).substr(0, 3), std::string("\x1bR\x02", 3));  // German set with Elite
  // ESC R 2 selects the German character set, where { prints as ä and ~ as ß, so this table is
  // right only together with that code. The unsigned cast keeps characters above 127 from becoming
  // a negative index.
  EXPECT_EQ(escp.charTable[static_cast<std::uint8_t>("ä"_cp[0])], '{');
  EXPECT_EQ(escp.charTable[static_cast<std::uint8_t>("ß"_cp[0])], '~');
  EXPECT_EQ(codes(pcl, 8), "\x1b(s3B");
  EXPECT_EQ(codes(pcl, 13), "\x1b(s0S");
  EXPECT_EQ(pcl.charTable[static_cast<std::uint8_t>("Ü"_cp[0])], 219);
}

// The data directories are set outside the fixture's own state, so a test that points them at its
// scratch folders has to have them restored for the tests after it.
class DriverFiles : public PrintTest {
 protected:
  void TearDown() override {
    platform::SetDataDirectories(platform::DefaultDataDirectories());
    PrintTest::TearDown();
  }
};

TEST_F(DriverFiles, SaveAndLoadRoundTrip) {
  g_print.Driver = Sample();
  // The lower-case name ends up as NADEL.PRN. The reset that follows makes sure that the driver
  // compared afterwards came from the file.
  ASSERT_TRUE(SaveDriver("nadel"));
  EXPECT_EQ(platform::ReadFileBytes("NADEL.PRN"), PackDriver(Sample()));
  ResetDriver(g_print.Driver);
  ASSERT_TRUE(LoadDriver("NADEL"));
  EXPECT_EQ(PackDriver(g_print.Driver), PackDriver(Sample()));
  // Loading opened the output of the driver: destination 4, NADEL.ASC,
  // there once the output is closed.
  CloseOutput();
  EXPECT_TRUE(platform::FileExists("NADEL.ASC"));
}

TEST_F(DriverFiles, OldFileLoads) {
  platform::WriteFileBytes("ALT1.PRN", OldFile());
  ASSERT_TRUE(LoadDriver("ALT1"));
  EXPECT_EQ(g_print.Driver.Entry(16).dot, ".BA");
  EXPECT_EQ(g_print.Driver.Entry(8).codeCount, 2);
}

TEST_F(DriverFiles, NamesThatLeadOutOfTheDirectoryAreRefused) {
  // In a/b, so that "../../Q" would be Q in the scratch directory.
  std::filesystem::create_directories("a/b");
  // A valid driver lies where ../../Q leads, so a loader that followed the path would succeed and
  // be noticed.
  platform::WriteFileBytes("Q.PRN", PackDriver(Sample()));
  std::filesystem::current_path("a/b");
  struct Case {
    const char* name;
    std::function<bool()> use;
  };
  const Case cases[] = {
      {"../../Q", [] { return LoadDriver("../../Q"); }},
      {"..\\..\\Q", [] { return LoadDriver("..\\..\\Q"); }},
      {"../../Q", [] { return SaveDriver("../../Q"); }},
      {"x/y", [] { return SaveDriver("x/y"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_print.Driver = Sample();
    std::string seen;
    // Capture and Enter are queued before the call because the call does not return until its
    // window is closed: the script copies the screen while the message is up, then Enter dismisses
    // it.
    CaptureScreen(seen);
    PushKeys({ui::kKeyEnter});
    EXPECT_FALSE(c.use());
    EXPECT_NE(seen.find("Der Druckertreibername \"" + std::string(c.name) + "\" enthält eine Pfadangabe"),
              std::string::npos) << seen;
    EXPECT_EQ(g_print.Driver.name, "NADEL");
  }
  EXPECT_EQ(platform::ReadFileBytes(scratch.Path() + "/Q.PRN"), PackDriver(Sample()));
  EXPECT_FALSE(std::filesystem::exists("x"));
  std::filesystem::current_path(scratch.Path());
}

TEST_F(DriverFiles, AFileNamingItselfWithAPathIsNotLoaded) {
  // EVIL.PRN calls itself "../../Q" and prints into a text file: it would
  // write Q.TXT two folders up.
  std::filesystem::create_directories("a/b");
  PrinterDriver evil = Sample();
  // Seven characters fit the name field, so the path reaches the file uncut. The argument EVIL is
  // a plain name; the name inside the record needs its own check because the output file is named
  // after it.
  evil.name = "../../Q";
  evil.destination = 3;
  platform::WriteFileBytes("a/b/EVIL.PRN", PackDriver(evil));
  std::filesystem::current_path("a/b");
  ResetDriver(g_print.Driver);
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  EXPECT_FALSE(LoadDriver("EVIL"));
  EXPECT_NE(seen.find("\"../../Q\" enthält eine Pfadangabe"), std::string::npos) << seen;
  EXPECT_EQ(g_print.Driver.name, "");
  CloseOutput();
  std::filesystem::current_path(scratch.Path());
  EXPECT_FALSE(std::filesystem::exists("Q.TXT"));
  // Output is collected under this name until the job ends or the output closes, so its absence
  // shows that nothing was opened there.
  EXPECT_FALSE(std::filesystem::exists("Q.TX$"));
}

TEST_F(DriverFiles, SavingReplacesALinkAtTheNameInsteadOfWritingThroughIt) {
  platform::WriteFileBytes("VICTIM", "unberührt");
  ASSERT_EQ(::symlink("VICTIM", "NADEL.PRN"), 0);
  g_print.Driver = Sample();
  // The save must put a regular file in the place of the link and leave the file it points to
  // alone.
  ASSERT_TRUE(SaveDriver("NADEL"));
  EXPECT_EQ(platform::ReadFileBytes("VICTIM"), "unberührt");
  EXPECT_FALSE(std::filesystem::is_symlink("NADEL.PRN"));
  EXPECT_EQ(platform::ReadFileBytes("NADEL.PRN"), PackDriver(Sample()));
}

TEST_F(DriverFiles, MissingFileFailsQuietly) {
  g_print.Driver = Sample();
  // A missing file gives a plain false: no window is scripted, and the driver in use stays loaded.
  EXPECT_FALSE(LoadDriver("KEINER"));
  EXPECT_TRUE(keys->Empty());
  EXPECT_EQ(g_print.Driver.name, "NADEL");
}

TEST_F(DriverFiles, AFileOfAnotherSizeShowsTheDiskErrorWindow) {
  // The sizes lie next to the two accepted ones: 828 and 830 around the old form, 1003 just short
  // of the new one, and an empty file.
  for (std::size_t size : {0u, 828u, 830u, 1003u}) {
    platform::WriteFileBytes("KURZ.PRN", std::string(size, '\x01'));
    std::string seen;
    CaptureScreen(seen);
    PushKeys({ui::kKeyEnter});
    EXPECT_FALSE(LoadDriver("KURZ")) << size;
    EXPECT_NE(seen.find("ACHTUNG: Fehler beim Zugriff auf Disk/Platte"), std::string::npos) << size;
    EXPECT_EQ(g_print.Driver.name, "") << size;
  }
  // Longer than 1004: the first 1004 bytes.
  platform::WriteFileBytes("LANG.PRN", PackDriver(Sample()) + "Rest");
  EXPECT_TRUE(LoadDriver("LANG"));
  EXPECT_EQ(g_print.Driver.name, "NADEL");
}

TEST_F(DriverFiles, ReadErrorShowsTheDiskErrorWindow) {
  platform::WriteFileBytes("NADEL.PRN", PackDriver(Sample()));
  // Set after the file is written, so that the fault meets the loader; the file itself is a valid
  // driver.
  platform::FileFaults::Fail(platform::FileOp::Read, 1);
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  EXPECT_FALSE(LoadDriver("NADEL"));
  EXPECT_NE(seen.find("ACHTUNG: Fehler beim Zugriff auf Disk/Platte"), std::string::npos);
}

TEST_F(DriverFiles, SearchedHereThenInTheDataDirectoriesAndSavedWhereFound) {
  std::filesystem::create_directory("prog");
  std::filesystem::create_directory("inst");
  platform::SetDataDirectories({scratch.Path() + "/prog", scratch.Path() + "/inst", ""});
  PrinterDriver installed = Sample();
  // The page lengths tell the copies apart: 50 in inst, 66 beside the program, 40 in the current
  // directory.
  installed.pageLength = 50;
  platform::WriteFileBytes("inst/NADEL.PRN", PackDriver(installed));
  ASSERT_TRUE(LoadDriver("NADEL"));
  EXPECT_EQ(g_print.Driver.pageLength, 50);
  // Saved back there while it can be written.
  g_print.Driver.pageLength = 51;
  // LoadDriver remembered the folder in g_print.DriverDirectory, and the save goes back there
  // instead of into the current directory. Byte 10 of the record is the page length.
  ASSERT_TRUE(SaveDriver("NADEL"));
  EXPECT_EQ(static_cast<int>(platform::ReadFileBytes("inst/NADEL.PRN")[10]), 51);
  // One beside the program comes first; one here before both.
  platform::WriteFileBytes("prog/NADEL.PRN", PackDriver(Sample()));
  ASSERT_TRUE(LoadDriver("NADEL"));
  EXPECT_EQ(g_print.Driver.pageLength, 66);
  installed.pageLength = 40;
  platform::WriteFileBytes("NADEL.PRN", PackDriver(installed));
  ASSERT_TRUE(LoadDriver("nadel"));
  EXPECT_EQ(g_print.Driver.pageLength, 40);
}

TEST_F(DriverFiles, ADirectoryThatCannotBeWrittenSavesHere) {
  std::filesystem::create_directory("inst");
  platform::SetDataDirectories({"", scratch.Path() + "/inst", ""});
  platform::WriteFileBytes("inst/NADEL.PRN", PackDriver(Sample()));
  ASSERT_TRUE(LoadDriver("NADEL"));
  g_print.Driver.pageLength = 33;
  // One open fails, the attempt in inst; the next one, in the current directory, goes through.
  // DriverDirectory is then emptied to match the place of the new copy.
  platform::FileFaults::Fail(platform::FileOp::Open, 1);  // creating it there is refused
  ASSERT_TRUE(SaveDriver("NADEL"));
  EXPECT_EQ(platform::ReadFileBytes("inst/NADEL.PRN"), PackDriver(Sample()));
  EXPECT_EQ(static_cast<int>(platform::ReadFileBytes("NADEL.PRN")[10]), 33);
  EXPECT_EQ(g_print.DriverDirectory, "");
}

TEST_F(DriverFiles, WriteErrorShowsTheDiskErrorWindow) {
  g_print.Driver = Sample();
  platform::FileFaults::Fail(platform::FileOp::Write, 1);
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  EXPECT_FALSE(SaveDriver("NADEL"));
  EXPECT_NE(seen.find("ACHTUNG: Fehler beim Zugriff auf Disk/Platte"), std::string::npos);
}

TEST_F(DriverFiles, SelectDriverLoadsFallsBackAndTellsWhy) {
  // With no data directories the picker offers just the two files written here, which the key
  // sequences below count on.
  platform::SetDataDirectories({"", "", ""});
  platform::WriteFileBytes("NADEL.PRN", PackDriver(Sample()));
  platform::WriteFileBytes("KAPUTT.PRN", "zu kurz");
  struct Case {
    std::vector<int> keys;  // in the picker: KAPUTT first, NADEL second
    std::string message;
    std::string driver;
  };
  const Case cases[] = {
      {{ui::kKeyRight, ui::kKeyEnter}, "Steuercodes \"NADEL\" geladen", "NADEL"},
      {{ui::kKeyEsc}, "ESC gedrückt -> LPT1 als Textdrucker angewählt", ""},
      {{ui::kKeyEnter, ui::kKeyEnter /* the disk error window */}, "Fehler beim Laden. LPT1 als Textdrucker angewählt", ""},
  };
  for (const Case& c : cases) {
    // Starting with NADEL loaded shows that the fallback really puts the defaults in its place.
    g_print.Driver = Sample();
    std::string picker, seen;
    CaptureScreen(picker);
    // The script runs in this order: picker captured, keys of the case, message captured, Enter to
    // close it. KAPUTT.PRN has 7 bytes, so its case brings an extra Enter for the error window.
    for (int k : c.keys) keys->PushCode(k);
    CaptureScreen(seen);
    PushKeys({ui::kKeyEnter});
    SelectDriver();
    EXPECT_NE(picker.find("Bitte wählen Sie eine Drucker-Datei aus. [ESC] für Textdrucker"), std::string::npos);
    EXPECT_NE(seen.find(c.message), std::string::npos) << c.message << "\n" << seen;
    EXPECT_EQ(g_print.Driver.name, c.driver);
    if (c.driver.empty()) {
      EXPECT_EQ(g_print.Driver.destination, 1);
      EXPECT_EQ(g_print.Driver.pageLength, 72);
    }
  }
}

TEST_F(DriverFiles, SelectDriverShowsTheSampleDriversWhenThereAreNoneHere) {
  std::filesystem::create_directory("inst");
  platform::SetDataDirectories({"", scratch.Path() + "/inst", ""});
  platform::WriteFileBytes("inst/NADEL.PRN", PackDriver(Sample()));
  std::string picker;
  CaptureScreen(picker);
  // The first Enter takes the driver in the picker, the second closes the message that it was
  // loaded.
  PushKeys({ui::kKeyEnter, ui::kKeyEnter});
  SelectDriver();
  EXPECT_NE(picker.find("NADEL.PRN"), std::string::npos) << picker;
  EXPECT_EQ(g_print.Driver.name, "NADEL");
  // Back in the directory it started in; the driver remembered where it was.
  EXPECT_EQ(std::filesystem::current_path().string(), scratch.Path());
  EXPECT_EQ(g_print.DriverDirectory, scratch.Path() + "/inst/");
}

TEST_F(DriverFiles, StartUpMessageWhenTheProfileDriverDoesNotLoad) {
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  // LoadDriver is quiet about a missing file, so this message comes from LoadProfileDriver and
  // uses up the one Enter. The call with an empty name then has no key left and must not need one.
  LoadProfileDriver("WEG");
  EXPECT_NE(seen.find("Druckerdatei WEG konnte nicht geladen werden"), std::string::npos);
  LoadProfileDriver("");  // no name, no message
  EXPECT_TRUE(keys->Empty());
}

}  // namespace
}  // namespace print
