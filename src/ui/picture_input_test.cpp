/*
 * Plays scripted keys into PictureInput on an in-memory screen and checks the returned value, the
 * cells drawn, the cursor, FieldExitCode and the tones for refused keys. The field starts at the
 * cursor, so tests that run several fields mostly put the cursor back first. Keys are queued
 * before the call, and a script has to finish with a key that ends the field. A picture of nothing
 * but X goes to the memo editor, so tests of single X positions mix in another picture character.
 */
#include "ui/picture_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen_grid.h"
#include "ui/entry_fields.h"
#include "ui/key_codes.h"
#include "ui/memo_editor.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

constexpr int kFieldCol = 10;
constexpr int kFieldRow = 5;

class PictureInputTest : public testing::HeadlessScreen {
 protected:
  // Field and memo settings are globals that would carry over from the previous test. The cell the
  // cursor is put on becomes position 1 of the field.
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetFieldState();
    ResetMemo();
    MoveCursor(kFieldCol, kFieldRow);
  }

  // Runs the field on the scripted keys; the keys must end it.
  std::string Run(std::string_view picture, std::string value, std::initializer_list<int> codes) {
    PushKeys(codes);
    PictureInput(picture, value);
    return value;
  }

  // The column of field position p (1-based).
  static int Column(int p) { return kFieldCol + p - 1; }
  int Tones() const { return static_cast<int>(tones.size()) + bells; }
  static std::string Field(int width) { return CellsText(kFieldCol, kFieldRow, width); }
  // Field position of the cursor when the last key was read.
  static int CursorPosition() { return platform::g_screen.cursorCol - kFieldCol + 1; }
};

// After two digits the cursor stands on position 3; Backspace takes the 2 away and moves it to 2.
// Unfilled positions are drawn as underscores but are not part of the value.
TEST_F(PictureInputTest, DigitsAndBackspaceAtTheEnd) {
  EXPECT_EQ(Run("999", "", {'1', '2', kKeyBackspace, kKeyEnter}), "1");
  EXPECT_EQ(CursorPosition(), 2);
  EXPECT_EQ(Field(3), "1__");
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(PictureInputTest, RefusedKeySoundsAndChangesNothing) {
  EXPECT_EQ(Run("NNNNNNNN", "", {'A', '.', 'b', '7', kKeyEnter}), "Ab7");
  EXPECT_GT(Tones(), 0);
  const int afterRefused = Tones();
  // Space, Enter and Esc are refused silently.
  EXPECT_EQ(Run("NNNNNNNN", "", {' ', kKeyEnter}), "");
  EXPECT_EQ(Tones(), afterRefused);
}

TEST_F(PictureInputTest, PositionCharactersAcceptTheirKeys) {
  struct Case {
    const char* picture;
    int key;
    bool accepted;
  };
  const Case cases[] = {
      {"9", '5', true},  {"9", 'a', false}, {"9", '+', false}, {"Z", '+', true},
      {"Z", '-', true},  {"Z", '3', true},  {"Z", 'x', false}, {"A", 'q', true},
      {"A", 'Q', true},  {"A", '1', false}, {"N", 'z', true},  {"N", '0', true},
      {"N", '-', false}, {"X9", '~', true}, {"X9", 31, false}, {"X9", kKeyF2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " key " + std::to_string(c.key));
    const int before = Tones();
    MoveCursor(kFieldCol, kFieldRow);
    std::string value = Run(c.picture, "", {c.key, kKeyEnter});
    EXPECT_EQ(!value.empty(), c.accepted);
    EXPECT_EQ(Tones() > before, !c.accepted);
  }
}

TEST_F(PictureInputTest, FreeTextPositionTakesGermanLetters) {
  PushText("äÖß");
  EXPECT_EQ(Run("XXX9", "", {kKeyEnter}), "\x84\x99\xE1");
}

TEST_F(PictureInputTest, ExtendedKeysWithALetterCodeAreNoText) {
  // Alt-P (153), Alt-Backspace (142) and Alt-Esc (129) share their codes
  // with Ö, Ä and ü; only the typed letters are text.
  for (int key : {153, 142, 129}) {
    SCOPED_TRACE(key);
    const int before = Tones();
    MoveCursor(kFieldCol, kFieldRow);
    EXPECT_EQ(Run("XXX9", "", {key, kKeyEnter}), "");
    EXPECT_GT(Tones(), before);
  }
}

TEST_F(PictureInputTest, DecimalPictureDrawsAndRealignsAtTheComma) {
  // The underscores and the comma exist on the screen alone: leaving an untouched field gives an
  // empty value.
  EXPECT_EQ(Run("9999,99", "", {kKeyEsc}), "");
  EXPECT_EQ(Field(7), "____,__");
  EXPECT_EQ(FieldExitCode, kExitEsc);

  MoveCursor(kFieldCol, kFieldRow);
  // The comma pushes the 12 against the right end of the four integer positions, which gives two
  // blanks in front, and the 5 goes into the first decimal place.
  EXPECT_EQ(Run("9999,99", "", {'1', '2', ',', '5', kKeyEnter}), "  12,5");
  EXPECT_EQ(Field(7), "  12,5_");
}

TEST_F(PictureInputTest, DecimalPictureRealignment) {
  struct Case {
    const char* picture;
    std::initializer_list<int> keys;
    const char* value;
  };
  // Traced for the last case: 003 loses its zeros, the comma shifts the 3 to position 4, and the
  // trailing comma is dropped from the value, leaving three blanks and a 3.
  const Case cases[] = {
      {"9999.99", {'1', '2', '.', '5', kKeyEnter}, "  12,5"},  // "." becomes ","
      {"9999,99", {',', '7', kKeyEnter}, "   0,7"},            // empty integer part is 0
      {"+999,99", {'4', '2', ',', '5', kKeyEnter}, "+ 42,5"},  // sign stays in front
      {"9999,99", {'0', '0', '3', ',', kKeyEnter}, "   3"},     // leading zeros go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    MoveCursor(kFieldCol, kFieldRow);
    PushKeys(c.keys);
    std::string value;
    PictureInput(c.picture, value);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(PictureInputTest, DecimalPictureRecognition) {
  EXPECT_TRUE(IsDecimalPicture("9999,99"));
  EXPECT_TRUE(IsDecimalPicture("+99.9"));
  EXPECT_TRUE(IsDecimalPicture("-9,9"));
  EXPECT_FALSE(IsDecimalPicture("999"));
  EXPECT_FALSE(IsDecimalPicture("99.99.99"));  // two separators
  EXPECT_FALSE(IsDecimalPicture("X99,99"));
  EXPECT_FALSE(IsDecimalPicture("99A,99"));
  EXPECT_FALSE(IsDecimalPicture("9,"));        // the separator must be inside
}

TEST_F(PictureInputTest, HomeAndEndOnAFileName) {
  Run("AXXXXXXXXXXX", "BLOCK.TMP", {kKeyEnd, kKeyEnter});
  EXPECT_EQ(CursorPosition(), 10);
  EXPECT_EQ(Field(12), "BLOCK.TMP___");
  MoveCursor(kFieldCol, kFieldRow);
  EXPECT_EQ(Run("AXXXXXXXXXXX", "BLOCK.TMP", {kKeyEnd, kKeyHome, kKeyEnter}), "BLOCK.TMP");
  EXPECT_EQ(CursorPosition(), 1);
}

TEST_F(PictureInputTest, BackspaceOnlyAtTheEndOfTheText) {
  struct Case {
    const char* picture;
    const char* value;
    std::initializer_list<int> keys;
    const char* result;
    int cursor;
  };
  // In the middle of the text Backspace leaves value and cursor alone. In the last case three
  // presses take out 4, 3 and 2; the full stop goes with them without a press of its own, so 12.34
  // becomes 1.
  const Case cases[] = {
      {"9999", "1234", {kKeyHome, kKeyBackspace, kKeyEnter}, "1234", 1},           // middle
      {"9999", "1234", {kKeyRight, kKeyBackspace, kKeyEnter}, "1234", 2},          // middle
      {"9999", "1234", {kKeyEnd, kKeyBackspace, kKeyEnter}, "123", 4},             // full field
      {"9999", "12", {kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyEnter}, "", 1},   // to the start
      {"99.99", "12.34", {kKeyEnd, kKeyBackspace, kKeyBackspace, kKeyBackspace, kKeyEnter}, "1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + c.value);
    MoveCursor(kFieldCol, kFieldRow);
    PushKeys(c.keys);
    std::string value = c.value;
    PictureInput(c.picture, value);
    EXPECT_EQ(value, c.result);
    EXPECT_EQ(CursorPosition(), c.cursor);
  }
}

// Esc reports its exit code but does not undo the typing; AskText puts the old value back itself.
// Down ends the field like Enter, and the mouse cancel code like Esc.
TEST_F(PictureInputTest, UpAndEscKeepWhatWasTyped) {
  EXPECT_EQ(Run("999", "", {'4', kKeyUp}), "4");
  EXPECT_EQ(FieldExitCode, kExitUp);
  MoveCursor(kFieldCol, kFieldRow);
  EXPECT_EQ(Run("999", "", {'4', '5', kKeyEsc}), "45");
  EXPECT_EQ(FieldExitCode, kExitEsc);
  MoveCursor(kFieldCol, kFieldRow);
  EXPECT_EQ(Run("999", "", {'4', kMouseCancel}), "4");
  EXPECT_EQ(FieldExitCode, kExitEsc);
  MoveCursor(kFieldCol, kFieldRow);
  EXPECT_EQ(Run("999", "", {'4', kKeyDown}), "4");
  EXPECT_EQ(FieldExitCode, kExitDone);
}

TEST_F(PictureInputTest, LiteralPositionsAreSkippedAndCopied) {
  EXPECT_EQ(Run("99.99.99", "", {'0', '1', '0', '2', '2', '4', kKeyEnter}), "01.02.24");
  EXPECT_EQ(Field(8), "01.02.24");
  MoveCursor(kFieldCol, kFieldRow);
  // Left steps over the literal, Right stops at the end of the text.
  Run("99.99.99", "", {'0', '1', '0', kKeyLeft, kKeyLeft, kKeyEnter});
  // 01.0 leaves the cursor at 5. The first Left goes to 4, the second over the full stop at 3 to
  // 2.
  EXPECT_EQ(CursorPosition(), 2);
  MoveCursor(kFieldCol, kFieldRow);
  Run("99.99.99", "01.0", {kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyEnter});
  EXPECT_EQ(CursorPosition(), 5);
}

TEST_F(PictureInputTest, SignPosition) {
  // The minus typed after the 1 replaces the sign at position 1 and uses up no digit position, so
  // the 2 still lands next to the 1.
  EXPECT_EQ(Run("+999", "", {'1', '-', '2', kKeyEnter}), "-12");
  EXPECT_EQ(Field(4), "-12_");
  MoveCursor(kFieldCol, kFieldRow);
  // Without a sign position "-" is typed like any key.
  EXPECT_EQ(Run("ZZZ", "", {'-', '3', kKeyEnter}), "-3");
}

TEST_F(PictureInputTest, DeleteToEndAndDeleteAll) {
  // Ctrl-T at position 2 removes 2345 and leaves the cursor there; Ctrl-Y, pressed at the end,
  // empties the field and sends the cursor to 1.
  EXPECT_EQ(Run("99999", "12345", {kKeyRight, 20 /* Ctrl-T */, kKeyEnter}), "1");
  EXPECT_EQ(CursorPosition(), 2);
  MoveCursor(kFieldCol, kFieldRow);
  EXPECT_EQ(Run("99999", "12345", {kKeyEnd, 25 /* Ctrl-Y */, kKeyEnter}), "");
  EXPECT_EQ(CursorPosition(), 1);
  EXPECT_EQ(Field(5), "_____");
}

// The words start at 1, 4 and 7. Ctrl-Left goes to the start of a word, Ctrl-Right to the place
// just behind one: 3 after one press and 9, the end of the text, after three.
TEST_F(PictureInputTest, WordMoves) {
  Run("AAAAAAAAAAA", "ab cd ef", {kKeyEnd, kKeyCtrlLeft, kKeyEnter});
  EXPECT_EQ(CursorPosition(), 7);
  MoveCursor(kFieldCol, kFieldRow);
  Run("AAAAAAAAAAA", "ab cd ef", {kKeyEnd, kKeyCtrlLeft, kKeyCtrlLeft, kKeyEnter});
  EXPECT_EQ(CursorPosition(), 4);
  MoveCursor(kFieldCol, kFieldRow);
  Run("AAAAAAAAAAA", "ab cd ef", {kKeyCtrlRight, kKeyEnter});
  EXPECT_EQ(CursorPosition(), 3);
  MoveCursor(kFieldCol, kFieldRow);
  Run("AAAAAAAAAAA", "ab cd ef", {kKeyCtrlRight, kKeyCtrlRight, kKeyCtrlRight, kKeyEnter});
  EXPECT_EQ(CursorPosition(), 9);
}

// The first three characters are edited and shown, and the 45 behind them rides along unseen. The
// fourth cell must stay blank, so nothing is drawn past the picture.
TEST_F(PictureInputTest, ValueLongerThanThePictureKeepsItsTail) {
  EXPECT_EQ(Run("999", "12345", {'9', kKeyEnter}), "92345");
  EXPECT_EQ(Field(4), "923 ");
}

TEST_F(PictureInputTest, FieldColours) {
  SetFieldColours(14, 1);
  Run("999", "7", {kKeyEnter});
  EXPECT_EQ(CellColour(kFieldCol, kFieldRow), 14 + 16 * 1);
  EXPECT_EQ(CellColour(kFieldCol + 2, kFieldRow), 14 + 16 * 1);
}

TEST_F(PictureInputTest, OnlyXIsAOneLineMemoThatKeepsTheMemoState) {
  SetMemoLine(1, "outer text");
  // The field borrows the global memo, so it is filled with settings unlike those the field needs:
  // Enter must still end the field although MemoEnterEnds is off here. Afterwards text, flags and
  // window must be as before.
  g_memo.content.MemoWordWrap = true;
  g_memo.content.MemoEnterEnds = false;
  MemoSetWindow(2, 3, 40, 10, 1, 2);
  PushKeys({kKeyEnd});
  PushText("!");
  EXPECT_EQ(Run("XXXXXXXX", "Hallo", {kKeyEnter}), "Hallo!");
  EXPECT_EQ(FieldExitCode, kExitDone);
  EXPECT_EQ(Field(9), "Hallo!   ");
  EXPECT_EQ(MemoLineText(1), "outer text");
  EXPECT_TRUE(g_memo.content.MemoWordWrap);
  EXPECT_FALSE(g_memo.content.MemoEnterEnds);
  EXPECT_EQ(g_memo.content.MemoWindow.left, 2);
  EXPECT_EQ(g_memo.content.MemoWindow.height, 8);
}

TEST_F(PictureInputTest, OneLineMemoCutsToItsWidthAndLeavesUpwards) {
  // Insert mode pushes text past the field width; the result is cut.
  g_memo.MemoOverwrite = false;
  g_memo.content.MemoUpDownLeaves = true;
  PushText("xy");
  // xy goes in front of abcd, and xyabcd is cut to the picture's four characters.
  EXPECT_EQ(Run("XXXX", "abcd", {kKeyUp}), "xyab");
  EXPECT_EQ(FieldExitCode, kExitUp);
}

}  // namespace
}  // namespace ui
