/*
 * Tests the number and text fields and the colour pair they use, with queued keys and a headless
 * screen. The fields start at the cursor, which SetUp puts at column 20, row 8, so the expected
 * cells are read from there. SetUp also resets the field state, which is global and would
 * otherwise carry colours from one test to the next.
 */
#include "ui/entry_fields.h"

#include <gtest/gtest.h>

#include "ui/key_codes.h"
#include "ui/memo_editor.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

class EntryFieldsTest : public testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetFieldState();
    ResetMemo();
    MoveCursor(20, 8);
  }
};

TEST_F(EntryFieldsTest, NumberFieldShowsTheNumberRightAligned) {
  std::uint16_t number = 27;
  PushKeys({kKeyEnter});
  NumberField(number, 3);
  // Enter alone must give back the same number, although the edited text began with a padding
  // blank.
  EXPECT_EQ(number, 27);
  EXPECT_EQ(CellsText(20, 8, 3), " 27");
}

TEST_F(EntryFieldsTest, NumberFieldTypedAndRedrawn) {
  std::uint16_t number = 0;
  PushKeys({'5', kKeyEnter});
  NumberField(number, 3);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(CellsText(20, 8, 3), "  5");

  // The next field opens at the cursor, so it is put back first.
  MoveCursor(20, 8);
  number = 0;
  PushKeys({kKeyEnter});
  NumberField(number, 4);
  EXPECT_EQ(number, 0);
  // The field began empty and was left empty; that reads as 0 and is drawn right-aligned.
  EXPECT_EQ(CellsText(20, 8, 4), "   0");

  MoveCursor(20, 8);
  number = 1234;
  // Backspace at the end removes the 4, and the 9 takes its place.
  PushKeys({kKeyEnd, kKeyBackspace, '9', kKeyEnter});
  NumberField(number, 4);
  EXPECT_EQ(number, 1239);
}

TEST_F(EntryFieldsTest, NumberFieldInFieldColours) {
  SetFieldColours(0, 7);
  std::uint16_t number = 3;
  PushKeys({kKeyEnter});
  NumberField(number, 2);
  // Column 20 holds the padding blank and column 21 the digit; both must have the field colours.
  EXPECT_EQ(CellColour(20, 8), 0 + 16 * 7);
  EXPECT_EQ(CellColour(21, 8), 0 + 16 * 7);
}

TEST_F(EntryFieldsTest, NumberFieldOfFiveDigitsOnlyWarns) {
  // Gives the row colours that differ from the field colours, so the check below can tell which
  // ones the warning used.
  WriteAt(1, 8, 14, 1, std::string(80, ' '));
  std::uint16_t number = 0;
  NumberField(number, 5);  // no keys: nothing is edited
  EXPECT_EQ(RowTrimmed(8), std::string(19, ' ') + "ACHTUNG: Word-Wert zu Groß");
  EXPECT_EQ(CellColour(20, 8), 14 + 16 * 1);  // the colours already there

  MoveCursor(20, 8);
  number = 12;
  NumberField(number, 6);
  // The warning leaves the number alone; a value other than 0 selects the second spelling.
  EXPECT_EQ(number, 12);
  EXPECT_EQ(RowTrimmed(8), std::string(19, ' ') + "ACHTUNG: Word-Wert zu groß");
}

TEST_F(EntryFieldsTest, FieldColoursSetAndRestored) {
  EXPECT_EQ(g_fields.FieldColours, (FieldColourPair{7, 0}));
  SetFieldColours(15, 1);
  EXPECT_EQ(g_fields.FieldColours, (FieldColourPair{15, 1}));
  SetFieldColours(14, 4);
  RestoreFieldColours();
  // The second SetFieldColours replaced the remembered 7 on 0 with 15 on 1, so that pair comes
  // back.
  EXPECT_EQ(g_fields.FieldColours, (FieldColourPair{15, 1}));
}

TEST_F(EntryFieldsTest, MonochromeFieldsAreBlackOnLightGrey) {
  display->displayType = 0;
  SetFieldColours(15, 1);
  EXPECT_EQ(g_fields.FieldColours, (FieldColourPair{0, 7}));
  RestoreFieldColours();
  // Restoring copies the remembered pair as it is, without the monochrome rule.
  EXPECT_EQ(g_fields.FieldColours, (FieldColourPair{7, 0}));
}

TEST_F(EntryFieldsTest, TextFieldIsFreeText) {
  std::string text = "Karte";
  // Moves behind the existing text, so that the typed characters are appended to it.
  PushKeys({kKeyEnd});
  PushText(" 1.");
  PushKeys({kKeyEnter});
  TextField(text, 12);
  EXPECT_EQ(text, "Karte 1.");
  EXPECT_EQ(CellsText(20, 8, 12), "Karte 1.    ");
}

}  // namespace
}  // namespace ui
