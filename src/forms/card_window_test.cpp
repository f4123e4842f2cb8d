#include "forms/card_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cards/card_state.h"
#include "editor/editor_state.h"
#include "forms/form_template.h"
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

// ------------------------------------------------------------ the form

constexpr std::uint8_t kWindowColour = 0 + 16 * 3, kFieldColour = 0 + 16 * 7;

// Template rows as typed; the fields are found from them.
void MakeTemplate(std::initializer_list<std::pair<int, std::string>> rows) {
  ClearTemplate();
  for (const auto& [r, text] : rows) {
    TemplateRow& row = g_formTemplate.FormText[static_cast<std::size_t>(r - 1)];
    std::memcpy(row.text.data(), text.data(), std::min<std::size_t>(text.size(), kTemplateColumns));
  }
  ParseFormFields();
}

class FormCardWindowTest : public EditCardPartsTest {
 protected:
  void SetUp() override {
    EditCardPartsTest::SetUp();
    ResetCardState();
    TemplateName = "KUNDE";
    FormInUse = true;
    // Fields (9, 1, 10) and (6, 3, 5).
    MakeTemplate({{1, "Name:   &&&&&&&&&&  Ende"}, {3, "Ort: &&&&&"}});
  }
  void TearDown() override {
    ResetCardState();
    ClearTemplate();
    EditCardPartsTest::TearDown();
  }
  // The screen rows of the content, read while the keys are being typed.
  std::string seen;
  void SeeCells(int col, int row, int count) {
    keys->PushAction([this, col, row, count] { seen = CellsText(col, row, count); });
  }
};

TEST_F(FormCardWindowTest, MaskAndFieldValuesCellByCell) {
  card.Title = "Meier";
  card.Lines[1] = "xxxxxxxxHans Meier    verdeckt";  // text outside the fields is not shown
  card.Lines[3] = "ab";                              // shorter than the field's start
  card.Lines[16] = "nicht im Formular";
  OpenCardWindow(card);
  EXPECT_EQ(CellsText(4, 7, 32), "│ Name:   Hans Meier  Ende      ");
  EXPECT_EQ(CellsText(6, 8, 68), std::string(68, ' '));
  EXPECT_EQ(CellsText(6, 9, 12), "Ort:        ");
  for (int col = 6; col <= 73; ++col) {
    const bool field = (col >= 14 && col <= 23);
    EXPECT_EQ(CellColour(col, 7), field ? kFieldColour : kWindowColour) << col;
    EXPECT_EQ(CellColour(col, 9), (col >= 11 && col <= 15) ? kFieldColour : kWindowColour) << col;
  }
  EXPECT_EQ(CellColour(6, 21), kWindowColour);
  EXPECT_EQ(CellsText(6, 5, 6), "Meier ");
  CloseCardWindow();
}

TEST_F(FormCardWindowTest, TemplateWithoutFieldsShowsTheCardsOwnLinesOnLightGrey) {
  MakeTemplate({{1, "nur Text, kein Feld"}});
  card.Lines[1] = "eigene Zeile";
  card.Lines[15] = "letzte";
  ShowCardParts(card, {kPartContent});
  EXPECT_EQ(CellsText(6, 7, 14), "eigene Zeile  ");
  EXPECT_EQ(CellsText(6, 21, 6), "letzte");
  EXPECT_EQ(CellColour(6, 7), kFieldColour);
  EXPECT_EQ(CellColour(73, 21), kFieldColour);
}

TEST_F(FormCardWindowTest, FieldLoopUpStaysOnTheFirstFieldDownOnTheLastEnds) {
  OpenCardWindow(card);
  SeeCells(31, 6, 18);
  PushText("Hans");
  PushKeys({kKeyUp});  // the first field again
  PushText("K");       // overwrite mode: "Kans"
  PushKeys({kKeyEnter});
  PushText("Bonn");
  PushKeys({kKeyDown});  // the last field: the content part ends
  PushText("Titel");
  PushKeys({kKeyEnter});
  EditCardParts(card, {kPartContent, kPartTitle});
  EXPECT_EQ(seen, "─ Formulareditor ─");
  EXPECT_TRUE(keys->Empty());
  // Values padded to their fields; the rest of the lines as they were.
  EXPECT_EQ(card.Lines[1], std::string(8, ' ') + "Kans      " + std::string(50, ' '));
  EXPECT_EQ(card.Lines[3], std::string(5, ' ') + "Bonn " + std::string(58, ' '));
  EXPECT_EQ(card.Title, "Titel");
  // The separator is whole again.
  EXPECT_EQ(CellsText(32, 6, 16), std::string(16 * 3, ' ').replace(0, 48, "────────────────"));
  EXPECT_EQ(CellsText(14, 7, 11), "Kans       ");
  EXPECT_EQ(CellColour(14, 7), kFieldColour);
  CloseCardWindow();
}

TEST_F(FormCardWindowTest, EscEndsTheFieldsButNotThePartList) {
  card.Lines[3] = "     alt  ";
  PushText("Neu");
  PushKeys({kKeyEsc});  // the second field is not asked for
  PushText("Titel");
  PushKeys({kKeyEnter});
  EditCardParts(card, {kPartContent, kPartTitle});
  EXPECT_EQ(card.Lines[1].substr(8, 10), "Neu       ");
  EXPECT_EQ(card.Lines[3].substr(5, 5), "alt  ");
  EXPECT_EQ(card.Title, "Titel");
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(FormCardWindowTest, AValueCannotOutgrowItsField) {
  card.Lines[1] = std::string(18, '.') + "X";  // the column after the field
  PushText("ABCDEFGHIJKLM");
  PushKeys({kKeyEnter, kKeyEnter});
  EditCardParts(card, {kPartContent});
  EXPECT_EQ(card.Lines[1].size(), 68u);
  EXPECT_EQ(card.Lines[1].substr(8, 11), "ABCDEFGHIMX");
}

}  // namespace
}  // namespace forms
