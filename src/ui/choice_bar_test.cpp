/*
 * Checks the choice bar on a headless screen: how the text is split and measured, which cells and
 * colours are drawn, and how keys and clicks end a run. The tests queue their input first and then
 * call Run, which returns once an ending code has been read. Results are read from the return
 * value, FieldExitCode, the screen cells and the recorded tones.
 */
#include "ui/choice_bar.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

class ChoiceBarTest : public testing::HeadlessScreen {
 protected:
  // GoogleTest builds a new fixture for each test, so no highlight or text carries over between
  // tests.
  ChoiceBar bar;
};

TEST_F(ChoiceBarTest, ParsingAndWidth) {
  bar.Create(10, 20, 1, 0, false, false, "Ja/Nein/");
  EXPECT_EQ(bar.Count(), 2);
  // Two blanks around Ja, two around Nein and one gap of 1: 11 cells.
  EXPECT_EQ(bar.BarWidth(), 2 + 2 + 4 + 2 + 1);
  bar.SetChoices("nächste Karte/weitersuchen/Abbrechen/"_cp);
  EXPECT_EQ(bar.items[0], "Nächste Karte"_cp);  // hot letter upper-cased
  EXPECT_EQ(bar.items[1], "Weitersuchen");
  // Items are cut to 20 characters; from the 12th on, each overwrites the 12th.
  bar.SetChoices("abcdefghijklmnopqrstuvwxyz/b/c/d/e/f/g/h/i/j/k/l/m/n/");
  EXPECT_EQ(bar.items[0], "Abcdefghijklmnopqrst");
  // Fourteen items are given; L, M and N share the last slot in turn, so N remains.
  EXPECT_EQ(bar.Count(), 12);
  EXPECT_EQ(bar.items[11], "N");
}

TEST_F(ChoiceBarTest, DrawsItemsHotLettersAndHighlight) {
  bar.Create(10, 20, 2, 0, true, false, "Ja/Nein/");
  PushKeys({kKeyEnter});
  bar.Run();
  // o1 = 2: " Ja " from column 11; o2 = 2 + 2 + 2 + 2 = 8: " Nein " from column 17.
  EXPECT_EQ(CellsText(11, 20, 12), " Ja    Nein ");
  EXPECT_EQ(CellColour(11, 20), 0 + 16 * 7);  // highlighted: black on light grey
  EXPECT_EQ(CellColour(12, 20), 0 + 16 * 7);  // its letter not set apart
  EXPECT_EQ(CellColour(18, 20), 11 + 16 * 1);  // hot letter N
  EXPECT_EQ(CellColour(19, 20), 14 + 16 * 1);
  EXPECT_EQ(CellColour(2, 20), 14 + 16 * 1);   // cleared line
  EXPECT_EQ(CellColour(79, 20), 14 + 16 * 1);
  // Clearing stops at column 79, so this cell keeps the colour it had before.
  EXPECT_EQ(CellColour(80, 20), 7);
}

TEST_F(ChoiceBarTest, HotLetterEndsAtOnce) {
  bar.Create(10, 20, 1, 0, false, false, "Ja/Nein/");
  FieldExitCode = kExitEsc;  // an earlier dialog ended with Esc
  PushKeys({'n'});
  EXPECT_EQ(bar.Run(), 2);
  EXPECT_EQ(FieldExitCode, kExitDone);
  EXPECT_EQ(bar.RunLetter(), 'N');
}

TEST_F(ChoiceBarTest, SharedHotLetterPicksTheLast) {
  bar.Create(10, 20, 1, 0, false, false, "Alpha/Beta/Anton/");
  PushKeys({'a'});
  // Alpha and Anton both match the upper-cased A, and the later one is taken.
  EXPECT_EQ(bar.Run(), 3);
}

TEST_F(ChoiceBarTest, KeysAndTheirExitCodes) {
  struct Case {
    // Codes fed to one run, beginning on item 1. Three times Right goes 2, 3, 1, while three mouse
    // movements to the right go 2, 3, 3.
    std::initializer_list<int> keys;
    int chosen;
    int exitCode;
  } cases[] = {
      {{kKeyEnter}, 1, kExitDone},
      {{kKeyRight, kKeyEnter}, 2, kExitDone},
      {{kKeyRight, kKeyRight, kKeyRight, kKeyEnter}, 1, kExitDone},  // wraps
      {{kKeyLeft, kKeyEnter}, 3, kExitDone},                         // wraps back
      {{kKeyRight, kKeyDown}, 2, kExitDone},
      {{kKeyEsc}, 1, kExitEsc},
      {{kKeyF10}, 1, kExitEsc},
      {{kKeyUp}, 1, kExitUp},
      {{kMouseRight, kMouseRight, kMouseRight, kKeyEnter}, 3, kExitDone},  // stops at the last
      {{kMouseLeft, kMouseCancel}, 1, kExitEsc},
      {{kKeyF1, 9, kKeyEnter}, 1, kExitDone},  // other codes are ignored
  };
  for (const Case& c : cases) {
    // Create sets the highlight back to item 1; without it a case would start where the previous
    // one stopped.
    bar.Create(10, 20, 1, 0, false, false, "Eins/Zwei/Drei/");
    keys->PushCodes(c.keys);
    EXPECT_EQ(bar.Run(), c.chosen);
    EXPECT_EQ(FieldExitCode, c.exitCode);
    // An empty queue proves that Run did not stop before the last code.
    EXPECT_TRUE(keys->Empty());
  }
}

TEST_F(ChoiceBarTest, ALeftClickChoosesTheItemItHitsAndNothingElse) {
  keys->SetMouseAvailable(true);
  StartKeyReader();
  // " Eins " at columns 11-16, " Zwei " 18-23, " Drei " 25-30 of row 20.
  struct Case {
    const char* what;
    // Column and row of the clicks. In the third case the first lies left of the bar, the second
    // in the gap at column 17 and the third one row too low; the fourth hits the blank before
    // Eins.
    std::vector<std::pair<int, int>> clicks;
    int chosen;
  } cases[] = {
      {"on Zwei", {{19, 20}}, 2},
      {"on the blank after Drei", {{30, 20}}, 3},
      {"beside the bar, then on Eins", {{5, 20}, {17, 20}, {26, 21}, {11, 20}}, 1},
  };
  for (const Case& c : cases) {
    bar.Create(10, 20, 1, 0, false, false, "Eins/Zwei/Drei/");
    // The highlight starts on Drei, so the results 2 and 1 must come from the click itself.
    bar.current = 3;
    for (auto [col, row] : c.clicks) keys->PushClick(platform::MouseButton::Left, col, row);
    EXPECT_EQ(bar.Run(), c.chosen) << c.what;
    EXPECT_EQ(FieldExitCode, kExitDone) << c.what;
    EXPECT_TRUE(keys->Empty()) << c.what;
  }
  // Clicks that hit nothing leave the bar waiting.
  bar.Create(10, 20, 1, 0, false, false, "Eins/Zwei/Drei/");
  keys->PushClick(platform::MouseButton::Left, 40, 5);
  // If the stray click had chosen something, Run would have ended before Right moved the highlight
  // to item 2.
  PushKeys({kKeyRight, kKeyEnter});
  EXPECT_EQ(bar.Run(), 2);
}

TEST_F(ChoiceBarTest, NoHotLetterSoundsTheErrorToneAndGoesOn) {
  bar.Create(10, 20, 1, 0, false, false, "Ja/Nein/");
  // The digit lies in the range that is searched as a letter, finds no item and leaves the loop
  // running for Enter.
  PushKeys({'7', kKeyEnter});
  EXPECT_EQ(bar.Run(), 1);
  // The whole list is compared, so a second error tone would fail the test as well.
  EXPECT_EQ(tones, (std::vector<std::pair<int, int>>{{600, 10}, {1400, 6}, {1200, 6}, {0, 0}}));
}

TEST_F(ChoiceBarTest, HighlightSurvivesAndIsClampedToTheNewChoices) {
  bar.Create(10, 20, 1, 0, false, false, "Eins/Zwei/Drei/");
  PushKeys({'d'});
  // Leaves current at 3, one more than the next list has items.
  EXPECT_EQ(bar.Run(), 3);
  bar.SetChoices("Ja/Nein/");
  PushKeys({kKeyEnter});
  // SetChoices does not touch the highlight; Run cuts it from 3 to 2, and Enter takes Nein.
  EXPECT_EQ(bar.Run(), 2);
  bar.Create(10, 20, 1, 2, false, false, "Eins/Zwei/Drei/");
  PushKeys({kKeyEnter});
  EXPECT_EQ(bar.Run(), 2);  // start choice
}

TEST_F(ChoiceBarTest, CentredBarAndMonochrome) {
  bar.Create(5, 25, 3, 0, true, true, "Weitersuchen/Abbrechen/Drucken/");
  // Texts of 12, 9 and 7 characters with two blanks each, plus two gaps of 3: 40 cells.
  EXPECT_EQ(bar.BarWidth(), 14 + 11 + 9 + 6);
  EXPECT_EQ(bar.column, 40 - 40 / 2);
  bar.SetChoices("Ja/Nein/");
  EXPECT_EQ(bar.BarWidth(), 4 + 6 + 3);
  // Integer division makes 13 / 2 = 6, so the column becomes 34.
  EXPECT_EQ(bar.column, 40 - 13 / 2);  // re-centred
  display->displayType = 0;
  // The display type is looked at when colours are set, so it has to change before this call; the
  // six values passed are then ignored.
  bar.SetColours(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(bar.fg, 7);
  EXPECT_EQ(bar.hotFg, 15);
  EXPECT_EQ(bar.selBg, 7);
}

}  // namespace
}  // namespace ui
