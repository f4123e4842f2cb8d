// Undo (Alt+Backspace) and redo (Ctrl-E) in the memo.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/testing/scratch_directory.h"
#include "ui/entry_fields.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/memo_editor.h"
#include "ui/prompt_dialogs.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

// A Ctrl code is the letter's place in the alphabet, so Ctrl-G is 7 and Ctrl-Y is 25.
constexpr int kCtrlG = 7, kCtrlK = 11, kCtrlN = 14, kCtrlT = 20, kCtrlU = 21, kCtrlY = 25;
constexpr int kAltC = 174, kAltD = 160, kAltF = 161, kAltR = 147;

// The lines, the cursor and the block.
struct MemoSnapshot {
  std::array<std::string, kMemoLineCount> lines;
  // In this order: Col, Row, then firstCol, firstRow, lastCol, lastRow of the block. TakeMemo
  // fills it and PrintTo reads it by index, so all three must change together.
  std::array<int, 6> place{};
  bool operator==(const MemoSnapshot&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of MemoSnapshot. Empty lines are left out; the numbers count from 1, as the memo's
// do.
void PrintTo(const MemoSnapshot& s, std::ostream* os) {
  *os << "Col " << s.place[0] << " Row " << s.place[1] << " block (" << s.place[2] << "," << s.place[3] << ")-("
      << s.place[4] << "," << s.place[5] << ")";
  for (std::size_t n = 0; n < s.lines.size(); ++n)
    if (!s.lines[n].empty()) *os << "\n  " << n + 1 << ": " << s.lines[n];
}

// Memo lines count from 1 and the array from 0, hence the n - 1.
MemoSnapshot TakeMemo() {
  MemoSnapshot s;
  for (int n = 1; n <= kMemoLineCount; ++n) s.lines[static_cast<std::size_t>(n - 1)] = MemoLineText(n);
  const MemoBlockRect& b = g_memo.MemoBlock;
  s.place = {g_memo.Col, g_memo.Row, b.firstCol, b.firstRow, b.lastCol, b.lastRow};
  return s;
}

// A memo of 10 columns and 5 rows, as the card window's settings have it.
class MemoUndoTest : public testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetFieldState();
    ResetMemo();
    CreatePromptDialogs();
    // Both corners belong to the window: columns 11 to 20 make 10, rows 6 to 10 make 5.
    MemoSetWindow(11, 6, 20, 10, 0, 7);
    g_memo.content.MemoWordWrap = true;
  }
  void Lines(std::initializer_list<const char*> lines) {
    int n = 1;
    for (const char* l : lines) SetMemoLine(n++, l);
  }
  // Queues the snapshot between the keys instead of taking it now, so it shows the memo once all
  // keys pushed before it are handled. The target is held by reference and must live until the
  // script has run.
  void Snap(MemoSnapshot& into) {
    keys->PushAction([&into] { into = TakeMemo(); });
  }
  // For scripts without a leaving key: the memo is expected to end by HaltCalled, and a normal
  // return counts as a failure.
  void RunUntilScriptEnds() {
    try {
      MemoEdit();
      ADD_FAILURE() << "memo ended";
    } catch (const testing::HaltCalled&) {
    }
  }
  platform::ScratchDirectory scratch_;
};

TEST_F(MemoUndoTest, EachCommandIsOneStepUndoneAndRedoneExactly) {
  platform::WriteFileBytes("BLOCK.TMP", "12\r\n34\r\n");
  struct Case {
    const char* what;
    // Setup keys come before the first snapshot, so one undo must not take them back; command keys
    // and typed text come after it and must go in a single undo.
    std::vector<int> setup, command;
    const char* typed = "";  // typed after the command keys
  } cases[] = {
      {"a word typed", {kKeyRight}, {}, "neu "},
      {"a word typed that wraps", {kKeyEnd}, {}, "xyz"},
      {"a run of Backspace", {kKeyEnd}, {kKeyBackspace, kKeyBackspace}},
      {"a run of Del", {}, {kKeyDel, kCtrlG, kKeyDel}},
      {"Del pulling up a word", {kKeyIns, kKeyDown, kKeyEnd}, {kKeyDel}},
      {"Enter splitting a line", {kKeyIns, kKeyRight, kKeyRight}, {kKeyEnter}},
      {"Ctrl-N", {kKeyDown}, {kCtrlN}},
      {"Ctrl-Y", {kKeyDown}, {kCtrlY}},
      {"Ctrl-T", {}, {kCtrlT}},
      {"Ctrl-U", {}, {kCtrlU}},
      {"block blanked", {kKeyRight, kCtrlK, 'b', kKeyDown, kKeyRight, kCtrlK, 'k'}, {kCtrlK, 'y'}},
      {"block framed", {kCtrlK, 'b', kKeyDown, kKeyDown, kKeyRight, kKeyRight, kCtrlK, 'k'}, {kCtrlK, 'u'}},
      {"line centred", {}, {kAltC}},
      {"line justified", {kKeyDown, kKeyDown}, {kAltF}},
      {"line compressed", {kKeyDown, kKeyDown, kKeyDown}, {kAltR}},
      {"date inserted", {}, {kAltD}},
      {"rule line", {}, {kKeyCtrlMinus}},
      {"block loaded", {kKeyDown, kKeyRight}, {kCtrlK, 'r', kKeyEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One fixture object serves the whole loop, so each case has to set up window, wrapping and
    // text again.
    ResetMemo();
    MemoSetWindow(11, 6, 20, 10, 0, 7);
    g_memo.content.MemoWordWrap = true;
    Lines({"ab cd ef", "gh ij", "aa bb cc", "  x   yy"});
    for (int k : c.setup) keys->PushCode(k);
    MemoSnapshot before, after, undone, redone;
    Snap(before);
    for (int k : c.command) keys->PushCode(k);
    PushText(c.typed);
    Snap(after);
    PushKeys({kKeyAltBackspace});
    Snap(undone);
    PushKeys({kKeyRedo});
    Snap(redone);
    RunUntilScriptEnds();
    // Without this check a command that does nothing would pass, since undoing nothing also gives
    // the first snapshot.
    EXPECT_NE(after.lines, before.lines) << "the command changed nothing";
    // Compares cursor and block too, not just the text.
    EXPECT_EQ(undone, before);
    EXPECT_EQ(redone, after);
  }
}

// Each use of the memo (each field) has a history of its own: undo goes
// back to the text the use began with.
TEST_F(MemoUndoTest, UndoGoesBackToTheTextTheUseBeganWith) {
  Lines({"alt"});
  PushKeys({kKeyEnd});
  PushText(" neu");
  PushKeys({kKeyF10});
  MemoEdit();
  EXPECT_EQ(MemoLineText(1), "alt neu");
  // Nothing has been changed in this second use, so neither undo may reach back to the " neu"
  // typed in the first.
  PushKeys({kKeyAltBackspace, kKeyAltBackspace, kKeyF10});
  MemoEdit();
  EXPECT_EQ(MemoLineText(1), "alt neu");
  // Either a tone or a bell is enough; the check fails only when there was neither.
  EXPECT_FALSE(tones.empty() && bells == 0) << "nothing to undo: the error tone";
}

// A free-text entry field is a one-line memo: undo there, and Esc still
// gives the value back as it was passed in.
TEST_F(MemoUndoTest, InAnEntryFieldUndoWorksAndEscKeepsItsMeaning) {
  std::string value = "Apfel";
  PushKeys({kKeyEnd});
  PushText("Birne");
  // "ApfelBirne" goes back to "Apfel" in one step, so "kuchen" then makes "Apfelkuchen".
  PushKeys({kKeyAltBackspace});
  PushText("kuchen");
  PushKeys({kKeyEnter});
  AskText("Titel", std::string(30, 'X'), value);
  EXPECT_EQ(value, "Apfelkuchen");
  EXPECT_EQ(FieldExitCode, kExitDone);

  // The redo repeats the Ctrl-Y, so the field differs from the passed value when Esc arrives, and
  // Esc has something to discard.
  PushKeys({kCtrlY, kKeyAltBackspace, kKeyRedo, kKeyEsc});
  AskText("Titel", "", value);
  EXPECT_EQ(value, "Apfelkuchen");
  EXPECT_EQ(FieldExitCode, kExitEsc);
}

}  // namespace
}  // namespace ui
