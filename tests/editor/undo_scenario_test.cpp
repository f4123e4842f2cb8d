// Undo (Alt+Backspace) and redo (Ctrl-E) in the text editor, and leaving it
// without storing (Ctrl-K Q), driven by key scripts.
#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "editor/editor_screen.h"
#include "editor/text_store.h"
#include "editor_fixture.h"
#include "platform/cp437.h"
#include "platform/testing/scratch_directory.h"
#include "ui/key_codes.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"

namespace editor::testing {
namespace {

using namespace ui;

// A control key's code is its letter's place in the alphabet: B is 2, N is 14, T is 20, Y is 25.
constexpr int kCtrlB = 2, kCtrlN = 14, kCtrlT = 20, kCtrlY = 25;
constexpr int kAltD = 160, kAltF = 161, kAltG = 162, kAltR = 147;

// The text as the store holds it, the cursor, the view and the block.
struct Snapshot {
  // Copies of the lines in the store's own encoding, empty ones included, so a change anywhere in
  // the store shows up in a comparison.
  std::vector<std::string> text;
  // Take() fills these by position and PrintTo() reads them by index, so a new or reordered number
  // has to be changed in all three places.
  std::array<int, 7> place{};  // Col, Line, Top, c1, r1, c2, r2
  // Compares the text and all seven numbers, so an undo that restores the text but leaves the
  // cursor, the view or the block elsewhere still fails.
  bool operator==(const Snapshot&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when an EXPECT on two snapshots fails, so it
// has to stay in the namespace of Snapshot.
void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "Col " << s.place[0] << " Line " << s.place[1] << " Top " << s.place[2] << " block (" << s.place[3] << ","
      << s.place[4] << ")-(" << s.place[5] << "," << s.place[6] << ")";
  for (std::size_t n = 0; n < s.text.size(); ++n)
    if (!s.text[n].empty()) *os << "\n  " << n + 1 << ": " << cp437::ToUtf8(s.text[n]);
}

// Reads the global editor state and the store at the moment of the call. StoreText() gives only a
// view, so the lines are copied; otherwise an earlier snapshot would follow later edits.
Snapshot Take() {
  const EditorState& e = g_editor;
  const std::span<const std::string> text = StoreText();
  return {std::vector<std::string>(text.begin(), text.end()),
          {e.Col, e.Line, e.Top, e.block.c1, e.block.r1, e.block.c2, e.block.r2}};
}

// Fixture for scripted editing. A test first queues keys and, between them, actions that look at
// the editor; they run in queue order once the editor is started and reads them. An action
// therefore sees the result of the keys before it and none of those after it.
class UndoScenario : public EditorScreen {
 protected:
  void SetUp() override {
    EditorScreen::SetUp();
    // The scripts answer questions for search words, options, a file name and Ja or Nein, so the
    // prompt dialogs are set up before any test runs.
    CreatePromptDialogs();
  }
  // The state when the editor reads the next key.
  void Snap(Snapshot& into) {
    // The snapshot is filled later, when the queue reaches this action. Only a reference is kept,
    // so the variable passed in has to outlive the editor run.
    keys->PushAction([&into] { into = Take(); });
  }
  platform::ScratchDirectory scratch_;
};

// Two paragraphs; line 6 has runs of blanks.
const std::vector<std::string> kText = {
    "Der erste Absatz beginnt hier und geht",
    "in der zweiten Zeile weiter, bis er",
    std::string("in der dritten endet.") + static_cast<char>(255),
    "",
    "Zweiter Absatz mit Zeile und Zeile",
    "und  noch   einer Zeile.",
};

// Each command is undone with one Alt+Backspace and redone with one Ctrl-E,
// text, cursor, view and block exactly as before and after it.
TEST_F(UndoScenario, EachCommandIsOneStepUndoneAndRedoneExactly) {
  // Input for the "block loaded" case. It is written once, ahead of the loop, because the cases
  // only read it.
  platform::WriteFileBytes("B.TXT", "geladen 1\r\ngeladen 2\r\ngeladen 3\r\n");
  using Keys = std::function<void()>;
  struct Case {
    const char* what;
    // May change text itself: "Ctrl-Q L after typing" types zz here, and the single undo must then
    // take back Ctrl-Q L alone and leave zz standing.
    Keys setup;    // before the step
    // May be several keys, such as three Backspaces or 34 letters, but they have to add up to one
    // undo step, since the loop presses Alt+Backspace just once.
    Keys command;  // the step
  } cases[] = {
      {"typing a word", [this] { Goto(1, 5); }, [this] { PushText("neu "); }},
      {"a typed word that wraps",
       [this] { PushKeys({kKeyIns}); Goto(2, 36); },
       [this] { PushText(std::string(34, 'x')); }},
      {"a run of Backspace", [this] { Goto(1, 10); },
       [this] { PushKeys({kKeyBackspace, kKeyBackspace, kKeyBackspace}); }},
      {"Backspace joining two lines", [this] { Goto(2, 1); },
       [this] { PushKeys({kKeyBackspace}); }},
      {"a run of Del", [this] { Goto(1, 5); },
       [this] { PushKeys({kKeyDel, kKeyDel, kKeyDel}); }},
      {"Del pulling up the next line", [this] { Goto(1, 40); },
       [this] { PushKeys({kKeyDel}); }},
      {"Enter splitting a line", [this] { PushKeys({kKeyIns}); Goto(1, 10); },
       [this] { PushKeys({kKeyEnter}); }},
      {"Ctrl-Y", [this] { Goto(2); }, [this] { PushKeys({kCtrlY}); }},
      {"Ctrl-N", [this] { Goto(2); }, [this] { PushKeys({kCtrlN}); }},
      {"Ctrl-T", [this] { Goto(1, 5); }, [this] { PushKeys({kCtrlT}); }},
      {"Ctrl-Q Y", [this] { Goto(1, 5); }, [this] { PushKeys({kCtrlQ, 'y'}); }},
      {"Ctrl-Q L after typing", [this] { Goto(1, 1); PushText("zz"); PushKeys({kKeyRight}); },
       [this] { PushKeys({kCtrlQ, 'l'}); }},
      {"Ctrl-B", [this] { Goto(6); }, [this] { PushKeys({kCtrlB}); }},
      {"Ctrl-O C", [this] { Goto(6); }, [this] { PushKeys({kCtrlO, 'c'}); }},
      {"Alt-G", [this] { Goto(5, 3); }, [this] { PushKeys({kAltG}); }},
      {"Alt-D", [this] { Goto(4); }, [this] { PushKeys({kAltD}); }},
      {"line block copied", [this] { MarkLines(1, 2); Goto(5, 4); },
       [this] { PushKeys({kCtrlK, 'c'}); }},
      {"line block moved", [this] { MarkLines(1, 2); Goto(6, 4); },
       [this] { PushKeys({kCtrlK, 'v'}); }},
      {"rectangle copied", [this] { MarkBlock(1, 5, 2, 9); Goto(5, 3); },
       [this] { PushKeys({kCtrlK, 'c'}); }},
      {"rectangle moved", [this] { MarkBlock(1, 5, 2, 9); Goto(2, 7); },
       [this] { PushKeys({kCtrlK, 'v'}); }},
      {"line block deleted", [this] { MarkLines(5, 6); Goto(1, 3); },
       [this] { PushKeys({kCtrlK, 'y'}); }},
      {"rectangle deleted", [this] { MarkBlock(1, 1, 2, 4); },
       [this] { PushKeys({kCtrlK, 'y'}); }},
      {"rectangle filled", [this] { MarkBlock(1, 1, 2, 4); },
       [this] { PushKeys({kCtrlK, 'a'}); }},
      {"block framed", [this] { MarkBlock(1, 1, 3, 10); },
       [this] { PushKeys({kAltR, 'j'}); }},
      {"block formatted", [this] { MarkLines(1, 3); },
       [this] { PushKeys({kCtrlK, 'f'}); }},
      {"block re-formatted", [this] { MarkLines(5, 6); },
       [this] { PushKeys({kCtrlK, 'n'}); }},
      {"block centred", [this] { MarkLines(5, 6); },
       [this] { PushKeys({kCtrlK, 'z'}); }},
      {"paragraph formatted", [this] { Goto(2, 6); }, [this] { PushKeys({kAltF}); }},
      {"replaced once, then Esc", [this] { Goto(1); },
       [this] {
         // The questions come in a fixed order: search word, replacement, options. Without options
         // each place is asked about, so j replaces the first and Esc stops at the next; the one
         // replacement made must still be a step of its own.
         PushKeys({kCtrlQ, 'a'});
         Answer("Zeile");
         Answer("REIHE");
         Answer("");
         PushKeys({'j', kKeyEsc});
       }},
      {"replaced everywhere", [this] { Goto(3); },
       [this] {
         PushKeys({kCtrlQ, 'a'});
         Answer("e");
         Answer("EE");
         Answer("gn");
       }},
      {"block loaded", [this] { Goto(5, 3); },
       [this] {
         PushKeys({kCtrlK, 'r'});
         Answer("B.TXT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share the global editor, so each starts afresh; a history, block or typing mode
    // left by the case before would alter the result.
    ResetEditor();
    lines = Content({kText[0], kText[1], kText[2], kText[3], kText[4], kText[5]});
    c.setup();
    Snapshot before, after, undone, redone;
    // The order of the queue is the test: before, command, after, undo, undone, redo, redone.
    // Nothing of it runs until EditUntilKeysRunOut().
    Snap(before);
    c.command();
    Snap(after);
    PushKeys({kKeyAltBackspace});
    Snap(undone);
    PushKeys({kKeyRedo});
    Snap(redone);
    EditUntilKeysRunOut();
    // Without this check a command that did nothing could pass, as before and after would be the
    // same.
    EXPECT_NE(after.text, before.text) << "the command changed nothing";
    EXPECT_EQ(undone, before);
    EXPECT_EQ(redone, after);
  }
}

TEST_F(UndoScenario, TypingIsOneStepPerWordAndAPauseOrACursorJumpEndsOne) {
  lines = Content({""});
  // Typing starts out overwriting; this switches to inserting.
  PushKeys({kKeyIns});
  PushText("Hallo Welt");
  PushPause(1500);
  PushText("en");
  // Left and Right bring the cursor back to the same column, so it is the movement itself, not a
  // new position, that has to end the step.
  PushKeys({kKeyLeft, kKeyRight});
  PushText("!");
  std::vector<std::string> seen;
  // Running totals, not counts per undo: a 0 at index 3 shows that none of the first four undos
  // gave a signal.
  std::vector<std::size_t> signals;  // tones and bells so far
  for (int i = 0; i < 5; ++i) {
    PushKeys({kKeyAltBackspace});
    keys->PushAction([&] {
      seen.emplace_back(LineText(1));
      signals.push_back(tones.size() + static_cast<std::size_t>(bells));
    });
  }
  EditUntilKeysRunOut();
  // The finished line is "Hallo Welten!". The undos take back "!", then "en" typed after the
  // pause, then "Welt", then "Hallo"; the fifth finds an empty history and leaves the line empty.
  EXPECT_EQ(seen, (std::vector<std::string>{"Hallo Welten", "Hallo Welt", "Hallo", "", ""}));
  ASSERT_EQ(signals.size(), 5u);
  EXPECT_EQ(signals[3], 0u);
  EXPECT_GT(signals[4], 0u) << "the fifth found nothing to undo: the error tone";
}

// Overwriting, a letter typed over the same letter changes nothing and
// still belongs to the word.
TEST_F(UndoScenario, AWordTypedOverTheSameLettersIsOneStep) {
  lines = Content({"Bauer, Helga"});
  // Over "Bauer" the second letter, a, lands on an a. If that ended the step, the first undo would
  // stop at "Hauer, Helga" instead of restoring the whole name.
  PushText("Hallo");
  std::vector<std::string> seen;
  for (int i = 0; i < 2; ++i) {
    PushKeys({kKeyAltBackspace});
    keys->PushAction([&] { seen.emplace_back(LineText(1)); });
  }
  EditUntilKeysRunOut();
  EXPECT_EQ(seen, (std::vector<std::string>{"Bauer, Helga", "Bauer, Helga"}));
  EXPECT_FALSE(tones.empty() && bells == 0) << "the second found nothing to undo: the error tone";
}

// Undo goes back to the text the editor began with, and no further; redo
// forward to the last change.
TEST_F(UndoScenario, EverythingUndoneIsTheTextItBeganWithAndRedoneTheEditedOne) {
  lines = Content({kText[0], kText[1], kText[2], kText[3], kText[4], kText[5]});
  Snapshot start, edited, undone, redone;
  Snap(start);
  Goto(2, 4);
  PushKeys({kCtrlY, kCtrlN});
  PushText("neue Zeile ");
  MarkLines(1, 3);
  PushKeys({kCtrlK, 'f'});
  Goto(6);
  PushKeys({kCtrlK, 'y'});
  Snap(edited);
  // Six steps were made: Ctrl-Y, Ctrl-N, the two typed words, the formatting and the block
  // deletion.
  for (int i = 0; i < 6; ++i) PushKeys({kKeyAltBackspace});
  Snap(undone);
  for (int i = 0; i < 6; ++i) PushKeys({kKeyRedo});
  Snap(redone);
  // The script ends the editor itself here, which stores the text, so Edit() runs it and Stored()
  // can be checked below.
  PushKeys({kKeyEsc});
  Edit();
  EXPECT_EQ(undone.text, start.text);
  EXPECT_EQ(redone, edited);
  EXPECT_NE(edited.text, start.text);
  for (int n = 1; n <= kMaxLines; ++n)  // Esc gave back the edited text
    EXPECT_EQ(Stored(n), edited.text[static_cast<std::size_t>(n - 1)]) << "line " << n;
}

TEST_F(UndoScenario, StatusLineShowsUndoAndRedoOnTheFrameLine) {
  // Columns 53-73 of row 6: the frame line, the mode from column 60.
  auto shown = [](bool undo, bool redo) {
    // The pieces are 1, 4, 10, 1, 4 and 1 cells wide, 21 in all from column 53. That puts Undo at
    // column 54 and Redo at 69, the two cells whose colour is checked below.
    return std::string("─") + (undo ? "Undo" : "────") + "──────────" + "─" + (redo ? "Redo" : "────") + "─";
  };
  struct Case {
    const char* what;
    // In "one of two undone" the Left between y and z ends the first step; without it xyz would be
    // one step and nothing would be left to undo.
    std::vector<int> keys;
    bool undo, redo;
  } cases[] = {
      {"nothing done", {}, false, false},
      {"a change", {'x'}, true, false},
      {"undone", {'x', kKeyAltBackspace}, false, true},
      {"one of two undone", {'x', 'y', kKeyLeft, 'z', kKeyAltBackspace}, true, true},
      {"undone and redone", {'x', kKeyAltBackspace, kKeyRedo}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditor();
    lines = Content({"abc"});
    DrawFrameLine();  // the card window's separator under the status line
    for (int k : c.keys) PushKeys({k});
    EditUntilKeysRunOut();
    EXPECT_EQ(CellsText(53, 6, 21), shown(c.undo, c.redo));
    EXPECT_EQ(CellColour(54, 6), Colour(0, 3));
    EXPECT_EQ(CellColour(69, 6), Colour(0, 3));
    // What the status line had before stays where it was.
    EXPECT_EQ(CellsText(5, 6, 48), "──Zeile   1  Spalte   " + std::to_string(g_editor.Col) +
                                       "──────────── Texteditor ─");
  }
}

// Ctrl-K Q asks; "Ja" leaves with the lines as they came in, "Nein" (offered
// first) and Esc go on editing.
TEST_F(UndoScenario, CtrlKQLeavesWithoutStoringOnlyAfterJa) {
  struct Case {
    const char* what;
    std::vector<int> answer;
    bool thrownAway;
  } cases[] = {
      {"Ja by its letter", {'j'}, true},
      {"Ja chosen with the arrow", {kKeyLeft, kKeyEnter}, true},
      {"Enter takes Nein", {kKeyEnter}, false},
      {"Esc", {kKeyEsc}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditor();
    // A separate copy to compare with, because EditText() works on lines itself.
    const CardLines stored = Content({"gespeichert", "zweite"});
    lines = stored;
    // Starting from Ja makes the check for Nein meaningful: the question has to set its own first
    // choice and not keep the last one.
    ChoiceDialog.bar.current = ChoiceWindow::kYes;  // where the last question ended
    Goto(1, 1);
    PushKeys({kCtrlY});
    PushText("neu");
    PushKeys({kCtrlK, 'q'});
    bool asked = false, neinFirst = false;
    // Queued between Ctrl-K Q and the answer, so it looks at the screen while the question is
    // still open.
    keys->PushAction([&] {
      asked = ScreenShows("Änderungen verwerfen?");
      for (int row = 1; row <= 25; ++row)
        if (const std::size_t at = RowText(row).find(" Nein "); at != std::string::npos)
          neinFirst = CellColour(static_cast<int>(at) + 2, row) == Colour(0, 7);
    });
    for (int k : c.answer) PushKeys({k});
    if (!c.thrownAway) PushKeys({kKeyEsc});  // the editor goes on: Esc stores
    // Called directly for its result: false means the changes were thrown away, true that the text
    // was kept.
    const bool kept = EditText(lines);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(neinFirst);
    EXPECT_EQ(kept, !c.thrownAway);
    if (c.thrownAway) {
      EXPECT_EQ(lines, stored);
      EXPECT_EQ(RowText(25).find("Speichern"), std::string::npos);
    } else {
      EXPECT_EQ(Stored(1), "neuite");  // typed over "zweite"
      EXPECT_EQ(Stored(2), "");
    }
  }
}

// A full card of 199 lines edited for 10,000 steps (words typed, lines
// inserted and deleted, blocks of 5 lines moved, words replaced everywhere):
// the history stays under a megabyte and still goes back its last 1,000
// steps exactly.
TEST_F(UndoScenario, AFullCardEditedFor10000StepsGoesBack1000StepsInUnderAMegabyte) {
  for (int n = 1; n <= kMaxLines; ++n) {
    std::string line;
    for (int c = 0; c < kTextWidth; ++c) line += static_cast<char>(c % 7 == 6 ? ' ' : 'a' + (n + c) % 26);
    lines[static_cast<std::size_t>(n)] = line;
  }
  constexpr int kSteps = 10000, kBack = 1000;
  using Text = std::vector<std::string>;
  std::vector<Text> states;  // the text after each change of the last steps
  // Keeps a state only if it differs from the last one. A scripted step that changes nothing must
  // not add an entry, or the states would no longer match the undo steps one for one.
  auto keepState = [&] {
    const std::span<const std::string> now = StoreText();
    if (states.empty() || !std::equal(now.begin(), now.end(), states.back().begin(), states.back().end()))
      states.emplace_back(now.begin(), now.end());
  };
  for (int i = 1; i <= kSteps; ++i) {
    // Ctrl-N at 5, 25, 45 and so on and Ctrl-Y at 15, 35, 55 come 500 times each, so insertions
    // and deletions balance over the run.
    if (i % 20 == 5) {
      PushKeys({kCtrlN});
    } else if (i % 20 == 15) {
      PushKeys({kCtrlY});
    } else if (i % 50 == 25) {
      PushKeys({kCtrlK, 'b', kKeyDown, kKeyDown, kKeyDown, kKeyDown, kCtrlK, 'k', kCtrlK, 'x'});
      for (int d = 0; d < 10; ++d) PushKeys({kKeyDown});
      PushKeys({kCtrlK, 'v', kCtrlK, 'h'});
    } else if (i % 100 == 50) {
      PushKeys({kCtrlQ, 'a'});
      // The letter moves on with each hundred: step 50 replaces a by A, step 150 b by B, and step
      // 2650 is back at a.
      Answer(std::string(1, static_cast<char>('a' + i / 100 % 26)));
      Answer(std::string(1, static_cast<char>('A' + i / 100 % 26)));
      Answer("GN");
    } else {
      // The letters follow the step number, 1 giving "ba " and 27 giving "bb ", so words typed one
      // after another differ.
      const std::string word = {static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26 % 26), ' '};
      PushText(word);
    }
    // On to the next line, from the top again after line 190.
    PushKeys({i % 190 == 0 ? kKeyCtrlHome : kKeyDown, kKeyHome});
    // Runs for steps 9000 to 10000, at most 1001 states: the starting point and up to 1,000
    // changes after it.
    if (i >= kSteps - kBack) keys->PushAction(keepState);
  }
  std::size_t memory = 0, steps = 0;
  std::vector<int> wrongAt;
  // The undo keys are queued from inside the running script, because only now is it known how many
  // states were kept. The history is measured first, before the undos alter it.
  keys->PushAction([&] {
    memory = g_editor.undo.MemoryBytes();
    steps = g_editor.undo.UndoSteps();
    // Starts at 1 because the last state is the present text. With 1,000 states, one step back is
    // compared with index 998 and 999 steps back with index 0.
    for (std::size_t back = 1; back < states.size(); ++back) {
      PushKeys({kKeyAltBackspace});
      // back is captured by value, since the loop has ended by the time this runs; the rest lives
      // in the test and can be held by reference.
      keys->PushAction([&, back] {
        const Text& want = states[states.size() - 1 - back];
        const std::span<const std::string> now = StoreText();
        // Wrong steps are collected, not reported one by one, so a single failure names the first
        // one that went wrong.
        if (!std::equal(now.begin(), now.end(), want.begin(), want.end())) wrongAt.push_back(static_cast<int>(back));
      });
    }
  });
  EditUntilKeysRunOut();
  std::cout << "undo history of a full card after " << kSteps << " steps: " << memory << " bytes, " << steps
            << " steps to undo\n";
  EXPECT_LT(memory, 1024u * 1024u);
  EXPECT_GE(steps, static_cast<std::size_t>(kBack));
  // At least 900 states are needed, or the walk back would cover too few steps to prove much.
  EXPECT_GE(states.size(), static_cast<std::size_t>(kBack * 9 / 10)) << "most scripted steps changed the text";
  EXPECT_TRUE(wrongAt.empty()) << "first wrong " << (wrongAt.empty() ? 0 : wrongAt.front()) << " steps back";
}

}  // namespace
}  // namespace editor::testing
