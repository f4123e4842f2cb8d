// Search (Ctrl-Q F, Ctrl-L) and replace (Ctrl-Q A) in the text editor.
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

// Drives the editor through queued keystrokes and checks where searching and replacing leave the
// cursor and the text. A scenario fills the text lines, queues a command with the answers to its
// prompts, and then runs the editor until the keys are used up. Only after that run are the status
// line, the text lines, the footer and the stored search settings compared. Text, cursor and
// settings outlive a run, so a second independent run in the same test has to start with
// ResetEditor.
constexpr int kCtrlL = 12;

class SearchScenario : public EditorScreen {
 protected:
  // Only queues input; nothing is searched until the test runs the editor, so further keys such as
  // Ctrl-L can be added behind it. The answers must follow the order of the prompts: word, then
  // options.
  void Search(std::string_view word, std::string_view options) {
    PushKeys({kCtrlQ, 'f'});
    Answer(word);
    Answer(options);
  }
  // Same scheme as Search with one more prompt: the replacement is asked for between the word and
  // the options.
  void Replace(std::string_view find, std::string_view with, std::string_view options) {
    PushKeys({kCtrlQ, 'a'});
    Answer(find);
    Answer(with);
    Answer(options);
  }
  static std::string Text(int n) { return std::string(LineText(n)); }
  // 21 cells is exactly the width At produces: "Zeile " (6), three digits, "  Spalte " (9), three
  // digits. Changing one means changing the other.
  static std::string Status() { return CellsText(7, 6, 21); }
  static std::string At(int line, int col) {
    char text[32];
    std::snprintf(text, sizeof text, "Zeile %3d  Spalte %3d", line, col);
    return text;
  }
};

TEST_F(SearchScenario, SearchFindsTheFirstLineThatHoldsTheWord) {
  struct Case {
    const char* name;
    int line, col;
    const char* word;
    const char* options;
    // The position expected afterwards. A miss puts the cursor one line below the text and keeps
    // its column: with five lines, a start at (1, 3) ends at (6, 3).
    int foundLine, foundCol;
  } cases[] = {
      {"on the cursor line, left of the cursor", 2, 12, "zwei", "", 2, 5},
      {"below the cursor", 1, 1, "vier", "", 4, 1},
      {"case counts", 1, 1, "VIER", "", 5, 1},
      {"U: without regard to case", 1, 1, "VIER", "u", 4, 1},
      {"G: from line 1", 4, 1, "eins", "g", 1, 1},
      {"without G not above the cursor", 4, 1, "eins", "", 6, 1},
      {"nothing found: after the last text line", 1, 3, "fehlt", "", 6, 3},
      {"an empty word: nothing to look for", 2, 3, "", "", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the cursor and search settings of the previous case would leak into the next
    // one.
    ResetEditor();
    lines = Content({"eins", "nur zwei hier", "drei", "vier", "VIER"});
    Goto(c.line, c.col);
    Search(c.word, c.options);
    EditUntilKeysRunOut();
    EXPECT_EQ(Status(), At(c.foundLine, c.foundCol));
    EXPECT_EQ(g_editor.Top, ScrollTop(c.foundLine));
  }
}

TEST_F(SearchScenario, CtrlLGoesToTheNextLineAndPastTheLastHit) {
  lines = Content({"wort und wort", "nichts", "ein wort", "ende"});
  Search("wort", "");
  PushKeys({kCtrlL});
  EditUntilKeysRunOut();
  EXPECT_EQ(Status(), At(3, 5));  // not the second place in line 1
  ResetEditor();
  lines = Content({"wort und wort", "nichts", "ein wort", "ende"});
  Search("wort", "");
  PushKeys({kCtrlL, kCtrlL});
  EditUntilKeysRunOut();
  EXPECT_EQ(Status(), At(5, 5));  // the line after the last text line
}

TEST_F(SearchScenario, GStartsAtLine1OnlyOnce) {
  lines = Content({"wort", "x", "wort", "wort"});
  Goto(3, 1);
  Search("wort", "g");
  PushKeys({kCtrlL});
  EditUntilKeysRunOut();
  EXPECT_EQ(Status(), At(3, 1));  // Ctrl-L went on from line 1
  EXPECT_EQ(g_editor.search.SearchOptions, "");
}

TEST_F(SearchScenario, SettingsAreKeptForTheNextSearch) {
  lines = Content({"a", "Wort"});
  Search("wort", "u");
  // Esc ends this editing session, and ResetEditor is deliberately not called afterwards, because
  // the next search must find the settings of this one.
  PushKeys({kKeyEsc});
  Edit();
  EXPECT_EQ(g_editor.search.SearchWord, "wort");
  EXPECT_EQ(g_editor.search.SearchOptions, "U");  // upper-cased
  lines = Content({"a", "b", "WORT"});
  PushKeys({kCtrlQ, 'f', kKeyEnter, kKeyEnter});  // both offered as they were
  EditUntilKeysRunOut();
  EXPECT_EQ(Status(), At(3, 1));
}

TEST_F(SearchScenario, EscInAPromptSearchesNothing) {
  lines = Content({"a", "wort"});
  PushKeys({kCtrlQ, 'f'});
  PushText("wort");
  PushKeys({kKeyEsc});
  EditUntilKeysRunOut();
  EXPECT_EQ(Status(), At(1, 1));
  EXPECT_EQ(g_editor.search.SearchWord, "");
}

// --- replace -------------------------------------------------------------------

TEST_F(SearchScenario, ReplaceWithoutAsking) {
  struct Case {
    const char* name;
    std::vector<std::string> text;
    int line;
    const char* find;
    const char* with;
    const char* options;
    std::vector<std::string> result;
  };
  // 133 characters. Putting 16 letters in place of "ab" would make 147; cut at 140, nine of the
  // new letters remain after the 130 x and the blank.
  const std::string longLine = std::string(130, 'x') + " ab";
  const Case cases[] = {
      {"every place of every line", {"ab ab", "x ab"}, 1, "ab", "cd", "n", {"cd cd", "x cd"}},
      {"from the cursor line on", {"ab", "ab"}, 2, "ab", "cd", "n", {"ab", "cd"}},
      {"G: from line 1", {"ab", "ab"}, 2, "ab", "cd", "gn", {"cd", "cd"}},
      {"a word replaced by itself twice does not loop", {"ab ab", "ab"}, 1, "ab", "abab", "n", {"abab ab", "abab"}},
      {"U finds any case; the replacement as typed", {"Ab aB"}, 1, "AB", "Xy", "un", {"Xy Xy"}},
      {"shorter replacement", {"eins zwei"}, 1, "eins", "1", "n", {"1 zwei"}},
      {"an empty word replaces nothing", {"ab", "cd"}, 1, "", "xy", "n", {"ab", "cd"}},
      {"a line longer than 140 loses its end", {longLine}, 1, "ab", "abcdefghijklmnop", "n",
       {std::string(130, 'x') + " abcdefghi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({});
    // Text lines count from 1, so entry i goes to lines[i + 1] and is read back with Text(i + 1).
    for (std::size_t i = 0; i < c.text.size(); ++i) lines[i + 1] = c.text[i];
    Goto(c.line, 1);
    Replace(c.find, c.with, c.options);
    EditUntilKeysRunOut();
    for (std::size_t i = 0; i < c.result.size(); ++i) EXPECT_EQ(Text(static_cast<int>(i) + 1), c.result[i]) << i;
    EXPECT_EQ(Status(), At(c.line, 1));  // the cursor stays
  }
}

TEST_F(SearchScenario, ReplaceAsksAtEachPlace) {
  lines = Content({"x x x", "a x", "x"});
  Replace("x", "y", "");
  // No answer is queued, so the run stops with the question for the first place still open, and
  // the footer and cursor can be examined in that state.
  EditUntilKeysRunOut();
  EXPECT_NE(RowText(25).find("Wort ersetzen? (J)a / (N)ein                             │ ESC : Abbrechen"),
            std::string::npos);
  EXPECT_EQ(Status(), "Zeile   1  Spalte   1");
  int col = 0, row = 0;
  ui::CursorShape shape;
  ui::GetCursor(col, row, shape);
  EXPECT_EQ(col, 6);  // on the first place, read at the cursor
  EXPECT_EQ(row, 7);

  // J, J, J in line 1; N leaves line 2 as it is; j in line 3.
  ResetEditor();
  lines = Content({"x x x", "a x", "x"});
  Replace("x", "y", "");
  // One answer for each of the five places, in upper and lower case.
  PushKeys({'J', 'j', 'J', 'n', 'j'});
  EditUntilKeysRunOut();
  EXPECT_EQ(Text(1), "y y y");
  EXPECT_EQ(Text(2), "a x");
  EXPECT_EQ(Text(3), "y");
  // The editor's normal footer is back, so the replace ended by itself after the last place.
  EXPECT_NE(RowText(25).find("Volltexteditor      "), std::string::npos);
}

TEST_F(SearchScenario, EscEndsTheReplaceAtOnce) {
  lines = Content({"x x", "x"});
  Replace("x", "y", "");
  PushKeys({'j', kKeyEsc});
  EditUntilKeysRunOut();
  EXPECT_EQ(Text(1), "y x");
  EXPECT_EQ(Text(2), "x");
  // The place already answered stays replaced, and the cursor remains at the one where Esc was
  // pressed, the second x in column 3.
  EXPECT_EQ(Status(), At(1, 3));
  EXPECT_NE(RowText(25).find("Volltexteditor      "), std::string::npos);
}

}  // namespace
}  // namespace editor::testing
