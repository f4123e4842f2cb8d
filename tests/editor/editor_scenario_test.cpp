/*
 * Drives the text editor through whole key scripts and checks what ends up on the card, on the
 * screen and in the editor's global state. A scenario typically fills `lines`, queues its keys and
 * only then starts the editor. Scripts with an end key run through Edit(), and Stored() reads the
 * card written back; the others run through EditUntilKeysRunOut() and look at the screen and
 * g_editor as they stood while the editor waited. g_editor outlives a run, so tests with several
 * cases call ResetEditor() between them, while tests of surviving settings leave that call out.
 */
#include <string>
#include <vector>

#include "editor/editor_screen.h"
#include "editor/key_table.h"
#include "editor/text_store.h"
#include "platform/cp437.h"
#include "editor_fixture.h"
#include "ui/key_codes.h"
#include "ui/screen_kit.h"

namespace editor::testing {
namespace {

using namespace ui;

// A Ctrl letter is sent as its place in the alphabet, the ASCII control code: Ctrl-B is 2, Ctrl-Y
// is 25.
constexpr int kCtrlB = 2, kCtrlL = 12, kCtrlN = 14, kCtrlT = 20, kCtrlU = 21, kCtrlY = 25;

// Builds a line of known length, with one blank between the words and none at the end: 13 times
// "word" is 13 * 5 - 1 = 64 characters. A count of 0 gives an empty string.
std::string Words(int count, std::string_view word) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i) s += ' ';
    s += word;
  }
  return s;
}

class EditorScenario : public EditorScreen {};

// --- word wrap ----------------------------------------------------------

TEST_F(EditorScenario, SixtyNinthCharacterWrapsTheLastWordAndJustifiesTheRest) {
  lines = Content({Words(13, "word") + " xy"});  // 67 characters
  PushKeys({kKeyEnd});
  PushText("z!");
  PushKeys({kKeyEsc});
  Edit();
  // 13 words spread to column 68: the last four gaps get a second blank.
  EXPECT_EQ(Stored(1), Words(9, "word") + "  word  word  word  word");
  EXPECT_EQ(Stored(1).size(), 68u);
  EXPECT_EQ(Stored(2), "xyz!");  // the cursor stayed behind the word
}

TEST_F(EditorScenario, WrapWithoutJustifyLeavesTheLineRagged) {
  lines = Content({Words(13, "word") + " xy", "next"});
  // Justifying is on after a reset; Ctrl-O X switches it off before the wrap.
  PushKeys({kCtrlO, 'x', kKeyEnd});
  PushText("z");
  EditUntilKeysRunOut();
  // Nothing is spread: the 13 words keep their single blanks and end at column 64.
  EXPECT_EQ(TextRow(1), Words(13, "word"));
  EXPECT_EQ(TextRow(2), "xyz");
  EXPECT_EQ(TextRow(3), "next");  // the following text moved down
  EXPECT_EQ(CellsText(7, 6, 21), "Zeile   2  Spalte   4");
  EXPECT_FALSE(g_editor.JustifyOnWrap);
}

TEST_F(EditorScenario, WrapCarriesTheParagraphMarkWithTheWord) {
  lines = Content({Words(13, "word") + " xy" + Mark()});
  PushKeys({kKeyIns, kKeyEnd});  // onto the mark, typing in front of it
  PushText("z");
  PushKeys({kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(2), "xyz" + Mark());
  EXPECT_EQ(Stored(1).find(kParagraphMark), std::string::npos);
}

TEST_F(EditorScenario, OneLongWordStopsAtColumn68) {
  struct Case {
    const char* name;
    bool insertMode;
  };
  for (const Case c : {Case{"overwrite", false}, Case{"insert", true}}) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    // The line has no blank to break at, so nothing wraps and the cursor stays at column 68, where
    // "b", "c" and "d" all go in. Overwriting leaves only the last of them.
    lines = Content({std::string(67, 'a')});
    if (c.insertMode) PushKeys({kKeyIns});
    PushKeys({kKeyEnd});
    PushText("bcd");
    EditUntilKeysRunOut();
    EXPECT_EQ(TextRow(1), std::string(67, 'a') + "d");
    EXPECT_EQ(TextRow(2), "");
    EXPECT_EQ(CellsText(7, 6, 21), "Zeile   1  Spalte  68");
    // In insert mode the earlier characters were pushed past column 68.
    const std::string expected = std::string(67, 'a') + (c.insertMode ? "dcb" : "d");
    // LineText also reaches the characters beyond the 68 columns that TextRow reads.
    EXPECT_EQ(LineText(1), expected);
  }
}

// --- Enter, Backspace, Del ----------------------------------------------

TEST_F(EditorScenario, EnterMarksTheParagraphEndInBothModes) {
  struct Case {
    const char* name;
    bool insertMode;
    std::string line1, line2, line3;
  };
  const Case cases[] = {
      {"overwrite: no split", false, "abc def" + Mark(), "Xhi", ""},
      {"insert: split at the cursor", true, "abc" + Mark(), " def", "ghi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({"abc def", "ghi"});
    if (c.insertMode) PushKeys({kKeyIns});
    PushKeys({kKeyRight, kKeyRight, kKeyRight, kKeyEnter});
    PushText(c.insertMode ? "" : "X");
    PushKeys({kKeyEsc});
    Edit();
    EXPECT_EQ(Stored(1), c.line1);
    EXPECT_EQ(Stored(2), c.line2);
    EXPECT_EQ(Stored(3), c.line3);
  }
}

TEST_F(EditorScenario, ParagraphMarkShowsAsGuillemet) {
  lines = Content({"abc"});
  PushKeys({kKeyEnter});
  EditUntilKeysRunOut();
  // In the text the mark is the single byte kParagraphMark; « is how the screen shows it.
  EXPECT_EQ(TextRow(1), "abc«");
  EXPECT_EQ(CellsText(7, 6, 21), "Zeile   2  Spalte   1");
}

TEST_F(EditorScenario, EnterOnAnEmptyLineLeavesALoneMark) {
  lines = Content({});
  PushKeys({kKeyIns, kKeyEnter, kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), Mark());
  EXPECT_EQ(Stored(2), "");
}

TEST_F(EditorScenario, EnterOnTheLastLineKeepsItsText) {
  lines = Content({});
  lines[199] = "last line";
  PushKeys({kKeyIns, kKeyCtrlEnd, kKeyDown, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyEnter,
            kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(199), "last line" + Mark());
}

TEST_F(EditorScenario, BackspaceAtColumnOneJoinsToThePreviousLine) {
  struct Case {
    const char* name;
    std::string line1;
    std::string joined;
    const char* status;
  };
  // The cursor column tells how the lines were joined: directly behind "abc" is column 4, while
  // after a paragraph end a blank parts the two texts and the cursor is at column 5.
  const Case cases[] = {
      {"plain", "abc", "abcdef", "Zeile   1  Spalte   4"},
      {"after a paragraph end", "abc" + Mark(), "abc def" + Mark(), "Zeile   1  Spalte   5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({c.line1, "def", "ghi"});
    PushKeys({kKeyDown, kKeyBackspace});
    EditUntilKeysRunOut();
    EXPECT_EQ(CellsText(7, 6, 21), c.status);
  }
  ResetEditor();
  // The join itself, stored back.
  lines = Content({"abc", "def", "ghi"});
  PushKeys({kKeyDown, kKeyBackspace, kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "abcdef");
  EXPECT_EQ(Stored(2), "ghi");
  EXPECT_EQ(Stored(3), "");
}

TEST_F(EditorScenario, BackspaceInsideALineDeletesTheCharacterBeforeTheCursor) {
  lines = Content({"abcd", "x"});
  // Two steps right stand on "c", so the first two Backspaces take "b" and then "a".
  PushKeys({kKeyRight, kKeyRight, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "cd");  // the third Backspace at column 1 of line 1 does nothing
  EXPECT_EQ(Stored(2), "x");
}

TEST_F(EditorScenario, DelPullsUpTheNextLineOrRemovesABlankLine) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string line1, line2, line3;
  };
  const Case cases[] = {
      {"under the cursor", {kKeyRight, kKeyDel}, "ac", "", "ghi"},
      {"behind the text", {kKeyEnd, kKeyDel}, "abc", "ghi", ""},
      {"far behind the text", {kKeyTab, kKeyDel}, "abc", "ghi", ""},
      {"on the blank line", {kKeyDown, kKeyDel}, "abc", "ghi", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({"abc", "", "ghi"});
    for (int k : c.keys) PushKeys({k});
    PushKeys({kKeyEsc});
    Edit();
    EXPECT_EQ(Stored(1), c.line1);
    EXPECT_EQ(Stored(2), c.line2);
    EXPECT_EQ(Stored(3), c.line3);
  }
}

TEST_F(EditorScenario, DelJoinsTheNextLineToTheTextAndTheCursorStays) {
  lines = Content({"abc", "def"});
  PushKeys({kKeyEnd, kKeyDel});
  EditUntilKeysRunOut();
  EXPECT_EQ(TextRow(1), "abcdef");
  EXPECT_EQ(TextRow(2), "");
  EXPECT_EQ(CellsText(7, 6, 21), "Zeile   1  Spalte   4");
}

TEST_F(EditorScenario, TextJoinedPastColumn68IsDroppedWhenStored) {
  lines = Content({std::string(60, 'a'), std::string(20, 'b'), "c"});
  PushKeys({kKeyEnd, kKeyDel});
  EditUntilKeysRunOut();
  // The joined line has 60 + 20 = 80 characters. The editor holds them all, while the screen row
  // shows 68.
  EXPECT_EQ(LineText(1), std::string(60, 'a') + std::string(20, 'b'));
  EXPECT_EQ(TextRow(1), std::string(60, 'a') + std::string(8, 'b'));
  ResetEditor();
  lines = Content({std::string(60, 'a'), std::string(20, 'b'), "c"});
  PushKeys({kKeyEnd, kKeyDel, kKeyEsc});
  Edit();
  // Storing cuts the line to 68 characters, so twelve "b" are lost. The raw line is compared
  // because it is exactly full.
  EXPECT_EQ(lines[1], std::string(60, 'a') + std::string(8, 'b'));
  EXPECT_EQ(Stored(2), "c");
}

// --- paging ---------------------------------------------------------------

TEST_F(EditorScenario, PageUpNearTheTopGoesToLineOne) {
  CardLines numbered;
  for (int n = 1; n <= 60; ++n) numbered[static_cast<std::size_t>(n)] = "line " + std::to_string(n);
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* status;
    const char* firstRow;
  };
  const Case cases[] = {
      {"top 7", {kKeyPgDn, kKeyEnd, kKeyPgUp}, "Zeile   1  Spalte   1", "line 1"},
      {"top 33", {kKeyPgDn, kKeyPgDn, kKeyPgDn, kKeyPgUp}, "Zeile  30  Spalte   1", "line 23"},
      {"down past the window", {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown,
                                kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown,
                                kKeyDown, kKeyDown, kKeyDown, kKeyDown},
       "Zeile  17  Spalte   1", "line 3"},
      {"text end", {kKeyCtrlEnd}, "Zeile  60  Spalte   1", "line 53"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = numbered;
    for (int k : c.keys) PushKeys({k});
    EditUntilKeysRunOut();
    EXPECT_EQ(CellsText(7, 6, 21), c.status);
    EXPECT_EQ(TextRow(1), c.firstRow);
  }
}

TEST_F(EditorScenario, PagingScrollingAndTextEndKeys) {
  CardLines numbered;
  for (int n = 1; n <= 60; ++n) numbered[static_cast<std::size_t>(n)] = "line " + std::to_string(n);
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* status;
    int top;  // first line shown
  };
  constexpr int kCtrlC = 3, kCtrlR = 18, kCtrlW = 23, kCtrlZ = 26;
  const std::vector<int> sevenDown(7, kKeyDown);
  std::vector<int> pageThenBottomRow = {kKeyPgDn};
  pageThenBottomRow.insert(pageThenBottomRow.end(), sevenDown.begin(), sevenDown.end());
  pageThenBottomRow.push_back(kCtrlW);
  const Case cases[] = {
      {"PgDn: 13 lines on, line 7 above it", {kKeyPgDn}, "Zeile  14  Spalte   1", 7},
      {"Ctrl-C as PgDn", {kCtrlC}, "Zeile  14  Spalte   1", 7},
      {"PgDn keeps the column", {kKeyEnd, kKeyPgDn}, "Zeile  14  Spalte   7", 7},
      {"Ctrl-R ten lines back", {kKeyPgDn, kKeyPgDn, kCtrlR}, "Zeile  17  Spalte   1", 10},
      {"PgDn stops at line 199", std::vector<int>(16, kKeyPgDn), "Zeile 199  Spalte   1", 185},
      {"Ctrl-Home", {kKeyPgDn, kKeyEnd, kKeyCtrlHome}, "Zeile   1  Spalte   1", 1},
      {"Ctrl-PgUp", {kKeyPgDn, kKeyEnd, kKeyCtrlPgUp}, "Zeile   1  Spalte   1", 1},
      {"Ctrl-Q R", {kKeyPgDn, kKeyEnd, kCtrlQ, 'r'}, "Zeile   1  Spalte   1", 1},
      {"Ctrl-PgDn keeps the column", {kKeyEnd, kKeyCtrlPgDn}, "Zeile  60  Spalte   7", 53},
      {"Ctrl-Q C", {kCtrlQ, kCtrlC}, "Zeile  60  Spalte   1", 53},
      {"Ctrl-W scrolls the text down a line", {kKeyPgDn, kCtrlW}, "Zeile  14  Spalte   1", 6},
      {"Ctrl-W not at the top", {kCtrlW}, "Zeile   1  Spalte   1", 1},
      {"Ctrl-W keeps the cursor line shown", pageThenBottomRow, "Zeile  21  Spalte   1", 7},
      {"Ctrl-Z scrolls the text up a line", {kKeyPgDn, kCtrlZ}, "Zeile  14  Spalte   1", 8},
      {"Ctrl-Z not past the cursor line", {kCtrlZ}, "Zeile   1  Spalte   1", 1},
      {"mouse down, right, up, left", {kMouseDown, kMouseDown, kMouseRight, kMouseUp, kMouseRight,
                                       kMouseRight, kMouseLeft},
       "Zeile   2  Spalte   3", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = numbered;
    for (int k : c.keys) PushKeys({k});
    EditUntilKeysRunOut();
    EXPECT_EQ(CellsText(7, 6, 21), c.status);
    EXPECT_EQ(g_editor.Top, c.top);
    EXPECT_EQ(TextRow(1), c.top <= 60 ? "line " + std::to_string(c.top) : "");
  }
}

TEST_F(EditorScenario, ScrollTopKeepsLineNearTheMiddle) {
  // The top is the line less 7, kept between 1 and 185: 9 gives 2 and 100 gives 93, while 8 still
  // gives 1 and 192 already gives 185.
  const std::pair<int, int> cases[] = {{1, 1}, {8, 1}, {9, 2}, {100, 93}, {191, 184}, {192, 185}, {199, 185}};
  for (const auto& [line, top] : cases) EXPECT_EQ(ScrollTop(line), top) << line;
}

// --- empty card ------------------------------------------------------------

TEST_F(EditorScenario, EmptyCardIsSavedBackAs199BlankLines) {
  lines = Content({});
  PushKeys({kKeyEsc});
  Edit();
  // Storing pads blank lines to 68 columns. The raw lines are compared because Stored() would
  // strip that padding, and ASSERT stops at the first wrong line instead of reporting up to 199.
  for (int n = 1; n <= 199; ++n) ASSERT_EQ(lines[static_cast<std::size_t>(n)], std::string(68, ' ')) << n;
  for (int r = 1; r <= 15; ++r) EXPECT_EQ(TextRow(r), "") << r;
}

TEST_F(EditorScenario, EmptyCardHasLastLineOne) {
  lines = Content({});
  EditUntilKeysRunOut();
  // LastLine is 1 even when the card holds no text.
  EXPECT_EQ(g_editor.store.LastLine, 1);
  EXPECT_EQ(CellColour(6, 7), Colour(0, 7));
}

// --- memory --------------------------------------------------------------------

TEST_F(EditorScenario, FullMemoryRefusesTheLineOnceWithAMessageAndKeepsItsText) {
  g_editor.store.MemoryBudget = kMemoryReserve + 5;
  lines = Content({"abcdef"});  // leaves less than the reserve
  PushKeys({kKeyDown});
  PushText("x");
  EditUntilKeysRunOut();
  // The script stops after the "x", so the message is still open with its button.
  EXPECT_NE(RowText(12).find("Textspeicher voll!"), std::string::npos);
  EXPECT_NE(RowText(14).find(" OK "), std::string::npos);
}

TEST_F(EditorScenario, FullMemoryMessageComesOncePerShortage) {
  g_editor.store.MemoryBudget = kMemoryReserve + 5;
  lines = Content({"abcdef"});
  PushKeys({kKeyDown});
  PushText("x");
  PushKeys({kKeyEnter});  // the message
  PushPause(300);
  PushText("yz");  // refused without a second message
  PushKeys({kKeyUp, kKeyEnd});
  PushText("g");  // line 1 still fits: the shortage ends
  PushKeys({kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "abcdefg");
  EXPECT_EQ(Stored(2), "");
  // A change that fits ends the shortage and clears the flag.
  EXPECT_FALSE(g_editor.store.memoryFull);
}

TEST_F(EditorScenario, RefusedChangeKeepsTheOldText) {
  g_editor.store.MemoryBudget = kMemoryReserve + 7;
  lines = Content({"ab", "cdefghijk"});  // line 2 takes the memory line 1 had left
  PushKeys({kKeyEnd});
  PushText("c");  // refused: line 1 stays "ab"
  PushKeys({kKeyEnter});
  PushPause(300);
  PushKeys({kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "ab");
  EXPECT_EQ(Stored(2), "cdefghijk");
}

// --- screen ----------------------------------------------------------------------

TEST_F(EditorScenario, StatusLineFooterAndCursorFollowTheMode) {
  lines = Content({"abc"});
  PushKeys({kKeyRight});
  EditUntilKeysRunOut();
  // The 63 cells start two columns before the position text, so the pieces of rule between the
  // fields are compared as well.
  EXPECT_EQ(CellsText(5, 6, 63),
            "──Zeile   1  Spalte   2──────────── Texteditor ─ ────  ────────");
  EXPECT_EQ(CellColour(5, 6), Colour(0, 3));
  EXPECT_NE(RowText(25).find("Volltexteditor                         │ F1 : Hilfe │ ESC : Editor beenden"),
            std::string::npos);
  int col = 0, row = 0;
  CursorShape shape;
  GetCursor(col, row, shape);
  EXPECT_EQ(col, 7);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(shape, CursorShape::Block);
  EXPECT_TRUE(CursorVisible());

  ResetEditor();
  // In overwrite mode the eight cells from column 60 are plain rule, as compared above. Insert
  // mode writes its name there and changes the cursor to a line.
  PushKeys({kKeyIns});
  EditUntilKeysRunOut();
  EXPECT_EQ(CellsText(60, 6, 8), "Einfügen");
  GetCursor(col, row, shape);
  EXPECT_EQ(shape, CursorShape::Line);
}

TEST_F(EditorScenario, PrefixIndicatorShowsUntilTheSecondKey) {
  const int prefixes[] = {kCtrlK, kCtrlQ, kCtrlO};
  const char* shown[] = {"^K", "^Q", "^O"};
  for (int i = 0; i < 3; ++i) {
    ResetEditor();
    lines = Content({});
    // Only the prefix is queued, so the script runs dry while the editor waits for the second key.
    PushKeys({prefixes[i]});
    EditUntilKeysRunOut();
    EXPECT_EQ(CellsText(36, 6, 2), shown[i]);
    EXPECT_EQ(CellColour(36, 6), Colour(0, 3));
  }
  ResetEditor();
  PushKeys({kCtrlQ, 'r'});
  EditUntilKeysRunOut();
  // Once the second key is read, the two cells are plain rule again.
  EXPECT_EQ(CellsText(36, 6, 2), "──");
}

TEST_F(EditorScenario, EndingRedrawsTheFrameLineAndTheSavingFooter) {
  lines = Content({"abc"});
  PushKeys({kKeyF10});
  Edit();
  std::string frame;
  // "─" takes three bytes in UTF-8, so the row is built by appending strings and not by repeating
  // one char.
  for (int i = 0; i < 70; ++i) frame += "─";
  EXPECT_EQ(CellsText(5, 6, 70), frame);
  EXPECT_NE(RowText(25).find("Speichern.....                         │ F1 : Hilfe │ ESC : Editor beenden"),
            std::string::npos);
  EXPECT_FALSE(CursorVisible());
  EXPECT_EQ(TextRow(1), "abc");
}

TEST_F(EditorScenario, EveryEndKeyEndsTheEditor) {
  // After Ctrl-K the second key counts the same as a small letter, a capital or the control code,
  // here 4 for Ctrl-D.
  const std::vector<std::vector<int>> endings = {
      {kKeyEsc}, {kMouseCancel}, {kKeyF10}, {kKeyAltX}, {kCtrlK, 'd'}, {kCtrlK, 4}, {kCtrlK, 'D'}};
  for (const auto& ending : endings) {
    ResetEditor();
    lines = Content({"abc"});
    for (int k : ending) PushKeys({k});
    // Edit() does not catch the halt of a dry script, so a key that fails to end the editor makes
    // the test fail here.
    Edit();
    // An empty queue shows that the two-key endings used up both keys.
    EXPECT_TRUE(keys->Empty());
  }
}

// --- help -----------------------------------------------------------------------

TEST_F(EditorScenario, HelpPageOne) {
  lines = Content({"abc"});
  PushKeys({kKeyF1});
  // The script runs dry while the page waits for a key, which keeps it on the screen.
  EditUntilKeysRunOut();
  EXPECT_EQ(CellsText(4, 4, 68), "Hilfe: Editorbefehle (Cursorsteuerung, Kommandos, Suchen & Ersetzen)");
  EXPECT_EQ(CellsText(4, 5, 73),
            "─────────────────────────────────────┬───────────────────────────────────");
  EXPECT_EQ(CellsText(4, 6, 57), "▲▼►◄     : Cursor bewegen            │Alt-G   : Wort groß");
  EXPECT_EQ(CellsText(4, 17, 66), "Backspace: Zeichen vor Cursor löschen│Ctrl-QF : Suchen" + std::string(12, ' '));
  EXPECT_EQ(CellsText(4, 22, 64), "Ctrl-Y   : Zeile löschen             │ESC,F10 : Editor verlassen");
  // The frame runs from (3, 3) to (77, 23), so the text starts one cell inside at (4, 4) and has
  // 73 columns.
  EXPECT_EQ(CellsText(3, 3, 1), "┌");
  EXPECT_EQ(CellsText(77, 23, 1), "┘");
  EXPECT_EQ(CellColour(10, 10), Colour(0, 3));
  EXPECT_NE(RowText(25).find("Volltexteditor Hilfefenster 1                            │ Taste = Weiter"),
            std::string::npos);
  EXPECT_FALSE(CursorVisible());
}

TEST_F(EditorScenario, HelpPageTwo) {
  lines = Content({"abc"});
  // The "x" stands for an arbitrary key that turns to the second page.
  PushKeys({kKeyF1, 'x'});
  EditUntilKeysRunOut();
  EXPECT_EQ(CellsText(9, 5, 57), "Hilfe: Editorbefehle (Blockbearbeitung, Druckersteuerung)");
  EXPECT_EQ(CellsText(9, 6, 64), "────────────────────────────────┬───────────────────────────────");
  EXPECT_EQ(CellsText(9, 7, 46), "Blockbeginn markier.: Ctrl-KB   │Punktbefehle:");
  EXPECT_EQ(CellsText(9, 16, 64), "Block re-formatieren: Ctrl-KN   ├───────────────────────────────");
  EXPECT_EQ(CellsText(9, 19, 62), "Block ausfüllen     : Ctrl-KA   │Block drucken       : Ctrl-KP");
  EXPECT_EQ(CellsText(9, 20, 33), "Block aufheben      : Ctrl-KH   │");
  // Page two has a smaller window of its own, from (8, 4) to (73, 21), with 64 columns inside.
  EXPECT_EQ(CellsText(8, 4, 1), "┌");
  EXPECT_EQ(CellsText(73, 21, 1), "┘");
  EXPECT_NE(RowText(25).find("Volltexteditor Hilfefenster 2                            │ Taste = Weiter"),
            std::string::npos);
}

TEST_F(EditorScenario, HelpPagesShowEveryLineInPlace) {
  // Builds the ruled line of a page: 37 + 1 + 35 = 73 fills the inside of page one, 32 + 1 + 31 =
  // 64 that of page two. With `left` 0 it gives just the tail for a line that begins with text.
  auto rule = [](int left, const char* joint, int right) {
    std::string s;
    for (int i = 0; i < left; ++i) s += "─";
    s += joint;
    for (int i = 0; i < right; ++i) s += "─";
    return s;
  };
  // The position in the list is the row on the screen, so a line added or removed shifts those
  // after it and has to change the window height too.
  const std::vector<std::string> page1 = {
      "Hilfe: Editorbefehle (Cursorsteuerung, Kommandos, Suchen & Ersetzen)",
      rule(37, "┬", 35),
      "▲▼►◄     : Cursor bewegen            │Alt-G   : Wort groß",
      "Ctrl-►   : Wort rechts               │Alt-K   : Wort klein",
      "Ctrl-◄   : Wort links                │Alt-nnn : ASCII Sonderzeichen",
      "PgUp     : Seite nach oben           │Ctrl-F5 : ASCII Tabelle aufrufen",
      "PgDn     : Seite nach unten          │F5      : ASCII Zeichen verwenden",
      "Ctrl-PgUp: Textanfang                │Ctrl-QL : Zeile wiederherstellen",
      "Ctrl-PgDn: Textende                  │Ctrl-OX : Block-/Flattersatz",
      "Home     : Zeilenanfang              │Ctrl-OC : Zeile zentrieren",
      "End      : Zeilenende                │Ctrl-OM : Zeile formatieren",
      "Insert   : Einfügen/Überschreiben    │Ctrl-B  : Zeile re-formatieren",
      "TAB      : Tabulator                 │Alt-F   : Absatz formatieren",
      "Backspace: Zeichen vor Cursor löschen│Ctrl-QF : Suchen",
      "DEL      : Zeichen unter Cursor lös. │Ctrl-L  : Weitersuchen",
      "Ctrl-T   : Wort löschen              │Ctrl-QA : Suchen & Ersetzen",
      "Ctrl-QY  : ab Cursorpos. löschen     │Alt-D   : Datum einfügen",
      "Ctrl-N   : Zeile einfügen            │Alt-Z   : Zeit einfügen",
      "Ctrl-Y   : Zeile löschen             │ESC,F10 : Editor verlassen",
  };
  const std::vector<std::string> page2 = {
      "Hilfe: Editorbefehle (Blockbearbeitung, Druckersteuerung)",
      rule(32, "┬", 31),
      "Blockbeginn markier.: Ctrl-KB   │Punktbefehle:",
      "Blockende markieren : Ctrl-KK   │                 Ein       Aus",
      "Absatz als Block    : Alt-M     │Elite 12cpi      .BE       .EE",
      "Wort als Block      : Alt-W     │Doppeldruck      .BG       .EG",
      "Block erweitern     : Ctrl-KX   │Schmal 17cpi     .BS       .ES",
      "Block löschen       : Ctrl-KY   │Fettdruck        .BF       .EF",
      "Block kopieren      : Ctrl-KC   │Doppelte Breite  .BD       .ED",
      "Block verschieben   : Ctrl-KV   │Kursiv           .BI       .EI",
      "Block formatieren   : Ctrl-KF   │Unterstreichen   .BU       .EU",
      "Block re-formatieren: Ctrl-KN   " + rule(0, "├", 31),
      "Block zentrieren    : Ctrl-KZ   │Block speichern     : Ctrl-KW",
      "Block umrahmen      : Alt-R     │Block laden         : Ctrl-KR",
      "Block ausfüllen     : Ctrl-KA   │Block drucken       : Ctrl-KP",
      "Block aufheben      : Ctrl-KH   │",
  };
  // Each line from the first inside column down, blanks up to the frame;
  // the lines fill the window.
  auto expectPage = [](const std::vector<std::string>& page, int col, int row, int inside) {
    for (std::size_t i = 0; i < page.size(); ++i) {
      // The whole inside width is read, so stray characters behind the text are caught; only
      // trailing blanks are cut.
      std::string cells = CellsText(col, row + static_cast<int>(i), inside);
      while (!cells.empty() && cells.back() == ' ') cells.pop_back();
      EXPECT_EQ(cells, page[i]) << "row " << row + i;
    }
    // Ties the number of lines to the window height: page one has 19 lines from row 4, so row 23
    // must be frame; page two has 16 from row 5, so row 21.
    EXPECT_EQ(CellsText(col, row + static_cast<int>(page.size()), 1), "─");  // the bottom frame
  };
  lines = Content({"abc"});
  PushKeys({kKeyF1});
  EditUntilKeysRunOut();
  expectPage(page1, 4, 4, 73);
  ResetEditor();
  PushKeys({kKeyF1, 'x'});
  EditUntilKeysRunOut();
  expectPage(page2, 9, 5, 64);
}

TEST_F(EditorScenario, HelpGoesBackToTheEditor) {
  lines = Content({"abc"});
  // The "x" leaves page one and the "y" page two, so both are used up by the help.
  PushKeys({kKeyF1, 'x', 'y'});
  EditUntilKeysRunOut();
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(TextRow(1), "abc");  // the keys of the help pages typed nothing
  EXPECT_NE(RowText(25).find("Volltexteditor      "), std::string::npos);
}

// --- the character table ----------------------------------------------------------

TEST_F(EditorScenario, CtrlF5ChoosesAndF5TypesTheCharacter) {
  lines = Content({"ab"});
  // The table opens on the blank, code 32, and Right goes one code on. Enter only chooses the
  // character; F5 types it.
  PushKeys({kKeyCtrlF5, kKeyRight, kKeyRight, kKeyRight, kKeyEnter, kKeyF5, kKeyF5, kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "##");  // 32 + 3, typed twice over "ab" in overwrite mode
  EXPECT_EQ(g_editor.TableChar, '#');
}

TEST_F(EditorScenario, TableCharacterSurvivesAndEscKeepsIt) {
  lines = Content({});
  PushKeys({kKeyCtrlF5, kKeyDown, kKeyEnter, kKeyEsc});  // 32 + 8: "("
  Edit();
  lines = Content({});
  // This run starts without ResetEditor, so the choice of the first run is still there. Right
  // moves on in the table, but Esc drops that move and F5 types the old "(".
  PushKeys({kKeyCtrlF5, kKeyRight, kKeyEsc, kKeyF5, kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "(");
}

TEST_F(EditorScenario, ParagraphMarkChosenInTheTableBecomesABlank) {
  lines = Content({"ab"});
  // End in the table goes to the paragraph mark. It is replaced by a blank, which F5 types over
  // the "b"; Stored() then drops it as a trailing blank.
  PushKeys({kKeyCtrlF5, kKeyEnd, kKeyEnter, kKeyRight, kKeyF5, kKeyEsc});
  Edit();
  EXPECT_EQ(g_editor.TableChar, ' ');
  EXPECT_EQ(Stored(1), "a");
}

// --- single-key commands on line 1 ------------------------------------------------

TEST_F(EditorScenario, LineCommands) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<int> keys;
    std::string result;
  };
  // Centring "abc" leaves 65 blanks, of which 33 go in front. Justifying "aa bb cc" shares 68 - 6
  // = 62 blanks between two gaps, 31 each, while a line with a paragraph mark is left as it is.
  // Ctrl-Q L goes back to the text before both Ctrl-T. In the last case the first Del only ends
  // the Ctrl-K prefix, and the second deletes the "a". Bare key numbers such as 160 are the Alt
  // keys that the case names.
  const Case cases[] = {
      {"Ctrl-U types §", "", {kCtrlU}, std::string("§"_cp)},
      {"Alt-D inserts the date", "ab", {kKeyRight, 160}, "a01.01.24b"},
      {"Alt-Z inserts the time", "", {172}, "10:00:00"},
      {"Alt-G upper-cases the word", std::string("one twö three"_cp), {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, 162},
       std::string("one TWö three"_cp)},
      {"Alt-K lower-cases the word", "ONE TWO", {kKeyRight, 165}, "one TWO"},
      {"Alt-G on a blank does nothing", "one two", {kKeyRight, kKeyRight, kKeyRight, 162}, "one two"},
      {"Ctrl-T deletes the word and its blanks", "one   two three", {kCtrlT}, "two three"},
      {"Ctrl-T in a word deletes its end", "one two", {kKeyRight, kCtrlT}, "otwo"},
      {"Ctrl-Q Y blanks to the end", "one two", {kKeyRight, kKeyRight, kCtrlQ, 'y'}, "on"},
      {"Ctrl-Q L restores the line", "one two", {kCtrlT, kCtrlT, kCtrlQ, kCtrlL}, "one two"},
      {"Ctrl-B compresses", "  one    two  three", {kCtrlB}, "one two three"},
      {"Ctrl-O C centres", "abc", {kCtrlO, 'c'}, std::string(33, ' ') + "abc"},
      {"Ctrl-O M justifies", "aa bb cc", {kCtrlO, 'M'}, "aa" + std::string(31, ' ') + "bb" + std::string(31, ' ') + "cc"},
      {"Ctrl-O M leaves a paragraph end", "aa bb" + Mark(), {kCtrlO, 'm'}, "aa bb" + Mark()},
      {"Ctrl-N inserts a line", "abc", {kCtrlN}, ""},
      {"Ctrl-Y deletes the line", "abc", {kCtrlY}, "second"},
      {"Home goes to the first non-blank", "   abc", {kKeyHome}, "   Xbc"},
      {"Ctrl-Q S as Home", "   abc", {kCtrlQ, 's'}, "   Xbc"},
      {"End goes behind the text", "abc", {kKeyEnd}, "abcX"},
      {"Ctrl-Q D as End", "abc", {kCtrlQ, 4}, "abcX"},
      {"Ctrl-Right goes to the next word", "one two", {kKeyCtrlRight}, "one Xwo"},
      {"Ctrl-Left goes to the word start", "one two", {kKeyEnd, kKeyCtrlLeft}, "one Xwo"},
      {"Tab to column 10", "abc", {kKeyTab}, "abc      X"},
      {"Ctrl-K B and Ctrl-K K on one character, Ctrl-K Y blanks it", "abc", {kCtrlK, 'b', kCtrlK, 'k', kCtrlK, 'y'}, " bc"},
      {"Alt-B and Alt-E mark one character, Alt-W the word: Ctrl-K Y blanks it", "abc de",
       {kKeyRight, 176, 146, kKeyEnd, kKeyLeft, 145, kCtrlK, 'y'}, "abc"},
      {"Ctrl-K P prints nothing", "abc", {kCtrlK, 'p'}, "abc"},
      {"Ctrl-O L and Ctrl-O R only redraw the status line", "abc", {kCtrlO, 'l', kCtrlO, 'R'}, "abc"},
      {"Other command keys do nothing", "abc",
       {kKeyF2, kKeyF9, kKeyShiftTab, kKeyCtrlEnter, 1, kKeyAltQ, kCtrlQ, kKeyEsc, kCtrlO, 'q'}, "abc"},
      {"A second key that is no letter ends the prefix", "abc", {kCtrlK, kKeyDel, kKeyDel}, "bc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({c.line, "second"});
    for (int k : c.keys) PushKeys({k});
    const bool typesX = c.result.find('X') != std::string::npos;
    // Typed in overwrite mode, the X replaces the character under the cursor: "one two" becomes
    // "one Xwo" at column 5.
    if (typesX) PushText("X");
    PushKeys({kKeyEsc});
    Edit();
    EXPECT_EQ(Stored(1), c.result);
  }
}

TEST_F(EditorScenario, TabStopsAtTheNextWordOfTheLineAbove) {
  lines = Content({"abc    defgh ij", "x"});
  PushKeys({kKeyDown, kKeyTab});
  PushText("1");
  PushKeys({kKeyTab});
  PushText("2");
  PushKeys({kKeyEsc});
  Edit();
  // Under "defgh" (column 8), then the tab stop 10 before "ij" (column 14).
  EXPECT_EQ(Stored(2), "x      1 2");
}

TEST_F(EditorScenario, ModesSurviveFromOneCallToTheNext) {
  lines = Content({});
  PushKeys({kKeyIns, kCtrlO, 'x', kKeyDown, kKeyEsc});
  Edit();
  EXPECT_FALSE(g_editor.Overwrite);
  EXPECT_FALSE(g_editor.JustifyOnWrap);
  // ResetEditor must not be called here, because the second run has to find the modes of the first
  // in g_editor.
  lines = Content({"abc"});
  PushKeys({});
  EditUntilKeysRunOut();
  EXPECT_EQ(CellsText(7, 6, 21), "Zeile   1  Spalte   1");  // the cursor does not survive
  EXPECT_EQ(CellsText(60, 6, 8), "Einfügen");
}

TEST_F(EditorScenario, TypedCodePage437LettersAreText) {
  lines = Content({});
  // PushText takes UTF-8, and the text is stored in code page 437, where these umlauts are single
  // bytes above 127. Alt commands such as 160 lie in that range too, yet the letters must be typed
  // and not taken for commands.
  PushText("Größe ä");
  PushKeys({kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "Größe ä"_cp);
}

}  // namespace
}  // namespace editor::testing

namespace editor::testing {
namespace {

TEST_F(EditorScenario, StatusLineAndHelpFollowTheDisplayAndTheCardWindow) {
  // With this value the status line and the help page both use Colour(7, 0) in place of the
  // Colour(0, 3) that the other tests find.
  display->displayType = 0;
  lines = Content({"abc"});
  PushKeys({kKeyF1});
  EditUntilKeysRunOut();
  EXPECT_EQ(CellColour(5, 6), ui::Colour(7, 0));    // status line
  EXPECT_EQ(CellColour(10, 10), ui::Colour(7, 0));  // help page

  display->displayType = 4;
  ResetEditor();
  // These colours are for the plain rule that replaces the status line when the editor ends, so
  // they are checked after EditText returns.
  SetEditorFrameColours(14, 1);
  PushKeys({kKeyEsc});
  EditText(lines);
  EXPECT_EQ(CellColour(5, 6), ui::Colour(14, 1));  // the frame line afterwards
}

}  // namespace
}  // namespace editor::testing
