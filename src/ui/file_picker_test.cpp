/*
 * Checks the picker on two levels: tables of cases for the functions that only compute, and whole
 * runs of PickFile with scripted input on real files in a scratch directory. The script is queued
 * before the picker starts. A script without a closing key ends in HaltCalled, which leaves the
 * picture on the headless screen, where cells and colours are then read. Many expected results
 * rest on the sort order: files by byte value, then the directories.
 */
#include "ui/file_picker.h"
#include "ui/key_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

// Inside the default window (10,8)-(68,18): the grid starts at column 11,
// row 9; a cell is 14 columns wide.
constexpr int kGridCol = 11, kGridRow = 9;
const std::string kEsc(1, 27);

class FilePickerTest : public testing::HeadlessScreen {
 protected:
  // The content is of no interest, since the picker goes by names and kinds only.
  static void Touch(const std::string& name) { platform::WriteFileBytes(name, "x"); }
  static void Dir(const std::string& name) { std::filesystem::create_directory(name); }

  // Returns the sort texts, so a comparison covers order and name and, through the prefix, whether
  // an entry counts as a directory.
  static std::vector<std::string> Listed(std::string_view mask, bool showDirs) {
    std::vector<std::string> out;
    for (const PickerEntry& e : ListPickerEntries(mask, showDirs)) out.push_back(e.SortText());
    return out;
  }

  // The picker left open when the keys run out.
  void OpenUntilKeysRunOut(std::string_view mask, std::initializer_list<int> script) {
    // Queued first, because PickFile does not return to the test between keys. If it returns at
    // all, the script closed the picker by mistake and the test fails.
    PushKeys(script);
    try {
      PickFile(mask);
      ADD_FAILURE() << "the picker closed";
    } catch (const testing::HaltCalled&) {
    }
  }

  std::string Pick(std::string_view mask, std::initializer_list<int> script) {
    PushKeys(script);
    return PickFile(mask);
  }

  // The 14 cells of grid place (column 1-4, visible row 1-9).
  static std::string Cell(int column, int row) {
    // Both numbers are 1-based, so Cell(1, 1) starts at column 11, row 9, and Cell(2, 1) at column
    // 25.
    return CellsText(kGridCol + kPickerCellWidth * (column - 1), kGridRow + row - 1, kPickerCellWidth);
  }

  // GoogleTest builds a new fixture for each test, so files made by one test are not listed in
  // another.
  platform::ScratchDirectory scratch_{"picker"};  // the current directory at start-up
};

TEST_F(FilePickerTest, ListsMatchingFilesCaseBlindFilesBeforeDirectoriesAndNoHiddenEntries) {
  for (const char* f : {"ZETA.ZKX", "adr.zkx", "B.ZKX", "NOTE.TXT", ".hidden.zkx"}) Touch(f);
  for (const char* d : {"UNTER", "alt", ".git"}) Dir(d);
  // Capitals come first by byte value, so "ZETA.ZKX" stands before "adr.zkx", although the mask
  // ignores case.
  EXPECT_EQ(Listed("*.ZKX", false), (std::vector<std::string>{" B.ZKX", " ZETA.ZKX", " adr.zkx"}));
  EXPECT_EQ(Listed("*.ZKX", true),
            (std::vector<std::string>{" B.ZKX", " ZETA.ZKX", " adr.zkx", "\\.", "\\..", "\\UNTER", "\\alt"}));
  // The four are the visible files; without showDirs the directories are missing even under "*.*".
  EXPECT_EQ(Listed("*.*", false).size(), 4u);
}

TEST_F(FilePickerTest, AtMost255EntriesOf300Files) {
  // Padding to three digits makes byte order equal to number order, so the entry at index 251 must
  // be F251.
  for (int i = 0; i < 300; ++i) Touch("F" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + ".DAT");
  Dir("SUB");
  std::vector<std::string> files = Listed("*.DAT", false);
  ASSERT_EQ(files.size(), 255u);
  EXPECT_EQ(files.front(), " F000.DAT");
  EXPECT_EQ(files.back(), " F254.DAT");
  // Directories are listed first and count towards the 255.
  std::vector<std::string> all = Listed("*.DAT", true);
  // ".", ".." and SUB take three places, leaving 252 files, F000 to F251, at indexes 0 to 251.
  ASSERT_EQ(all.size(), 255u);
  EXPECT_EQ(all[251], " F251.DAT");
  EXPECT_EQ(all[252], "\\.");
  EXPECT_EQ(all[254], "\\SUB");
}

TEST_F(FilePickerTest, GridPlacesHighlightAndColours) {
  for (const char* f : {"A1.TXT", "A2.TXT", "A3.TXT", "A4.TXT", "A5.TXT"}) Touch(f);
  Dir("SUB");
  // A patterned background in colour 9 on 1 makes the shadow visible to the test: shadowed cells
  // keep foreground 9 but lose the background.
  FillRect(1, 1, 80, 25, 176, 9, 1);
  g_dialogSettings.MsgwFore = 0;
  // Carries the changed message colours into Picker; setting g_dialogSettings alone would not
  // change the picker.
  ApplyDialogColours();
  Picker.showDirs = true;
  OpenUntilKeysRunOut("*.TXT", {kKeyRight});
  EXPECT_EQ(CellsText(10, 8, 1), "┌");
  EXPECT_EQ(CellsText(11, 8, static_cast<int>(scratch_.Path().size()) + 1), scratch_.Path() + "/");
  EXPECT_EQ(Cell(1, 1), " A1.TXT       ");
  EXPECT_EQ(Cell(2, 1), "►A2.TXT      ◄");
  EXPECT_EQ(Cell(3, 1), " A3.TXT       ");
  EXPECT_EQ(Cell(4, 1), " A4.TXT       ");
  EXPECT_EQ(Cell(1, 2), " A5.TXT       ");
  EXPECT_EQ(Cell(2, 2), "\\.            ");
  EXPECT_EQ(Cell(3, 2), "\\..           ");
  EXPECT_EQ(Cell(4, 2), "\\SUB          ");
  EXPECT_EQ(CellColour(kGridCol + 14, kGridRow), 14 + 16 * 0);  // highlight yellow on black
  // Offset 13 is the right pointer, so the highlight colours must span the whole cell.
  EXPECT_EQ(CellColour(kGridCol + 14 + 13, kGridRow), 14 + 16 * 0);
  EXPECT_EQ(CellColour(kGridCol + 1, kGridRow), 0 + 16 * 3);       // a file: message colours
  // Offset 43 is 3 * 14 + 1, the "S" of "\SUB" in the fourth cell of the second row.
  EXPECT_EQ(CellColour(kGridCol + 43, kGridRow + 1), 15 + 16 * 3);  // a directory: white
  // The shadow: two columns right, one row below.
  EXPECT_EQ(CellColour(70, 12), 9);
  EXPECT_EQ(CellColour(20, 19), 9);
  // The window ends at column 68, so the shadow covers 69 and 70, and column 71 must still have
  // its background.
  EXPECT_EQ(CellColour(71, 12), 9 + 16 * 1);
}

TEST_F(FilePickerTest, ColoursFollowTheMessageColoursAndTheDisplay) {
  g_dialogSettings.MsgwFore = 1;
  g_dialogSettings.MsgwBack = 2;
  ApplyDialogColours();
  EXPECT_EQ(Picker.fileFg, 1);
  EXPECT_EQ(Picker.dirFg, 15);
  EXPECT_EQ(Picker.listBg, 2);
  EXPECT_EQ(Picker.selFg, 14);
  EXPECT_EQ(Picker.selBg, 0);
  PickerSettings mono;
  // The colours 1 and 2 are passed to show that a monochrome display ignores them.
  SetPickerColours(mono, 1, 2, true);
  EXPECT_EQ(mono.fileFg, 7);
  EXPECT_EQ(mono.dirFg, 15);
  EXPECT_EQ(mono.listBg, 0);
  EXPECT_EQ(mono.selFg, 0);
  EXPECT_EQ(mono.selBg, 7);
  ApplyShadow(false);
  EXPECT_FALSE(Picker.shadow);
}

TEST_F(FilePickerTest, HighlightMovesStayWithinTheEntries) {
  // 50 entries, 4 columns, 9 rows: a page is 36 entries.
  struct Case {
    const char* what;
    int from, key, to;
  } cases[] = {
      {"Left at the first", 1, kKeyLeft, 1},
      {"Left goes across rows", 5, kKeyLeft, 4},
      {"Right at the last", 50, kKeyRight, 50},
      {"Right goes across rows", 4, kKeyRight, 5},
      {"mouse left stops at the row start", 5, kMouseLeft, 5},
      {"mouse left in the row", 6, kMouseLeft, 5},
      {"mouse right stops at the row end", 8, kMouseRight, 8},
      {"mouse right stops at the last", 50, kMouseRight, 50},
      {"Down one row", 3, kKeyDown, 7},
      {"Down in the last row", 49, kKeyDown, 50},
      {"wheel down", 3, kMouseDown, 7},
      {"Up in the first row", 3, kKeyUp, 1},
      {"wheel up", 7, kMouseUp, 3},
      {"PgDn one page", 2, kKeyPgDn, 38},
      {"PgDn past the end is End", 20, kKeyPgDn, 50},
      {"PgUp one page", 40, kKeyPgUp, 4},
      {"PgUp before the second entry is Home", 30, kKeyPgUp, 1},
      {"Home", 33, kKeyHome, 1},
      {"End", 3, kKeyEnd, 50},
      {"another key", 9, 'x', 9},
  };
  // One assertion serves the whole table, so the description is what tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(MovePickerHighlight(c.from, c.key, 50, 4, 9), c.to) << c.what;
}

TEST_F(FilePickerTest, VisibleRowsScrollWithTheHighlight) {
  // Two-digit numbers keep the names in number order: entry n is the file numbered n + 9, so entry
  // 50 is N59.
  for (int i = 10; i < 60; ++i) Touch("N" + std::to_string(i) + ".TXT");
  // End: entry 50 is in grid row 13, so rows 5-13 are shown.
  OpenUntilKeysRunOut("*.TXT", {kKeyEnd});
  // With top row 5 the first visible entry is (5 - 1) * 4 + 1 = 17, which is N26.
  EXPECT_EQ(Cell(1, 1), " N26.TXT      ");
  EXPECT_EQ(Cell(2, 9), "►N59.TXT     ◄");
  EXPECT_EQ(Cell(3, 9), std::string(14, ' '));
  // Back up one row past the top: the view follows by one row only.
  OpenUntilKeysRunOut("*.TXT", {kKeyEnd, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp});
  // Nine rows up from entry 50 is 50 - 36 = 14, N23, in grid row 4. The view started at row 5, so
  // row 4 becomes the top and row 12, beginning with entry 45, the bottom.
  EXPECT_EQ(Cell(2, 1), "►N23.TXT     ◄");
  EXPECT_EQ(Cell(1, 9), " N54.TXT      ");
}

TEST_F(FilePickerTest, KeysThatEndThePicker) {
  // Sorted as ALPHA, KAPPA, ZETA, kilo: the small "k" puts kilo.txt last, so the letter K finds
  // KAPPA first.
  for (const char* f : {"ALPHA.TXT", "KAPPA.TXT", "kilo.txt", "ZETA.TXT"}) Touch(f);
  struct Case {
    const char* what;
    std::initializer_list<int> keys;
    std::string result;
  } cases[] = {
      {"Enter on the first", {kKeyEnter}, "ALPHA.TXT"},
      {"a letter jumps to the first name with it", {'k', kKeyEnter}, "KAPPA.TXT"},
      {"the letter jump from further on", {kKeyEnd, 'K', kKeyEnter}, "KAPPA.TXT"},
      {"a letter no name starts with", {kKeyRight, 'q', kKeyEnter}, "KAPPA.TXT"},
      {"End is the last in sorted order", {kKeyEnd, kKeyEnter}, "kilo.txt"},
      {"Esc", {kKeyRight, kKeyEsc}, kEsc},
      {"right click is Esc", {kMouseCancel}, kEsc},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pick("*.TXT", c.keys), c.result) << c.what;
    // Each way out must close the window it opened, or open windows would pile up from case to
    // case.
    EXPECT_EQ(OpenWindowCount(), 0) << c.what;
  }
}

TEST_F(FilePickerTest, ALeftClickChoosesTheEntryItHitsAndNothingElse) {
  for (const char* f : {"ALPHA.TXT", "KAPPA.TXT", "ZETA.TXT"}) Touch(f);
  keys->SetMouseAvailable(true);
  StartKeyReader();
  // Beside the grid (nothing), on the empty fourth cell (nothing), then on
  // the third name: that one is chosen, the highlight stood on the first.
  keys->PushClick(platform::MouseButton::Left, 2, 2);
  // With three files there is no fourth entry to test, so a click inside the frame on that cell is
  // ignored like one outside it.
  keys->PushClick(platform::MouseButton::Left, kGridCol + 3 * kPickerCellWidth + 2, kGridRow);
  // Column 11 + 28 + 5 = 44 lies in the third cell, which covers columns 39 to 52.
  keys->PushClick(platform::MouseButton::Left, kGridCol + 2 * kPickerCellWidth + 5, kGridRow);
  EXPECT_EQ(PickFile("*.TXT"), "ZETA.TXT");
  // The two misses were read and passed over, and the hit needed no Enter after it.
  EXPECT_TRUE(keys->Empty());
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(FilePickerTest, LongNamesAreCutOnScreenButChosenWhole) {
  Touch("eine-sehr-lange-datei.txt");
  // Left on the first entry changes nothing, so the highlighted long name is drawn once more and
  // stays on screen.
  OpenUntilKeysRunOut("*.TXT", {kKeyLeft});
  EXPECT_EQ(Cell(1, 1), "►eine-sehr-l~◄");
  EXPECT_EQ(Pick("*.TXT", {kKeyEnter}), "eine-sehr-lange-datei.txt");
}

TEST_F(FilePickerTest, NothingMatchingSaysSoAndAnswersEsc) {
  Touch("A.TXT");
  // The "x" only answers the message; any result other than Esc would mean that an empty list had
  // offered something.
  EXPECT_EQ(Pick("*.ZKX", {'x'}), kEsc);
  EXPECT_EQ(OpenWindowCount(), 0);
  // With no key at all the wait for an answer halts, so the message is still on screen.
  OpenUntilKeysRunOut("*.ZKX", {});
  // Centred on the middle row of the window.
  EXPECT_EQ(CellsText(24, 13, 30), "Keine Dateien - Taste drücken!");
}

TEST_F(FilePickerTest, WalksIntoASubdirectoryAndBack) {
  Touch("A.TXT");
  Dir("SUB");
  platform::WriteFileBytes("SUB/INNER.TXT", "x");
  Picker.showDirs = true;
  // Files first, then \. \.. \SUB: S jumps to SUB; inside, INNER.TXT comes first.
  EXPECT_EQ(Pick("*.TXT", {'S', kKeyEnter, kKeyEnter}), "INNER.TXT");
  EXPECT_EQ(platform::CurrentDirectory(), scratch_.Path() + "/SUB");
  // ".." goes up again.
  EXPECT_EQ(Pick("*.TXT", {kKeyEnd, kKeyEnter, kKeyHome, kKeyEnter}), "A.TXT");
  EXPECT_EQ(platform::CurrentDirectory(), scratch_.Path());
  // "\." goes to the root, whose title is "/".
  OpenUntilKeysRunOut("*.TXT", {kKeyEnd, kKeyLeft, kKeyLeft, kKeyEnter});
  EXPECT_EQ(platform::CurrentDirectory(), "/");
  EXPECT_EQ(CellsText(11, 8, 2), "/─");
  // The walk moved the whole program to the root; this also shows that the start directory was
  // recorded as the scratch directory.
  BackToStartDirectory();
  EXPECT_EQ(platform::CurrentDirectory(), scratch_.Path());
}

TEST_F(FilePickerTest, ADirectoryThatCannotBeEnteredSoundsTheToneAndStays) {
  Dir("a\\b");  // a "\" would make it another path
  Picker.showDirs = true;
  // Without text files the entries are ".", ".." and the odd directory, so End puts the highlight
  // on the third cell.
  OpenUntilKeysRunOut("*.TXT", {kKeyEnd, kKeyEnter});
  // Either kind of sound counts, a bell or a tone.
  EXPECT_GT(bells + static_cast<int>(tones.size()), 0);
  EXPECT_EQ(platform::CurrentDirectory(), scratch_.Path());
  EXPECT_EQ(Cell(3, 1), "►a\\b         ◄");
}

TEST_F(FilePickerTest, TitleIsTheDirectoryCutAtTheLeft) {
  struct Case {
    std::string dir;
    int room;
    std::string title;
  } cases[] = {
      {"/", 57, "/"},
      {"/home/anna", 57, "/home/anna/"},
      {"/home/anna/", 57, "/home/anna/"},
      {"/home/anna/karteien", 12, "../karteien/"},
      {"/abcdefghij", 12, "/abcdefghij/"},
  };
  // In the cut case the path with its slash has 20 characters; for room 12 the last 10 remain
  // behind "..". The last case is exactly 12 long and stays whole.
  for (const Case& c : cases) EXPECT_EQ(PickerTitle(c.dir, c.room), c.title) << c.dir;
}

}  // namespace
}  // namespace ui
