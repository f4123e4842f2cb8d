/*
 * Checks the two prompts as the user sees them: frame, text, field and bar at exact cells, then
 * values, exit codes and the restored screen. Tests of the appearance stop the dialog in mid-run
 * by letting the key script run dry; tests of the answers queue a full script and let the call
 * return. The dialog objects are global, so within a test a later call sees the picture or
 * highlighted item an earlier one left.
 */
#include "ui/prompt_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/entry_fields.h"
#include "ui/key_codes.h"
#include "ui/memo_editor.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

class PromptDialogsTest : public testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetFieldState();
    ResetMemo();
  }

  // Runs the dialog until the key script is used up, so its window is still
  // on the screen.
  template <typename F>
  static void UntilScriptEnds(F dialog) {
    // Running out of keys throws HaltCalled out of the dialog before it reaches Hide, so the
    // window is left open for the cell checks. A dialog that returns by itself is a failure.
    try {
      dialog();
      ADD_FAILURE() << "dialog ended";
    } catch (const testing::HaltCalled&) {
    }
  }
  int Tones() const { return static_cast<int>(tones.size()) + bells; }
};

TEST_F(PromptDialogsTest, InputBoxPlacesPromptAndFieldInTheMiddle) {
  std::string name;
  UntilScriptEnds([&] { AskText("Name der Kartei", "NNNNNNNN", name); });
  // Inside 17 columns (prompt + margins) and 3 rows: columns 32-48, rows 12-14.
  EXPECT_EQ(CellsText(31, 11, 19), "┌─────────────────┐");
  EXPECT_EQ(CellsText(31, 12, 19), "│ Name der Kartei │");
  EXPECT_EQ(CellsText(31, 13, 19), "│                 │");
  EXPECT_EQ(CellsText(31, 14, 19), "│    ________     │");
  EXPECT_EQ(CellsText(31, 15, 19), "└─────────────────┘");
  EXPECT_EQ(CellColour(32, 12), 15 + 16 * 3);
  EXPECT_EQ(CellColour(36, 14), 15 + 16 * 7);  // window foreground on light grey
  EXPECT_EQ(CellColour(35, 14), 15 + 16 * 3);
  EXPECT_EQ(platform::g_screen.cursorCol, 36);
  EXPECT_EQ(platform::g_screen.cursorRow, 14);
}

TEST_F(PromptDialogsTest, ShortPromptStillFitsTheField) {
  std::string name = "BLOCK.TMP";
  UntilScriptEnds([&] { AskText("X", "AXXXXXXXXXXX", name); });
  // The picture's 12 positions and a column on each side; the prompt alone would need less.
  EXPECT_EQ(InputBox.Width(), 14);
  EXPECT_EQ(CellsText(32, 14, 16), "│ BLOCK.TMP___ │");
}

TEST_F(PromptDialogsTest, MonochromeFieldIsBlackOnLightGrey) {
  display->displayType = 0;
  ApplyDialogColours();
  std::string name;
  UntilScriptEnds([&] { AskText("Name der Kartei", "NNNNNNNN", name); });
  EXPECT_EQ(CellColour(32, 12), 7);
  EXPECT_EQ(CellColour(36, 14), 0 + 16 * 7);
}

// Typing overwrites ALT in both runs; Esc discards NEU, while Up hands it over.
TEST_F(PromptDialogsTest, EscGivesBackTheValuePassedIn) {
  std::string name = "ALT";
  PushText("NEU");
  PushKeys({kKeyEsc});
  AskText("Name", "NNNNNNNN", name);
  EXPECT_EQ(name, "ALT");
  EXPECT_EQ(FieldExitCode, kExitEsc);

  PushText("NEU");
  PushKeys({kKeyUp});
  AskText("Name", "NNNNNNNN", name);
  EXPECT_EQ(name, "NEU");
  EXPECT_EQ(FieldExitCode, kExitUp);
}

TEST_F(PromptDialogsTest, ScreenAndFieldColoursComeBack) {
  const std::string before = RowText(12);
  // Makes 14 on 1 the current pair and 7 on 0 the remembered one. AskText uses both slots for its
  // own colours, so the checks below see whether each came back: the current pair right after the
  // call, the remembered one through RestoreFieldColours.
  SetFieldColours(14, 1);
  PushKeys({'7', kKeyEnter});
  EXPECT_EQ(AskTextEmpty("Kartengröße"_cp, "999"), "7");
  EXPECT_EQ(FieldExitCode, kExitDone);
  EXPECT_EQ(RowText(12), before);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(g_fields.FieldColours, (FieldColourPair{14, 1}));
  RestoreFieldColours();
  EXPECT_EQ(g_fields.FieldColours, (FieldColourPair{7, 0}));
}

TEST_F(PromptDialogsTest, EmptyPictureKeepsThePreviousOne) {
  PushKeys({'1', kKeyEnter});
  AskTextEmpty("Kartengröße"_cp, "999");
  // The empty picture still means 999, so x is refused with a tone and 2 is taken.
  PushKeys({'x', '2', kKeyEnter});
  EXPECT_EQ(AskTextEmpty("Noch einmal", ""), "2");
  EXPECT_EQ(InputBox.Picture, "999");
  EXPECT_GT(Tones(), 0);
}

TEST_F(PromptDialogsTest, FreeTextFieldIsAMemoInTheBox) {
  PushText("abc");
  UntilScriptEnds([&] { AskTextEmpty("Suchwort", std::string(50, 'X')); });
  // Inside 52 columns from column 14; the field starts one column in.
  EXPECT_EQ(CellsText(14, 14, 5), " abc ");
  EXPECT_EQ(CellColour(15, 14), 15 + 16 * 7);

  PushText("Karte");
  PushKeys({kKeyEnter});
  EXPECT_EQ(AskTextEmpty("Suchwort", std::string(50, 'X')), "Karte");
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(PromptDialogsTest, ChoiceDialogShowsQuestionAndBar) {
  UntilScriptEnds([] { AskChoice("Wirklich löschen?"_cp); });
  // Inside 19 columns, 3 rows: the question, a blank row, the bar.
  EXPECT_EQ(CellsText(30, 12, 21), "│ Wirklich löschen? │");
  EXPECT_EQ(CellsText(30, 13, 21), "│                   │");
  EXPECT_EQ(CellsText(30, 14, 21), "│     Ja    Nein    │");
  EXPECT_EQ(CellColour(35, 14), 0 + 16 * 7);   // highlighted " Ja "
  EXPECT_EQ(CellColour(41, 14), 14 + 16 * 3);  // " Nein " yellow on the window colour
  EXPECT_EQ(CellColour(42, 14), 11 + 16 * 3);  // its hot letter
}

TEST_F(PromptDialogsTest, MonochromeChoiceBar) {
  display->displayType = 0;
  ApplyDialogColours();
  UntilScriptEnds([] { AskChoice("Wirklich löschen?"_cp); });
  EXPECT_EQ(CellColour(35, 14), 0 + 16 * 7);
  // AskChoice passes 14 and 11 whatever the display is; the 7 and 15 expected on monochrome come
  // from further down.
  EXPECT_EQ(CellColour(41, 14), 7);
  EXPECT_EQ(CellColour(42, 14), 15);
}

TEST_F(PromptDialogsTest, AnswersAndTheRememberedItem) {
  // Esc returns Ja because it is the highlighted item, the same number as a real yes. A caller has
  // to look at FieldExitCode before acting on the answer.
  PushKeys({kKeyEsc});
  EXPECT_EQ(AskChoice("Löschen?"_cp), ChoiceWindow::kYes);
  EXPECT_EQ(FieldExitCode, kExitEsc);

  // The hot letter chooses at once, without Enter, and as a small letter or a capital, as the J
  // further down shows.
  PushKeys({'n'});
  EXPECT_EQ(AskChoice("Löschen?"_cp), ChoiceWindow::kNo);
  EXPECT_EQ(FieldExitCode, kExitDone);

  PushKeys({kKeyEnter});  // starts on the "Nein" of last time
  EXPECT_EQ(AskChoice("Löschen?"_cp), ChoiceWindow::kNo);
  EXPECT_EQ(FieldExitCode, kExitDone);

  PushKeys({kKeyLeft, kKeyUp});
  EXPECT_EQ(AskChoice("Löschen?"_cp), ChoiceWindow::kYes);
  EXPECT_EQ(FieldExitCode, kExitUp);

  PushKeys({'J'});
  EXPECT_EQ(AskChoice("Löschen?"_cp), ChoiceWindow::kYes);
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(PromptDialogsTest, ChoicePausesAndCloses) {
  const std::string before = RowText(12);
  const auto start = clock->MonotonicMs();
  PushKeys({'j'});
  AskChoice("Löschen?"_cp);
  // The dialog sleeps 250 ms after the answer, so at least that much must have passed on the
  // fixture's clock.
  EXPECT_GE(clock->MonotonicMs() - start, 250);
  EXPECT_EQ(RowText(12), before);
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(PromptDialogsTest, ShadowFollowsTheSetting) {
  // ApplyShadow reaches the windows through the callback that CreatePromptDialogs registered with
  // AddDialogFollower.
  ApplyShadow(false);
  EXPECT_FALSE(InputBox.shadow);
  EXPECT_FALSE(ChoiceDialog.shadow);
  ApplyShadow(true);
  EXPECT_TRUE(InputBox.shadow);
  EXPECT_TRUE(ChoiceDialog.shadow);
}

}  // namespace
}  // namespace ui
