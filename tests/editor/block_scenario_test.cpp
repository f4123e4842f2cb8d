// Block commands of the text editor, driven by key scripts.
#include <string>
#include <vector>

#include "editor/editor_screen.h"
#include "editor/key_table.h"
#include "editor/text_store.h"
#include "editor_fixture.h"
#include "platform/cp437.h"
#include "ui/key_codes.h"
#include "ui/screen_kit.h"

namespace editor::testing {
namespace {

using namespace ui;

// An Alt chord arrives as one code above 127, so a script pushes it as a single key, whereas
// Ctrl-K and Ctrl-Q commands need a second key.
constexpr int kAltB = 176, kAltE = 146, kAltW = 145, kAltM = 178, kAltF = 161, kAltR = 147;
const std::uint8_t kBlockColour = 15;
const std::uint8_t kTextColour = ui::Colour(0, 7);

// Adds reads in text coordinates, with line and column counted from 1. They look at what the
// editor holds while it waits for a key, not at the card in `lines`.
class BlockScenario : public EditorScreen {
 protected:
  static std::uint8_t TextCellColour(int line, int col) { return CellColour(kTextLeftColumn + col - 1, 6 + line); }
  static std::string Text(int n) { return std::string(LineText(n)); }
  // The 21 cells fit "Zeile   1  Spalte   4" exactly. Numbers are right-aligned to three places,
  // so expected strings need the padding blanks.
  static std::string Status() { return CellsText(7, 6, 21); }
  static constexpr int kTextLeftColumn = 6;
};

TEST_F(BlockScenario, BlockIsShownWhiteOnBlack) {
  lines = Content({"abcdef", "ghijkl", "mnopqr"});
  MarkBlock(1, 2, 2, 4);
  EditUntilKeysRunOut();
  for (int line = 1; line <= 3; ++line)
    for (int col = 1; col <= 8; ++col) {
      const bool inside = line <= 2 && col >= 2 && col <= 4;
      EXPECT_EQ(TextCellColour(line, col), inside ? kBlockColour : kTextColour) << line << "," << col;
    }
  // Marked with Alt-B and Alt-E and extended, the block takes the whole rows.
  ResetEditor();
  Goto(1, 2);
  PushKeys({kAltB});
  Goto(2, 4);
  PushKeys({kAltE, kCtrlK, 'x'});
  EditUntilKeysRunOut();
  EXPECT_EQ(TextCellColour(1, 1), kBlockColour);
  EXPECT_EQ(TextCellColour(2, 68), kBlockColour);
  EXPECT_EQ(TextCellColour(3, 1), kTextColour);
}

TEST_F(BlockScenario, BeginAfterTheEndGivesNoBlock) {
  lines = Content({"abcdef", "ghijkl"});
  Goto(1, 2);
  PushKeys({kCtrlK, 'k'});
  Goto(2, 4);
  PushKeys({kCtrlK, 'b'});
  EditUntilKeysRunOut();
  EXPECT_FALSE(g_editor.block.Exists());
  EXPECT_EQ(TextCellColour(1, 2), kTextColour);
  EXPECT_EQ(TextCellColour(2, 4), kTextColour);
}

TEST_F(BlockScenario, CommandsWithoutABlockSaySo) {
  const std::vector<std::vector<int>> commands = {
      {kCtrlK, 'c'}, {kCtrlK, 'v'}, {kCtrlK, 'y'}, {kCtrlK, 'a'}, {kCtrlK, 'f'}, {kCtrlK, 'n'},
      {kCtrlK, 'z'}, {kCtrlK, 'w'}, {kAltR},       {kCtrlQ, 'b'}, {kCtrlQ, 'k'},
  };
  for (const auto& keys : commands) {
    SCOPED_TRACE(keys.back());
    ResetEditor();
    lines = Content({"abc"});
    // Ctrl-K H takes away a block first, so the case does not depend on what ResetEditor leaves.
    PushKeys({kCtrlK, 'h'});
    for (int k : keys) PushKeys({k});
    EditUntilKeysRunOut();
    // The script ends with the command, so the message is still on the screen.
    EXPECT_TRUE(ScreenShows("Es ist kein Block markiert!"));
    EXPECT_EQ(Text(1), "abc");
  }
}

TEST_F(BlockScenario, LineBlockCopiedAboveItself) {
  lines = Content({"a", "b", "c", "d", "e", "f"});
  MarkLines(4, 6);
  Goto(2, 3);
  PushKeys({kCtrlK, 'c'});
  EditUntilKeysRunOut();
  const std::vector<std::string> expected = {"a", "d", "e", "f", "b", "c", "d", "e", "f"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Text(static_cast<int>(i) + 1), expected[i]) << i;
  // The cursor started at column 3; copying a line block puts it at column 1 of the copy.
  EXPECT_EQ(Status(), "Zeile   2  Spalte   1");
  for (int line = 1; line <= 9; ++line)
    EXPECT_EQ(TextCellColour(line, 1), line >= 2 && line <= 4 ? kBlockColour : kTextColour) << line;
}

TEST_F(BlockScenario, LineBlockIntoItself) {
  struct Case {
    const char* name;
    int key;
    // With the cursor inside the block both commands leave the text alone, but only the copy
    // reports it.
    bool message;
  } cases[] = {{"copy says so", 'c', true}, {"move does nothing", 'v', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({"a", "b", "c", "d"});
    MarkLines(2, 3);
    Goto(3, 1);
    PushKeys({kCtrlK, c.key});
    EditUntilKeysRunOut();
    EXPECT_EQ(ScreenShows("Block kann nicht in sich selbst kopiert werden!"), c.message);
    EXPECT_EQ(Text(2), "b");
    EXPECT_EQ(Text(3), "c");
    EXPECT_EQ(Text(4), "d");
  }
}

TEST_F(BlockScenario, LineBlockMovedBelowItselfLeavesTheCursorOnTheFirstMovedLine) {
  lines = Content({"a", "b", "c", "d", "e", "f", "g"});
  MarkLines(1, 3);
  Goto(6, 4);
  PushKeys({kCtrlK, 'v'});
  EditUntilKeysRunOut();
  const std::vector<std::string> expected = {"d", "e", "a", "b", "c", "f", "g"};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Text(static_cast<int>(i) + 1), expected[i]) << i;
  EXPECT_EQ(Status(), "Zeile   3  Spalte   1");
  EXPECT_EQ(g_editor.block.r1, 3);
  EXPECT_EQ(g_editor.block.r2, 5);
}

TEST_F(BlockScenario, LineBlockMovedUpFromAFullTextLosesNoLine) {
  CardLines full;
  for (int n = 1; n <= 199; ++n) full[static_cast<std::size_t>(n)] = "Zeile " + std::to_string(n);
  lines = full;
  MarkLines(190, 199);
  Goto(5, 1);
  PushKeys({kCtrlK, 'v'});
  EditUntilKeysRunOut();
  EXPECT_EQ(Text(5), "Zeile 190");
  EXPECT_EQ(Text(14), "Zeile 199");
  EXPECT_EQ(Text(15), "Zeile 5");
  EXPECT_EQ(Text(199), "Zeile 189");
}

TEST_F(BlockScenario, RectangleOverItselfKeepsEveryCharacter) {
  // A 3 × 3 block at columns 3-5 of lines 2-4, copied and moved one step in
  // every direction, compared with taking the block first and writing it
  // afterwards.
  const std::vector<std::string> start = {"ABCDEFGH", "IJKLMNOP", "QRSTUVWX", "abcdefgh", "ijklmnop"};
  // Copy and move with nine offsets make eighteen runs, offset 0 included, where the block lands
  // on itself.
  for (bool move : {false, true}) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        SCOPED_TRACE(std::string(move ? "move" : "copy") + " dx " + std::to_string(dx) + " dy " + std::to_string(dy));
        std::vector<std::string> expected = start;
        for (auto& row : expected) row.resize(12, ' ');
        // The snapshot is taken before the blanking below. The writes read from it, so an
        // overlapped cell cannot feed a changed character into the expected text.
        const std::vector<std::string> before = expected;
        if (move)
          for (int d = 1; d <= 3; ++d)
            for (int k = 2; k <= 4; ++k) expected[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)] = ' ';
        for (int d = 1; d <= 3; ++d)
          for (int k = 2; k <= 4; ++k)
            expected[static_cast<std::size_t>(d + dy)][static_cast<std::size_t>(k + dx)] =
                before[static_cast<std::size_t>(d)][static_cast<std::size_t>(k)];
        ResetEditor();
        lines = Content({start[0], start[1], start[2], start[3], start[4]});
        MarkBlock(2, 3, 4, 5);
        Goto(2 + dy, 3 + dx);
        PushKeys({kCtrlK, move ? 'v' : 'c'});
        EditUntilKeysRunOut();
        for (int n = 1; n <= 5; ++n) {
          std::string want = expected[static_cast<std::size_t>(n - 1)];
          while (!want.empty() && want.back() == ' ') want.pop_back();
          EXPECT_EQ(Text(n), want) << "line " << n;
        }
        const EditorBlock& b = g_editor.block;
        EXPECT_EQ(b.c1, 3 + dx);
        EXPECT_EQ(b.r1, 2 + dy);
        EXPECT_EQ(b.c2, 5 + dx);
        EXPECT_EQ(b.r2, 4 + dy);
        EXPECT_EQ(Status(), "Zeile   " + std::to_string(2 + dy) + "  Spalte   " + std::to_string(3 + dx));
      }
    }
  }
}

TEST_F(BlockScenario, RectangleMovedPastColumn140IsCut) {
  lines = Content({"abc"});
  MarkBlock(1, 1, 1, 3);
  PushKeys({kKeyEnd});  // column 4
  PushKeys({kCtrlK, 'c'});
  EditUntilKeysRunOut();
  EXPECT_EQ(Text(1), "abcabc");
  EXPECT_EQ(g_editor.block.c1, 4);
  EXPECT_EQ(g_editor.block.c2, 6);
}

TEST_F(BlockScenario, DeleteFillAndFrame) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<std::string> result;
    bool blockStays;
  };
  // _cp turns the UTF-8 literal into code page 437, where a frame character is one byte; only then
  // do string positions match columns.
  std::string frameTop, frameBottom;
  frameTop += "┌─┐"_cp;
  frameBottom += "└─┘"_cp;
  const Case cases[] = {
      {"line block deleted", {kCtrlK, 'x', kCtrlK, 'y'}, {"abcde", "pqrst", ""}, false},
      {"rectangle blanked", {kCtrlK, 'y'}, {"abcde", "f   j", "k   o", "pqrst"}, false},
      {"filled with the table character", {kKeyCtrlF5, kKeyRight, kKeyRight, kKeyRight, kKeyEnter, kCtrlK, 'a'},
       {"abcde", "f###j", "k###o", "pqrst"}, true},
      {"framed after Ja", {kAltR, 'j'}, {"abcde", "f" + frameTop + "j", "k" + frameBottom + "o", "pqrst"}, true},
      {"not framed after Nein", {kAltR, 'n'}, {"abcde", "fghij", "klmno", "pqrst"}, true},
      {"not framed after Esc", {kAltR, kKeyEsc}, {"abcde", "fghij", "klmno", "pqrst"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({"abcde", "fghij", "klmno", "pqrst"});
    MarkBlock(2, 2, 3, 4);
    for (int k : c.keys) PushKeys({k});
    EditUntilKeysRunOut();
    for (std::size_t i = 0; i < c.result.size(); ++i) EXPECT_EQ(Text(static_cast<int>(i) + 2 - 1), c.result[i]) << i;
    // Deleting ends the block in both forms; filling and framing keep it, even when the frame is
    // declined.
    EXPECT_EQ(g_editor.block.Exists(), c.blockStays);
  }
}

TEST_F(BlockScenario, FrameOfThreeRows) {
  lines = Content({"abcde", "fghij", "klmno"});
  MarkBlock(1, 1, 3, 4);
  PushKeys({kAltR, kKeyEnter});  // "Ja" is highlighted
  EditUntilKeysRunOut();
  // The frame is drawn on the outermost cells of the block, over the text: "abcd" is lost, "gh"
  // inside survives, and column 5 is outside.
  EXPECT_TRUE(Text(1) == std::string("┌──┐"_cp) + "e");
  EXPECT_TRUE(Text(2) == std::string("│gh│"_cp) + "j");
  EXPECT_TRUE(Text(3) == std::string("└──┘"_cp) + "o");
}

TEST_F(BlockScenario, ReformatAndCentre) {
  struct Case {
    const char* name;
    int key;
    std::string line2;
  } cases[] = {
      {"re-formatted", 'n', "zwei drei"},
      {"centred", 'z', std::string(28, ' ') + "zwei    drei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({"  eins", "  zwei    drei", "vier"});
    MarkBlock(2, 3, 2, 5);
    PushKeys({kCtrlK, c.key});
    EditUntilKeysRunOut();
    EXPECT_EQ(Text(1), "  eins");  // outside the block
    EXPECT_EQ(Text(2), c.line2);
    EXPECT_EQ(Text(3), "vier");
    EXPECT_FALSE(ScreenShows("Bitte warten"));
  }
}

TEST_F(BlockScenario, CursorToTheBlockBeginAndEnd) {
  struct Case {
    // Second key after Ctrl-Q; Ctrl-K counts as the letter K.
    int second;
    int line, col;
  } cases[] = {{'b', 30, 3}, {kCtrlK, 50, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetEditor();
    for (int n = 1; n <= 60; ++n) lines[static_cast<std::size_t>(n)] = "Zeile " + std::to_string(n);
    MarkBlock(30, 3, 50, 5);
    PushKeys({kKeyCtrlHome, kCtrlQ, c.second});
    EditUntilKeysRunOut();
    EXPECT_EQ(Status(), "Zeile  " + std::to_string(c.line) + "  Spalte   " + std::to_string(c.col));
    EXPECT_EQ(g_editor.Top, ScrollTop(c.line));
  }
}

TEST_F(BlockScenario, WordAndParagraphAsBlock) {
  struct Case {
    const char* name;
    std::vector<std::string> text;
    int line, col, key;
    EditorBlock block;
  };
  const std::string m = Mark();
  const Case cases[] = {
      {"word under the cursor", {"eins zwei drei"}, 1, 7, kAltW, {6, 1, 9, 1}},
      {"word at the line start", {"eins zwei"}, 1, 1, kAltW, {1, 1, 4, 1}},
      {"no word on a blank", {"eins zwei"}, 1, 5, kAltW, {2, 2, 1, 1}},
      {"no word behind the text", {"eins"}, 1, 8, kAltW, {2, 2, 1, 1}},
      {"paragraph between blank lines", {"a", "", "b", "c", "d", "", "e"}, 4, 1, kAltM, {1, 3, 140, 5}},
      {"paragraph ended by marks", {"a" + m, "b", "c" + m, "d"}, 2, 1, kAltM, {1, 2, 140, 3}},
      {"first line with a mark alone", {"a" + m, "b"}, 1, 1, kAltM, {1, 1, 140, 1}},
      {"paragraph from line 1", {"a", "b" + m, "c"}, 2, 1, kAltM, {1, 1, 140, 2}},
      {"no paragraph on a blank line", {"a", "", "b"}, 2, 1, kAltM, {2, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({});
    for (std::size_t i = 0; i < c.text.size(); ++i) lines[i + 1] = c.text[i];
    Goto(c.line, c.col);
    PushKeys({c.key});
    EditUntilKeysRunOut();
    const EditorBlock& b = g_editor.block;
    EXPECT_EQ(b.c1, c.block.c1);
    EXPECT_EQ(b.r1, c.block.r1);
    EXPECT_EQ(b.c2, c.block.c2);
    EXPECT_EQ(b.r2, c.block.r2);
  }
}

// --- format block ------------------------------------------------------------

TEST_F(BlockScenario, FormattingKeepsOneParagraphMarkAtTheEnd) {
  // The marks inside the block are dropped and one is set at the end, though "vier" had none.
  // Three lines become one, so the blank line rises from 4 to 2.
  lines = Content({"eins  zwei" + Mark(), "drei" + Mark(), "   vier", "", "fuenf"});
  MarkLines(1, 3);
  PushKeys({kCtrlK, 'f'});
  EditUntilKeysRunOut();
  EXPECT_EQ(Text(1), "eins zwei drei vier" + Mark());
  EXPECT_EQ(Text(2), "");
  EXPECT_EQ(Text(3), "fuenf");
  const EditorBlock& b = g_editor.block;
  EXPECT_EQ(b.c1, 1);
  EXPECT_EQ(b.r1, 1);
  EXPECT_EQ(b.c2, 68);
  EXPECT_EQ(b.r2, 1);
}

TEST_F(BlockScenario, FormattingFlowsAndJustifiesTheLines) {
  // Three lines of 50 characters: ten words of four letters each.
  const std::string row = "wort wort wort wort wort wort wort wort wort wort";
  lines = Content({row, row, row, "danach"});
  // Thirteen of the thirty words take 64 columns and a fourteenth would need 69, so the text flows
  // as 13, 13 and 4 words.
  MarkLines(1, 3);
  PushKeys({kCtrlK, 'f'});
  EditUntilKeysRunOut();
  std::string words;
  for (int n = 1; n <= 3; ++n) {
    const std::string t = Text(n);
    if (n < 3) {
      EXPECT_EQ(t.size(), 68u) << n;  // justified to column 68
      EXPECT_EQ(t.find(kParagraphMark), std::string::npos);
    } else {
      EXPECT_EQ(t.back(), kParagraphMark);
    }
    // The lines are joined without a blank; "wort" cannot overlap itself, so the count still
    // holds.
    words += t;
  }
  std::erase(words, kParagraphMark);
  int count = 0;
  for (std::size_t at = words.find("wort"); at != std::string::npos; at = words.find("wort", at + 1)) ++count;
  EXPECT_EQ(count, 30);
  EXPECT_EQ(Text(4), "danach");
  EXPECT_EQ(g_editor.block.r2, 3);
}

TEST_F(BlockScenario, FormatLimitFollowsTheBuffers) {
  // Lines of "aa bb" (5 bytes each); the budget decides the buffers.
  struct Case {
    const char* name;
    long budgetAboveText;  // 0: the default budget
    int blockLines;
    const char* message;  // nullptr: formatted
  } cases[] = {
      {"100 buffers, 48 lines", 0, 48, nullptr},
      {"100 buffers, 49 lines", 0, 49, "Der Block darf z.Z. nicht länger als  37 sein!"},
      {"20 buffers, 10 lines", 30000 + 20 * 140 + 70, 10, nullptr},
      {"20 buffers, 11 lines", 30000 + 20 * 140 + 70, 11, "Der Block darf z.Z. nicht länger als   9 sein!"},
      {"no buffer", 30000 + 100, 2, "Keine Blockformatierung möglich!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({});
    for (int n = 1; n <= 60; ++n) lines[static_cast<std::size_t>(n)] = "aa bb";
    // The 60 lines of 5 bytes are added, so budgetAboveText is what remains beyond the text. The
    // rest of 70 is too small for a twenty-first buffer of 140, and 100 is too small for even one.
    if (c.budgetAboveText) g_editor.store.MemoryBudget = c.budgetAboveText + 60 * 5;
    MarkLines(1, c.blockLines);
    PushKeys({kCtrlK, 'f'});
    EditUntilKeysRunOut();
    if (c.message) {
      EXPECT_TRUE(ScreenShows(c.message));
      // This second sentence goes with a block that is too long, not with the case without a
      // buffer.
      if (std::string(c.message).find("länger") != std::string::npos) {
        EXPECT_TRUE(ScreenShows("Der von Ihnen gewählte Block zur Formatierung ist zu groß !"));
      }
      EXPECT_EQ(Text(1), "aa bb");  // nothing changed
      EXPECT_EQ(g_editor.store.LastLine, 60);
    } else {
      const int r2 = g_editor.block.r2;
      EXPECT_LT(r2, c.blockLines);  // flowed into fewer lines
      EXPECT_EQ(Text(1).substr(0, 5), "aa bb");
      EXPECT_EQ(Text(r2).back(), kParagraphMark);
      // The text shrinks by as many lines as the block lost in flowing.
      EXPECT_EQ(g_editor.store.LastLine, 60 - c.blockLines + g_editor.block.r2);
    }
  }
}

TEST_F(BlockScenario, FormatParagraphLeavesNoBlock) {
  lines = Content({"eins", "zwei", "drei" + Mark(), "vier"});
  Goto(2, 2);
  PushKeys({kAltF});
  EditUntilKeysRunOut();
  EXPECT_EQ(Text(1), "eins zwei drei" + Mark());
  EXPECT_EQ(Text(2), "vier");
  EXPECT_FALSE(g_editor.block.Exists());
}

TEST_F(BlockScenario, FormatParagraphOnABlankLineLeavesAnOtherBlock) {
  lines = Content({"eins", "zwei", "", "drei"});
  MarkLines(1, 2);
  Goto(3, 1);
  PushKeys({kAltF});
  EditUntilKeysRunOut();
  EXPECT_EQ(Text(1), "eins");
  EXPECT_EQ(Text(2), "zwei");
  EXPECT_TRUE(g_editor.block.Exists());
}

}  // namespace
}  // namespace editor::testing
