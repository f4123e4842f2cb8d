/*
 * Checks the help viewer from topic keys to closed window, on a headless text screen with scripted
 * keys. The viewer tests write a small help file, queue keys and call ShowHelp, which returns only
 * after a closing key. By then the window is gone, so the screen is sampled from the key reader's
 * IdleHook while ShowHelp waits, and what was sampled is compared afterwards or inside the hook.
 * LoadHelpTopic and the file search are also tested directly, without a window.
 */
#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/data_files.h"
#include "platform/testing/scratch_directory.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

// The window on 25 rows: columns 13-66, rows 7-19; text from column 15.
constexpr int kTop = 7, kBottom = 19, kTextCol = 15;

class HelpViewerTest : public testing::HeadlessScreen {
 protected:
  // The empty directory list keeps an installed help file from being found in place of the test's
  // own. The screen is filled with character 176 (░), so a cell that shows it again proves that no
  // window covers it.
  void SetUp() override {
    HeadlessScreen::SetUp();
    platform::SetDataDirectories({});
    FillRect(1, 1, 80, 25, 176, 9, 1);
  }
  // The directory list outlives the fixture, so it is set back for whatever runs next in the
  // process.
  void TearDown() override {
    platform::SetDataDirectories(platform::DefaultDataDirectories());
    HeadlessScreen::TearDown();
  }
  // Writes the help file (lines joined with CR LF).
  static void WriteHelp(const std::vector<std::string>& lines) {
    // Binary mode keeps the explicit CR LF as written; a text-mode stream on Windows would turn it
    // into CR CR LF. The bare name puts the file in the current directory, the first place
    // searched.
    std::ofstream out(std::string(kHelpFileName), std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
  }
  // Topic "* 3 1" with n numbered lines, between two other topics.
  static void WriteTopicOf(int n) {
    // The topics on both sides show that loading starts at the exact key and stops at the next "*"
    // line. The words after the key on those lines must not matter.
    std::vector<std::string> lines{"* 3 0 Suchen", "Anderes Thema", "* 3 1 eXakter Kartentitel"};
    for (int i = 1; i <= n; ++i) lines.push_back("Zeile " + std::to_string(i));
    lines.push_back("* 3 2 inhalt im Kartentitel");
    lines.push_back("Noch ein Thema");
    WriteHelp(lines);
  }
  // Each key after a short pause, so the wait (and its IdleHook) runs first.
  void PushPaused(std::initializer_list<int> codes) {
    // ReadKeyCode calls IdleHook only when no input is waiting. Without the pauses the keys would
    // be read back to back and the hook would sample nothing; with them there is one sample for
    // each key, taken before that key acts.
    for (int c : codes) {
      PushPause(10);
      PushKeys({c});
    }
  }
  // Nine cells, columns 55-63 of the bottom frame, as wide as "PgUp/PgDn"; a direction that is not
  // available shows frame line instead.
  static std::string Indicator() { return CellsText(55, kBottom, 9); }
  static std::string TextAt(int line) { return CellsText(kTextCol, kTop + line, 50); }
  int ErrorTones() const {
    // Adds one for each recorded tone whose first value is 600, so a single ErrorTone has to count
    // once.
    int n = 0;
    for (auto& t : tones) n += t.first == 600;
    return n;
  }
  platform::ScratchDirectory dir{"zm_help"};
};

// With item 14 both places are used and no blank separates the numbers, which keeps the key at
// five characters.
TEST_F(HelpViewerTest, KeysAreMenuAndItemRightAlignedInTwo) {
  EXPECT_EQ(HelpKey(3, 1), "* 3 1");
  EXPECT_EQ(HelpKey(7, 14), "* 714");
  EXPECT_EQ(HelpKey(0, 0), "* 0 0");
}

// 30 lines split into 11 + 11 + 8, which covers a first, a middle and a last page and so the three
// forms of the indicator.
TEST_F(HelpViewerTest, ThirtyLinesGiveThreePagesWithTheirIndicators) {
  WriteTopicOf(30);
  struct Page {
    std::string first, last, indicator;
    int lines;
  };
  const Page pages[] = {{"Zeile 1", "Zeile 11", "─────PgDn", 11},
                        {"Zeile 12", "Zeile 22", "PgUp/PgDn", 11},
                        {"Zeile 23", "Zeile 30", "─────PgUp", 8}};
  std::vector<std::string> seen;
  // One string per wait: the indicator, the first text row and the eleventh, parted by "|". Three
  // keys give three samples, so the sample index is also the page index.
  g_keyReader.IdleHook = [&] { seen.push_back(Indicator() + "|" + RowTrimmed(kTop + 1) + "|" + RowTrimmed(kTop + 11)); };
  PushPaused({kKeyPgDn, kKeyPgDn, kKeyEsc});
  ShowHelp(3, 1);
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Page& p = pages[i];
    EXPECT_NE(seen[i].find(p.indicator + "|"), std::string::npos) << seen[i];
    EXPECT_NE(seen[i].find(p.first), std::string::npos) << seen[i];
    // The last text row holds the page's 11th line, or only the frame.
    EXPECT_EQ(seen[i].find("Zeile " + std::to_string(i * 11 + 11)) != std::string::npos, p.lines == 11) << seen[i];
  }
  // Closed: the background is back.
  EXPECT_EQ(CellChar(20, kTop + 1), 176);
}

TEST_F(HelpViewerTest, WindowHasItsFixedSizeForAShortTopic) {
  WriteHelp({"* 1 0 Datei", "Nur eine Zeile"});
  // The expectations sit inside the hook and would pass unnoticed if it never ran; the counter
  // proves that it did.
  int checked = 0;
  g_keyReader.IdleHook = [&] {
    ++checked;
    // 54 cells are the 52 inside plus both corners, and a single text line must not shrink them.
    EXPECT_EQ(CellsText(13, kTop, 54), "┌" + [] {
      std::string s;
      for (int i = 0; i < 52; ++i) s += "─";
      return s;
    }() + "┐");
    EXPECT_EQ(CellsText(13, kBottom, 1), "└");
    EXPECT_EQ(CellsText(66, kBottom, 1), "┘");
    EXPECT_EQ(CellsText(kTextCol, kTop + 1, 16), "Nur eine Zeile  ");
    EXPECT_EQ(CellsText(55, kBottom, 9), "─────────");
    EXPECT_EQ(CellForeground(kTextCol, kTop + 1), 15);
    EXPECT_EQ(CellBackground(kTextCol, kTop + 1), 3);
  };
  PushPaused({kKeyEnter});
  ShowHelp(1, 0);
  EXPECT_GT(checked, 0);
  EXPECT_EQ(OpenWindowCount(), 0);
}

// Sample i is the page that key i acts on. PgUp on page 1 changes nothing, two PgDn reach "Zeile
// 12" and "Zeile 23", PgUp goes back to 12, PgDn returns to 23, the next PgDn finds no page, and
// F10 closes.
TEST_F(HelpViewerTest, PgUpGoesBackToThePageShownBefore) {
  WriteTopicOf(30);
  std::vector<std::string> firstLines;
  g_keyReader.IdleHook = [&] { firstLines.push_back(TextAt(1)); };
  PushPaused({kKeyPgUp, kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgDn, kKeyPgDn, kKeyF10});
  ShowHelp(3, 1);
  ASSERT_EQ(firstLines.size(), 7u);
  const char* expected[] = {"Zeile 1", "Zeile 1", "Zeile 12", "Zeile 23", "Zeile 12", "Zeile 23", "Zeile 23"};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(firstLines[i].substr(0, std::string(expected[i]).size()), expected[i]) << i;
  // PgUp on page 1 and PgDn on the last page: only the error tone.
  EXPECT_EQ(ErrorTones(), 2);
}

TEST_F(HelpViewerTest, DotLineIsTheCentredTitleAndNotText) {
  WriteHelp({"* 2 1 Editieren", ".Karte editieren", "Erste Zeile", "* 2 2"});
  int checked = 0;
  g_keyReader.IdleHook = [&] {
    ++checked;
    // "M/ Karte editieren " centred on the top line of columns 13-66.
    const std::string top = CellsText(13, kTop, 54);
    EXPECT_NE(top.find("─ Karte editieren ─"), std::string::npos) << top;
    // The title with its blanks is 17 wide; (54 - 17) / 2 gives 18 when rounded down, so it starts
    // at column 13 + 18 = 31.
    EXPECT_EQ(CellsText(31, kTop, 17), " Karte editieren ");
    EXPECT_EQ(TextAt(1).substr(0, 11), "Erste Zeile");
    EXPECT_EQ(TextAt(2), std::string(50, ' '));
  };
  PushPaused({kKeyEsc});
  ShowHelp(2, 1);
  EXPECT_GT(checked, 0);
}

// Topic (5, 9) is in neither case. The first pass has a file without it, the second has no file
// because the one from the first pass is removed at the top of the loop.
TEST_F(HelpViewerTest, MissingTopicAndMissingFileGiveTheirMessageOnly) {
  struct Case {
    bool withFile;
    const char* message;
  } cases[] = {{true, "Kein Hilfetext definiert"}, {false, "Hilfedatei kann nicht gefunden werden"}};
  for (const Case& c : cases) {
    std::remove(std::string(kHelpFileName).c_str());
    if (c.withFile) WriteTopicOf(3);
    std::string shown;
    // Starts at a count that cannot occur, so a hook that never ran fails the check for one
    // window.
    int windows = -1;
    g_keyReader.IdleHook = [&] {
      shown = RowText(12);
      windows = OpenWindowCount();
    };
    PushPaused({kKeyEnter});
    ShowHelp(5, 9);
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_EQ(windows, 1) << c.message;  // the message box only
    EXPECT_EQ(CellsText(13, kTop, 1), "░");
  }
}

// The first "*" line must not produce an empty page before it, hence two pages and not three. A
// title is stored ready for the window, with "M/" in front and a blank on each side.
TEST_F(HelpViewerTest, WholeFileEndsAPageAtEveryTopic) {
  WriteHelp({"* 1 0", "Eins", "* 1 1", ".Zwei", "Zwei a", "Zwei b"});
  std::vector<HelpPage> pages;
  ASSERT_EQ(LoadHelpTopic(kHelpFileName, "* 0 0", pages), HelpLoad::Ok);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].lines, std::vector<std::string>{"Eins"});
  EXPECT_EQ(pages[1].title, "M/ Zwei ");
  EXPECT_EQ(pages[1].lines, (std::vector<std::string>{"Zwei a", "Zwei b"}));
}

// The files are created from the lowest priority to the highest, so each new one has to win over
// those already there. A hit in the current directory comes back as the bare name, no hit as an
// empty string.
TEST_F(HelpViewerTest, FileIsFoundBesideTheProgramOrInTheDataDirectory) {
  const std::string here = dir.Path();
  std::filesystem::create_directory(here + "/prog");
  std::filesystem::create_directory(here + "/share");
  std::filesystem::create_directory(here + "/work");
  std::filesystem::current_path(here + "/work");
  platform::SetDataDirectories({here + "/prog", here + "/share", ""});
  EXPECT_EQ(platform::FindDataFile(kHelpFileName), "");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // next lookup.
  std::ofstream(here + "/share/ZMKARTEI.HLP") << "* 1 0\r\nshare\r\n";
  EXPECT_EQ(platform::FindDataFile(kHelpFileName), here + "/share/ZMKARTEI.HLP");
  std::ofstream(here + "/prog/ZMKARTEI.HLP") << "* 1 0\r\nprog\r\n";
  EXPECT_EQ(platform::FindDataFile(kHelpFileName), here + "/prog/ZMKARTEI.HLP");
  std::ofstream(here + "/work/ZMKARTEI.HLP") << "* 1 0\r\nwork\r\n";
  EXPECT_EQ(platform::FindDataFile(kHelpFileName), "ZMKARTEI.HLP");
}

}  // namespace
}  // namespace ui
