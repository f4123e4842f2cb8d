#include "forms/card_window.h"

#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "ui/entry_fields.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/memo_editor.h"
#include "ui/testing/headless_screen.h"

namespace forms {
namespace {

using namespace ui;  // key codes

constexpr int kCtrlY = 25;

class EditCardPartsTest : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetMemo();
    ResetFieldState();
    editor::ResetEditor();
    ResetCardWindow();
    card.Clear();
    BlankCard(card);
  }
  Card card;
};

TEST_F(EditCardPartsTest, TitleThenMarkInTurn) {
  PushText("Akte");
  PushKeys({kKeyEnter});
  PushText("*");
  PushKeys({kKeyEnter});
  EditCardParts(card, {kPartTitle, kPartMark});
  EXPECT_EQ(card.Title, "Akte");
  EXPECT_EQ(card.Mark, "*");
  EXPECT_EQ(FieldExitCode, kExitDone);
  EXPECT_EQ(CellsText(6, 5, 5), "Akte ");
  EXPECT_EQ(CellsText(6, 4, 1), "*");
  // Drawn black on light grey; the field colours are put back.
  EXPECT_EQ(CellColour(6, 5), 0 + 16 * 7);
  EXPECT_EQ(g_fields.FieldColours, (FieldColourPair{7, 0}));
}

TEST_F(EditCardPartsTest, EscInTheTitleEndsTheListWithExitCodeOne) {
  PushText("Akte");
  PushKeys({kKeyEsc, 'x'});
  EditCardParts(card, {kPartTitle, kPartMark});
  EXPECT_EQ(FieldExitCode, kExitEsc);
  EXPECT_EQ(card.Title, "Akte");  // the caller decides what Esc means
  EXPECT_EQ(card.Mark, "");       // the mark was not asked for
  EXPECT_FALSE(keys->Empty());    // 'x' is still unread
}

TEST_F(EditCardPartsTest, UpGoesBackToThePreviousPartButNotBeforeTheFirst) {
  PushText("Alt");
  PushKeys({kKeyUp});  // the title again
  PushKeys({kCtrlY});
  PushText("Neu");
  PushKeys({kKeyEnter});
  PushKeys({kKeyUp});  // from the mark back to the title
  PushKeys({kCtrlY});
  PushText("Neuer");
  PushKeys({kKeyEnter});
  PushText("*");
  PushKeys({kKeyEnter});
  EditCardParts(card, {kPartTitle, kPartMark});
  EXPECT_EQ(card.Title, "Neuer");
  EXPECT_EQ(card.Mark, "*");
  EXPECT_TRUE(keys->Empty());
}

TEST_F(EditCardPartsTest, LeavingTheEditorWithEscGoesOnToTheNextPart) {
  card.Lines[1] = "kurz";
  card.Lines[20] = "weiter unten";
  PushText("Ha");  // overwrite mode
  PushKeys({kKeyEsc});
  PushText("Titel");
  PushKeys({kKeyEnter});
  EditCardParts(card, {kPartContent, kPartTitle});
  EXPECT_EQ(card.Title, "Titel");
  EXPECT_EQ(FieldExitCode, kExitDone);
  EXPECT_EQ(card.Lines[1].substr(0, 5), "Harz ");
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(card.Lines[static_cast<std::size_t>(i)].size(), 68u) << i;
  EXPECT_EQ(card.Lines[20].substr(0, 12), "weiter unten");
}

}  // namespace
}  // namespace forms
