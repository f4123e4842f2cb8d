/*
 * Drives the memo with scripted keys on a headless screen and checks the text, cursor, colours,
 * exit code and block files that result. The fixture gives each test a fresh memo with a window of
 * 10 columns and 5 rows, so wraps and cuts come after a few characters. Tests queue keys or text
 * and then call Edit, whose script must contain an ending key, or EditUntilScriptEnds, which stops
 * in the middle of a use so that open dialogs and the block can be looked at. State in g_memo
 * carries over between uses within a test, while the cursor starts at row 1, column 1 each time.
 */
#include "ui/memo_editor.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "ui/entry_fields.h"
#include "ui/key_codes.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"
#include "platform/testing/scratch_directory.h"

namespace ui {
namespace {

constexpr int kCtrlK = 11, kCtrlN = 14, kCtrlT = 20, kCtrlU = 21, kCtrlY = 25;
[[maybe_unused]] constexpr int kAltB = 176, kAltC = 174, kAltD = 160, kAltE = 146, kAltF = 161, kAltH = 163,
              kAltL = 166, kAltR = 147, kAltS = 159, kAltU = 150, kAltY = 149;

// A memo of 10 columns and 5 rows at columns 11-20, rows 6-10, in a scratch
// directory for block files.
class MemoTest : public testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetFieldState();
    // Comes before MemoSetWindow because it replaces the whole state, the window included.
    ResetMemo();
    MemoSetWindow(11, 6, 20, 10, 0, 7);
  }
  void TearDown() override {
    HeadlessScreen::TearDown();
  }

  void Lines(std::initializer_list<const char*> lines) {
    int n = 1;
    for (const char* l : lines) SetMemoLine(n++, l);
  }
  void Edit(std::initializer_list<int> codes) {
    // Added behind whatever the test has already queued, so PushText followed by Edit makes one
    // script.
    PushKeys(codes);
    MemoEdit();
  }
  // Runs the memo until the key script is used up (a dialog still open).
  void EditUntilScriptEnds() {
    // When the keys run out, HaltCalled is thrown through MemoEdit. The clean-up at its end is
    // skipped, so the block is still set afterwards; a memo that ends normally fails the test.
    try {
      MemoEdit();
      ADD_FAILURE() << "memo ended";
    } catch (const testing::HaltCalled&) {
    }
  }
  static std::string Line(int n) { return std::string(MemoLineText(n)); }
  static std::string FileBytes(const char* name) { return platform::ReadFileBytes(name); }
  static void WriteFile(const char* name, const std::string& bytes) {
    platform::WriteFileBytes(name, bytes);
  }

  // Built anew for each test, so a block file written by one is not found by another.
  platform::ScratchDirectory scratch_;
};

TEST_F(MemoTest, DrawsTheVisibleLinesInTheMemoColours) {
  Lines({"erste", "zweite"});
  SetMemoLine(6, "unsichtbar");
  Edit({kKeyF10});
  EXPECT_EQ(CellsText(11, 6, 10), "erste     ");
  EXPECT_EQ(CellsText(11, 7, 10), "zweite    ");
  EXPECT_EQ(CellsText(21, 6, 1), " ");
  EXPECT_EQ(RowTrimmed(11), "");
  // A cell's colour is the foreground plus 16 times the background, here 0 on 7.
  EXPECT_EQ(CellColour(11, 6), 0 + 16 * 7);
  EXPECT_EQ(CellColour(20, 10), 0 + 16 * 7);
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(MemoTest, EndingKeysAndExitCodes) {
  struct Case {
    std::initializer_list<int> keys;
    bool upDownLeaves;
    std::uint8_t exitCode;
  };
  // The last script presses Up on row 1 and Down more often than there are rows; without
  // MemoUpDownLeaves both just stop at the edge, and F10 ends the memo.
  const Case cases[] = {
      {{kKeyF10}, false, kExitDone},
      {{kKeyAltX}, false, kExitDone},
      {{kKeyCtrlEnter}, false, kExitDone},
      {{kKeyEsc}, false, kExitEsc},
      {{kMouseCancel}, false, kExitEsc},
      {{kKeyUp}, true, kExitUp},
      {{kKeyPgDn, kKeyDown}, true, kExitDown},
      {{kKeyUp, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyF10}, false, kExitDone},
  };
  for (const Case& c : cases) {
    g_memo.content.MemoUpDownLeaves = c.upDownLeaves;
    // MemoEdit sets FieldExitCode back to kExitDone at its start, so one case's exit does not
    // affect the next.
    Edit(c.keys);
    EXPECT_EQ(FieldExitCode, c.exitCode);
  }
}

TEST_F(MemoTest, EnterEndsAOneLineMemo) {
  // Top and bottom are both 5, which makes the height 1 and row 1 the last row. Enter is the sole
  // key, so the script would run out if it did not end the memo.
  MemoSetWindow(5, 5, 14, 5, 7, 0);
  g_memo.content.MemoEnterEnds = true;
  Edit({kKeyEnter});
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(MemoTest, TypingOverwritesOrInserts) {
  Lines({"abcdef"});
  PushText("XY");
  Edit({kKeyF10});
  EXPECT_EQ(Line(1), "XYcdef");

  // The new use starts at column 1 again, so "12" goes in front of the text instead of replacing
  // it.
  PushKeys({kKeyIns});
  PushText("12");
  Edit({kKeyF10});
  EXPECT_EQ(Line(1), "12XYcdef");
  EXPECT_FALSE(g_memo.MemoOverwrite);  // the mode carries over
}

TEST_F(MemoTest, KeyAliasesAndMouse) {
  constexpr int kCtrlG = 7, kCtrlR = 18;
  struct Case {
    const char* name;
    std::initializer_list<int> keys;
    const char* line1;
    const char* line2;
    int col, row;
  };
  // In the click case the tail "bc " is 3 characters and "de" 2, which fits 10 columns, so they
  // are joined. The second Ins restores overwrite mode, which would otherwise outlast the case.
  const Case cases[] = {
      {"Ctrl-G deletes as Del", {kKeyRight, kCtrlG}, "ac", "de", 2, 1},
      {"Ctrl-R goes to the first row as PgUp", {kKeyPgDn, kKeyRight, kCtrlR}, "abc", "de", 2, 1},
      {"pointer moves as the arrows", {kMouseRight, kMouseRight, kMouseLeft, kKeyDown, kMouseUp}, "abc", "de", 2, 1},
      {"left click as Enter", {kKeyIns, kKeyRight, kMouseClick, kKeyIns}, "a", "bc de", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines({"abc", "de"});
    PushKeys(c.keys);
    Edit({kKeyF10});
    EXPECT_EQ(Line(1), c.line1);
    EXPECT_EQ(Line(2), c.line2);
    // The cursor keeps its last place after MemoEdit returns and is reset when the next use
    // begins, so it can be read here.
    EXPECT_EQ(g_memo.Col, c.col);
    EXPECT_EQ(g_memo.Row, c.row);
  }
}

TEST_F(MemoTest, CursorShapeFollowsTheMode) {
  int col = 0, row = 0;
  CursorShape shape;
  // No keys are queued: the use stops at its first read, with the starting cursor already shown.
  EditUntilScriptEnds();
  GetCursor(col, row, shape);
  EXPECT_EQ(shape, CursorShape::Block);  // overwrite mode
  PushKeys({kKeyIns});
  EditUntilScriptEnds();
  GetCursor(col, row, shape);
  EXPECT_EQ(shape, CursorShape::Half);
  // Window column 11 and row 6 are where the memo's column 1, row 1 appears on the screen.
  EXPECT_EQ(col, 11);
  EXPECT_EQ(row, 6);
  // Ins changed the mode for later uses too, so it is put back.
  g_memo.MemoOverwrite = true;

  // Afterwards the half-height cursor, hidden when it was hidden before.
  CursorOff();
  Edit({kKeyF10});
  EXPECT_FALSE(CursorVisible());
  CursorBlock();
  Edit({kKeyF10});
  GetCursor(col, row, shape);
  EXPECT_TRUE(CursorVisible());
  EXPECT_EQ(shape, CursorShape::Half);
}

TEST_F(MemoTest, TypingAtTheLastColumnStaysThere) {
  PushText("0123456789AB");
  Edit({kKeyF10});
  EXPECT_EQ(Line(1), "012345678B");
  EXPECT_EQ(Line(2), "");
}

TEST_F(MemoTest, WordWrapAtTheLastColumn) {
  g_memo.content.MemoWordWrap = true;
  // Insert mode matters here: the t and ! typed after the wrap push "rest" along. In overwrite
  // mode they would replace its first two letters.
  g_memo.MemoOverwrite = false;
  Lines({"", "rest"});
  PushText("hallo welt!");
  Edit({kKeyF10});
  EXPECT_EQ(Line(1), "hallo");
  EXPECT_EQ(Line(2), "welt!rest");
}

TEST_F(MemoTest, NoWrapOnTheLastRowOrWithoutABlank) {
  g_memo.content.MemoWordWrap = true;
  // Columns 1 to 9 hold no blank when j and k arrive, so both land in column 10 and k is what
  // remains.
  PushText("abcdefghijk");
  Edit({kKeyF10});
  EXPECT_EQ(Line(1), "abcdefghik");
  EXPECT_EQ(Line(2), "");

  MemoClear();
  // On row 5, the last visible one, the blank in the text does not lead to a wrap, and the !
  // replaces the t in column 10.
  PushKeys({kKeyPgDn});
  PushText("hallo welt!");
  Edit({kKeyF10});
  EXPECT_EQ(Line(5), "hallo wel!");
  EXPECT_EQ(Line(6), "");
}

TEST_F(MemoTest, DelPullsUpTheNextWordOnlyWhenItFits) {
  g_memo.MemoOverwrite = false;
  Lines({"abcd", "efgh ijk"});
  Edit({kKeyEnd, kKeyDel, kKeyF10});
  EXPECT_EQ(Line(1), "abcdefgh");
  EXPECT_EQ(Line(2), "ijk");

  // "efghij" with its blank needs 7 columns from column 5, which passes column 10, so both lines
  // stay as they were.
  Lines({"abcd", "efghij kl"});
  Edit({kKeyEnd, kKeyDel, kKeyF10});
  EXPECT_EQ(Line(1), "abcd");
  EXPECT_EQ(Line(2), "efghij kl");

  // The last word of the next line: the emptied line goes.
  Lines({"ab ", "cd", "ef"});
  Edit({kKeyEnd, kKeyDel, kKeyF10});
  EXPECT_EQ(Line(1), "abcd");
  EXPECT_EQ(Line(2), "ef");
}

TEST_F(MemoTest, DelInOverwriteModeDeletesOnlyTheCharacter) {
  Lines({"abcd", "efgh"});
  // The first Del, behind the text, must not pull up "efgh"; the second, after Home, takes just
  // the a.
  Edit({kKeyEnd, kKeyDel, kKeyHome, kKeyDel, kKeyF10});
  EXPECT_EQ(Line(1), "bcd");
  EXPECT_EQ(Line(2), "efgh");
}

TEST_F(MemoTest, DelAndBackspaceOnLines) {
  Lines({"", "zwei", "drei"});
  Edit({kKeyDel, kKeyF10});  // a blank line goes
  EXPECT_EQ(Line(1), "zwei");
  EXPECT_EQ(Line(2), "drei");

  Lines({"abc"});
  Edit({kKeyBackspace, kKeyEnd, kKeyBackspace, kKeyF10});  // at column 1 nothing
  EXPECT_EQ(Line(1), "ab");
}

TEST_F(MemoTest, EnterInInsertModeSplitsTheLine) {
  g_memo.MemoOverwrite = false;
  Lines({"hallo welt", "da"});
  // Ctrl-Right goes to column 7, the w of "welt", so the split falls between the words.
  Edit({kKeyCtrlRight, kKeyEnter, kKeyF10});
  EXPECT_EQ(Line(1), "hallo");
  EXPECT_EQ(Line(2), "welt da");

  // Too long for the next line: the tail becomes a line of its own.
  Lines({"hallo welt", "langes"});
  Edit({kKeyCtrlRight, kKeyEnter, kKeyF10});
  EXPECT_EQ(Line(1), "hallo");
  EXPECT_EQ(Line(2), "welt");
  EXPECT_EQ(Line(3), "langes");
}

TEST_F(MemoTest, EnterInOverwriteModeOnlyMoves) {
  Lines({"hallo welt", "da"});
  // Enter comes from column 2 but goes to column 1 of the next row, so X replaces the d.
  PushKeys({kKeyRight, kKeyEnter});
  PushText("X");
  Edit({kKeyF10});
  EXPECT_EQ(Line(1), "hallo welt");
  EXPECT_EQ(Line(2), "Xa");
}

TEST_F(MemoTest, InsertAndDeleteLines) {
  for (int n = 1; n <= kMemoLineCount; ++n) SetMemoLine(n, "L" + std::to_string(n));
  // Line insertion by Ctrl-N works in overwrite mode as well, the mode this test runs in.
  Edit({kKeyDown, kCtrlN, kKeyF10});
  EXPECT_EQ(Line(1), "L1");
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(Line(3), "L2");
  EXPECT_EQ(Line(25), "L24");  // line 25 is lost

  Edit({kCtrlY, kKeyF10});
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Line(24), "L24");
  EXPECT_EQ(Line(25), "");
}

TEST_F(MemoTest, CursorKeys) {
  Lines({"ab cd ef"});
  struct Case {
    std::initializer_list<int> keys;
    int col, row;
  };
  // The text is 8 characters long, so End and the last Ctrl-Right stop at column 9, while Tab and
  // the arrows may go on to column 10, the window's edge.
  const Case cases[] = {
      {{kKeyEnd}, 9, 1},
      {{kKeyEnd, kKeyCtrlLeft}, 7, 1},
      {{kKeyEnd, kKeyCtrlLeft, kKeyCtrlLeft}, 4, 1},
      {{kKeyCtrlRight}, 4, 1},
      {{kKeyCtrlRight, kKeyCtrlRight, kKeyCtrlRight}, 9, 1},
      {{kKeyTab}, 10, 1},
      {{kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight,
        kKeyRight, kKeyRight, kKeyRight},
       10, 1},
      {{kKeyLeft}, 1, 1},
      {{kKeyPgDn}, 1, 5},
      {{kKeyPgDn, kKeyPgUp}, 1, 1},
      {{3 /* Ctrl-C */}, 1, 5},
      {{kKeyDown, kKeyRight}, 2, 2},
  };
  for (const Case& c : cases) {
    PushKeys(c.keys);
    Edit({kKeyF10});
    EXPECT_EQ(g_memo.Col, c.col);
    EXPECT_EQ(g_memo.Row, c.row);
  }
}

TEST_F(MemoTest, WordDeleteAndSectionSign) {
  Lines({"ab cd  ef"});
  // Ctrl-T at column 4 removes "cd" and both blanks after it, leaving "ab ef"; the section sign
  // then overwrites the e.
  PushKeys({kKeyCtrlRight, kCtrlT, kCtrlU});
  Edit({kKeyF10});
  // The literal is split because the f would otherwise be read as part of the hex escape.
  EXPECT_EQ(Line(1), "ab \x15" "f");
}

TEST_F(MemoTest, LineTools) {
  struct Case {
    const char* line;
    void (*tool)(int, int);
    const char* result;
  };
  const Case cases[] = {
      {"  ab c  dd", MemoCompressLine, "ab c dd"},
      {"  ab   c  dd  ", MemoCompressLine, "ab c"},  // only what lies within the width
      {"aa bb cc", MemoJustifyLine, "aa  bb  cc"},
      {"aa b cc", MemoJustifyLine, "aa b cc"},  // fewer than three long words
      {"abc", MemoCentreLine, "   abc"},
      {"  ab  ", MemoCentreLine, "    ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SetMemoLine(1, c.line);
    // Called directly with width 10, without a running memo; the tools work on the line number
    // given, not on the cursor's row.
    c.tool(1, 10);
    EXPECT_EQ(Line(1), c.result);
  }
  SetMemoLine(1, "abc");
  MemoCentreLine(1, 10);
  // Read from the line itself, since Line() drops trailing blanks and would hide how the spare
  // blanks were divided.
  EXPECT_EQ(std::string(MemoLineAt(1).data(), 10), "   abc    ");
}

TEST_F(MemoTest, ToolKeys) {
  Lines({"  a  bc ", "x", "aa bb cc"});
  // One script runs a tool on each of the five rows. The column stays 1 until the Right before
  // Alt-D, which is why the date starts in column 2.
  PushKeys({kAltR, kKeyDown, kAltC, kKeyDown, kAltF, kKeyDown, kKeyCtrlMinus, kKeyDown,
            kKeyRight, kAltD});
  Edit({kKeyF10});
  EXPECT_EQ(Line(1), "a bc");
  EXPECT_EQ(Line(2), "    x");
  EXPECT_EQ(Line(3), "aa  bb  cc");
  EXPECT_EQ(Line(4), std::string(10, '\xC4'));
  EXPECT_EQ(Line(5), " 01.01.24");  // the fake clock's date
}

TEST_F(MemoTest, BlockIsShownWhiteOnBlackAndClearedAtTheEnd) {
  Lines({"abcdef", "ghijkl", "mnopqr"});
  // The order is first column, first row, last column, last row: columns 2-4 of rows 1-2, on
  // screen columns 12-14 of rows 6-7.
  g_memo.MemoBlock = {2, 1, 4, 2};
  MemoRedraw();
  EXPECT_EQ(CellColour(11, 6), 0 + 16 * 7);
  EXPECT_EQ(CellColour(12, 6), 15);
  EXPECT_EQ(CellColour(14, 7), 15);
  EXPECT_EQ(CellColour(15, 7), 0 + 16 * 7);
  EXPECT_EQ(CellColour(12, 8), 0 + 16 * 7);
  Edit({kKeyF10});
  EXPECT_FALSE(g_memo.MemoBlock.Active());
  EXPECT_EQ(CellColour(12, 6), 0 + 16 * 7);
}

TEST_F(MemoTest, BlockBeginAndEndByBothKeys) {
  PushKeys({kKeyRight, kAltB, kKeyDown, kKeyRight, kKeyRight, kAltE});
  // Ends by running out of keys, because a normal end would clear the block before it can be
  // checked.
  EditUntilScriptEnds();
  EXPECT_EQ(g_memo.MemoBlock.firstCol, 2);
  EXPECT_EQ(g_memo.MemoBlock.firstRow, 1);
  EXPECT_EQ(g_memo.MemoBlock.lastCol, 4);
  EXPECT_EQ(g_memo.MemoBlock.lastRow, 2);

  // Ctrl-K with a plain or a Ctrl letter; an end left of the begin moves it.
  PushKeys({kKeyDown, kKeyRight, kKeyRight, kCtrlK, 'b', kKeyUp, kKeyLeft, kCtrlK, 11});
  EditUntilScriptEnds();
  // The begin was first moved to column 3, row 2. Code 11 after Ctrl-K is Ctrl with the letter K,
  // and marking the end at column 2, row 1 pulls the begin there, leaving a single cell.
  EXPECT_EQ(g_memo.MemoBlock.firstCol, 2);
  EXPECT_EQ(g_memo.MemoBlock.firstRow, 1);
  EXPECT_EQ(g_memo.MemoBlock.lastCol, 2);
  EXPECT_EQ(g_memo.MemoBlock.lastRow, 1);

  PushKeys({kAltB, kCtrlK, 'H'});
  EditUntilScriptEnds();
  EXPECT_FALSE(g_memo.MemoBlock.Active());
}

TEST_F(MemoTest, BlockBlankAndFrame) {
  Lines({"abcdef", "ghijkl", "mnopqr"});
  Edit({kKeyRight, kAltB, kKeyDown, kKeyRight, kAltE, kAltY, kKeyF10});
  // Blanking leaves gaps in columns 2-3; the text right of the block keeps its place.
  EXPECT_EQ(Line(1), "a  def");
  EXPECT_EQ(Line(2), "g  jkl");

  Lines({"abcdef", "ghijkl", "mnopqr"});
  Edit({kAltB, kKeyDown, kKeyDown, kKeyRight, kKeyRight, kKeyRight, kCtrlK, 'k', kAltU, kKeyF10});
  // The frame covers the outer cells of a block of 4 by 3, so "hi" survives inside. The literal is
  // split because e and f are hex digits.
  EXPECT_EQ(Line(1), "\xDA\xC4\xC4\xBF" "ef");
  EXPECT_EQ(Line(2), "\xB3hi\xB3kl");
  EXPECT_EQ(Line(3), "\xC0\xC4\xC4\xD9qr");
}

TEST_F(MemoTest, BlockSavedAsTextLines) {
  Lines({"abcdefgh", "ijklmnop", "qrstuvwx", "yz"});
  PushKeys({kKeyRight, kAltB, kKeyDown, kKeyDown, kKeyRight, kKeyRight, kKeyRight, kAltE,
            kAltS, kKeyEnter, kKeyF10});
  MemoEdit();
  // Columns 2-5 of rows 1-3 are marked and Enter accepts the proposed name. The fourth line lies
  // outside the block and is not written.
  EXPECT_EQ(FileBytes("BLOCK.TMP"), "bcde\r\njklm\r\nrstu\r\n");
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(MemoTest, BlockSaveUnderANewNameOrCancelled) {
  g_memo.MemoBlock = {1, 1, 2, 1};
  Lines({"xy"});
  // Alt-B keeps the preset end in column 2, but Alt-E at the cursor draws it in to column 1, so
  // one character is saved. Code 25 goes to the file name field, not to the memo.
  PushKeys({kAltB, kAltE, kAltS, 25 /* Ctrl-Y */});
  PushText("A.TXT");
  Edit({kKeyEnter, kKeyF10});
  EXPECT_EQ(FileBytes("A.TXT"), "x\r\n");
  EXPECT_EQ(g_memo.BlockFileName, "A.TXT");

  Edit({kAltB, kAltE, kAltS, kKeyEsc, kKeyF10});  // Esc writes nothing
  EXPECT_FALSE(std::filesystem::exists("BLOCK.TMP"));
  // The loop stops on an exit code other than kExitDone, so Esc in the name dialog must not be
  // left behind as the memo's own exit.
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(MemoTest, BlockThatCannotBeCreatedIsReported) {
  // The directory does not exist in the scratch directory, so the file cannot be created. Alt-B
  // alone marks one cell, which is enough for Alt-S to save.
  g_memo.BlockFileName = "NOPE/X.TXT";
  PushKeys({kAltB, kAltS, kKeyEnter});
  EditUntilScriptEnds();
  EXPECT_NE(RowText(12).find("Block nicht gespeichert"), std::string::npos);
}

TEST_F(MemoTest, BlockWriteErrorIsReportedAndLeavesNoHalfFile) {
  Lines({"abcd"});
  g_memo.BlockFileName = "VOLL.TXT";
  platform::FileFaults::Fail(platform::FileOp::Write, 1, 39);
  PushKeys({kAltB, kKeyRight, kAltE, kAltS, kKeyEnter});
  EditUntilScriptEnds();
  // Cleared before the checks, so the injected fault does not outlast the save it is meant for.
  platform::FileFaults::Clear();
  EXPECT_NE(RowText(12).find("Block nicht gespeichert"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("VOLL.TXT"));
  EXPECT_EQ(Line(1), "abcd");
}

TEST_F(MemoTest, ABlockFileIsWholeOrAsItWasAndALinkIsNotWrittenThrough) {
  Lines({"abcd"});
  g_memo.BlockFileName = "ALT.TXT";
  WriteFile("ALT.TXT", "alt\r\n");
  platform::FileFaults::Fail(platform::FileOp::Write, 1, 39);
  PushKeys({kAltB, kKeyRight, kAltE, kAltS, kKeyEnter});
  EditUntilScriptEnds();
  platform::FileFaults::Clear();
  EXPECT_NE(RowText(12).find("Block nicht gespeichert"), std::string::npos);
  // A failed write has to leave the earlier file with its full contents.
  EXPECT_EQ(FileBytes("ALT.TXT"), "alt\r\n");

  WriteFile("VICTIM", "unberührt");
  ASSERT_EQ(::symlink("VICTIM", "LINK.TXT"), 0);
  g_memo.BlockFileName = "LINK.TXT";
  Edit({kAltB, kKeyRight, kAltE, kAltS, kKeyEnter, kKeyF10});
  // Saving replaces the name LINK.TXT by a plain file, so the file the link pointed to keeps its
  // bytes.
  EXPECT_EQ(FileBytes("VICTIM"), "unberührt");
  EXPECT_FALSE(std::filesystem::is_symlink("LINK.TXT"));
  EXPECT_EQ(FileBytes("LINK.TXT"), "ab\r\n");
}

TEST_F(MemoTest, BlockLoadedAtTheBottomRightKeepsWhatFits) {
  WriteFile("BLOCK.TMP", "1234\r\n5678\r\n9ABC\r\n");
  Lines({"", "", "", "..........", ".........."});
  // End stops at column 10 and Left goes to 9, so row 4 has room for two characters and just one
  // more row follows.
  PushKeys({kKeyPgDn, kKeyUp, kKeyEnd, kKeyLeft, kAltL, kKeyEnter, kKeyF10});
  MemoEdit();
  EXPECT_EQ(Line(4), "........12");
  EXPECT_EQ(Line(5), "........56");
  EXPECT_EQ(Line(6), "");
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(MemoTest, BlockFileInUtf8LoadsInCodePage437) {
  // The euro sign has no place in code page 437 and becomes a question mark. In the second case
  // the bytes are already in that code page and are taken unchanged.
  struct Case {
    const char* name;
    std::string bytes;
    std::string line1, line2;
  } cases[] = {
      {"UTF-8 with LF line ends", "Grüße\nÄ€\n", std::string("Grüße"_cp), std::string("Ä"_cp) + "?"},
      {"code page 437 as it is", "Gr\x81\xE1" "e\r\n\x8E\r\n", std::string("Grüße"_cp), std::string("Ä"_cp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("BLOCK.TMP", c.bytes);
    // Cleared so that what the first case loaded cannot make the second one pass.
    MemoClear();
    Edit({kAltL, kKeyEnter, kKeyF10});
    EXPECT_EQ(Line(1), c.line1);
    EXPECT_EQ(Line(2), c.line2);
  }
}

TEST_F(MemoTest, MissingBlockFileIsReportedEvenAfterEsc) {
  // The scratch directory holds no block file; the message box stays open, which is why the script
  // runs out here.
  PushKeys({kAltL, kKeyEsc});
  EditUntilScriptEnds();
  EXPECT_NE(RowText(12).find("Block nicht gefunden"), std::string::npos);
}

TEST_F(MemoTest, BlockLoadCancelledLeavesTheMemo) {
  WriteFile("BLOCK.TMP", "1234\r\n");
  // Here the file exists, so Esc returns to the memo without a message and F10 can end it.
  Edit({kAltL, kKeyEsc, kKeyF10});
  EXPECT_EQ(Line(1), "");
}

TEST_F(MemoTest, HelpPagesInTheOkBox) {
  PushKeys({kKeyF1});
  EditUntilScriptEnds();
  EXPECT_NE(RowText(4).find("- Editorbefehle -"), std::string::npos);
  bool found = false;
  for (int r = 1; r <= 25; ++r)
    found = found || RowText(r).find("►◄▲▼   : Cursor bewegen") != std::string::npos;
  EXPECT_TRUE(found);

  // Each run opens the help afresh; Enter on the first page leads to the second.
  PushKeys({kKeyF1, kKeyEnter});
  EditUntilScriptEnds();
  found = false;
  for (int r = 1; r <= 25; ++r)
    found = found || RowText(r).find("^KU   : Block umrahmen") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST_F(MemoTest, HelpPagesShowEveryLineInOrder) {
  const std::vector<std::string> editing = {
      "- Editorbefehle -",
      "►◄▲▼   : Cursor bewegen                   ",
      "PgUp   : Cursor in 1. Zeile               ",
      "PgDown : Cursor in unterste Zeile         ",
      "Tab    : Cursor auf nächste 10er Pos.     ",
      "Insert : Einfüge-/Überschreibemodus umsch.",
      "Delete : Zeichen unter dem Cursor löschen ",
      "← (BS) : Zeichen links vom Cursor löschen ",
      "End    : Cursor an Zeilenende             ",
      "Home   : Cursor an Zeilenanfang           ",
      "Ctrl ◄ : Wort links                       ",
      "Ctrl ► : Wort rechts                      ",
      "Ctrl-N : Zeile einfügen                   ",
      "Ctrl-Y : Zeile löschen                    ",
      "Ctrl-T : Wort löschen                     ",
  };
  const std::vector<std::string> blocks = {
      "- Blockbefehle -",
      "Alt-D : Datum einfügen       ",
      "Alt-C : Zeile zentrieren     ",
      "Alt-F : Zeile formatieren    ",
      "Alt-R : Zeile reformatieren  ",
      "Alt-B : Blockbeginn markieren",
      "        (auch Ctrl-K B)      ",
      "Alt-E : Blockende markieren  ",
      "        (auch Ctrl-K K)      ",
      "Alt-H : Block aufheben       ",
      "        (auch Ctrl-K H)      ",
      "Alt-S : Block speichern      ",
      "        (auch Ctrl-K W)      ",
      "Alt-L : Block lesen/laden    ",
      "        (auch Ctrl-K R)      ",
      "^KY   : Block löschen        ",
      "^KU   : Block umrahmen       ",
  };
  // The heading, a blank row, then the lines one under the other; the OkBox
  // centres the window on the 25 rows.
  auto expectPage = [](const std::vector<std::string>& page, int inside) {
    const int rows = static_cast<int>(page.size()) + 1 + 2;  // + blank line, blank row, button
    // The 15 entries of the first page give 18 rows inside, so its frame heading is on row 4; the
    // 17 of the second give 20 and row 3.
    const int top = 13 - (rows + 2) / 2 + 1;
    EXPECT_NE(RowText(top).find(page[0]), std::string::npos) << RowText(top);
    EXPECT_EQ(CellsText(39 - inside / 2 + 1, top + 1, inside), std::string(static_cast<std::size_t>(inside), ' '));
    for (std::size_t i = 1; i < page.size(); ++i) {
      const int row = top + 1 + static_cast<int>(i);
      // The border and one blank on each side are part of the search, so a line that is shifted or
      // has the wrong width fails too.
      EXPECT_NE(RowText(row).find("│ " + page[i] + " │"), std::string::npos) << RowText(row);
    }
  };
  PushKeys({kKeyF1});
  EditUntilScriptEnds();
  expectPage(editing, 44);
  PushKeys({kKeyF1, kKeyEnter});
  EditUntilScriptEnds();
  expectPage(blocks, 31);
}

TEST_F(MemoTest, LoadAndStoreLengthPrefixedStrings) {
  std::vector<std::uint8_t> bytes(3 * 6, 0);
  bytes[0] = 3;
  std::memcpy(&bytes[1], "abcXX", 5);  // bytes after the length are not text
  bytes[6] = 5;
  std::memcpy(&bytes[7], "hallo", 5);
  bytes[12] = 0;
  SetMemoLine(3, "old three long");
  SetMemoLine(4, "kept");
  MemoLoad(bytes.data(), 5, 17);  // two whole strings only
  EXPECT_EQ(Line(1), "abc");
  EXPECT_EQ(Line(2), "hallo");
  EXPECT_EQ(Line(3), "old three long");
  EXPECT_EQ(Line(4), "kept");

  // Prefilled with a value that does not occur in the expected result, so a byte MemoStore leaves
  // out would show.
  std::vector<std::uint8_t> out(3 * 6, 0xEE);
  MemoStore(out.data(), 5, 18);
  // Each string comes back with length 5: "abc" is filled up with blanks and the longer third line
  // is cut to "old t".
  const std::vector<std::uint8_t> expected = {5, 'a', 'b', 'c', ' ', ' ', 5, 'h', 'a', 'l', 'l', 'o',
                                              5, 'o', 'l', 'd', ' ', 't'};
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace ui
