/*
 * Drives the character table with scripted keys on a headless screen and checks the chosen code,
 * the block shown, the cells drawn and the error tones. Pick runs a call to its end, whereas
 * OpenUntilKeysRunOut lets the missing key break it off, so the window is still there to be read.
 * The table's state is global, so it is reset before each test.
 */
#include "ui/char_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

class CharTableTest : public testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    // A table broken off by OpenUntilKeysRunOut stays marked busy, and without this reset the next
    // PickChar would return at once.
    ResetCharTable();
  }

  // The table on ch with the keys; the chosen code.
  int Pick(int ch, const std::vector<int>& script) {
    for (int k : script) PushKeys({k});
    std::uint8_t code = static_cast<std::uint8_t>(ch);
    PickChar(code);
    return code;
  }

  // The table left open when the keys run out.
  void OpenUntilKeysRunOut(int ch, const std::vector<int>& script) {
    try {
      Pick(ch, script);
      ADD_FAILURE() << "the table closed";
    } catch (const testing::HaltCalled&) {
    }
  }

  // The character shown at place i (1-64) of the table.
  static std::uint8_t Shown(int i) {
    // Repeats the layout of the table from its default corner, column 56 and row 4: place 9 is at
    // column 58, row 8, and place 64 at column 72, row 20.
    return CellChar(56 + 2 * ((i - 1) % 8) + 2, 4 + 2 * ((i + 7) / 8));
  }
};

TEST_F(CharTableTest, OpensOnTheBlockOfTheCode) {
  OpenUntilKeysRunOut(200, {});
  EXPECT_EQ(g_charTable.firstCode, 192);
  EXPECT_EQ(Shown(1), 192);
  EXPECT_EQ(Shown(64), 255);
  EXPECT_EQ(CellsText(56, 4, 19), "╔══ ASCII # 200 ══╗");
  EXPECT_EQ(CellsText(56, 22, 19), "╚═════════════════╝");
  // The marker around the current character (place 9: code 200).
  EXPECT_EQ(CellsText(57, 8, 3), "►╚◄");
  // The current character has swapped colours. Column 60 holds the next one, code 201, in the
  // normal colours; column 59 between them is the right marker.
  EXPECT_EQ(CellColour(58, 8), Colour(0, 7));
  EXPECT_EQ(CellColour(60, 8), Colour(OkBox.fg, OkBox.bg));
}

TEST_F(CharTableTest, EscLeavesTheCharacterAndTheShownBlock) {
  // Block 8 shows codes 8-71, so 200 forces a jump to block 192. Esc must undo both that jump and
  // the two moves. In the second call 65 is already visible, so block 8 simply stays.
  g_charTable.firstCode = 8;
  EXPECT_EQ(Pick(200, {kKeyRight, kKeyDown, kKeyEsc}), 200);
  EXPECT_EQ(g_charTable.firstCode, 8);
  EXPECT_EQ(Pick(65, {kMouseCancel}), 65);
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_FALSE(g_charTable.busy);
}

TEST_F(CharTableTest, KeysMoveTheCode) {
  struct Case {
    const char* name;
    int start;
    std::vector<int> keys;
    int chosen;
    int firstCode;
    int tones;  // error tones sounded
  };
  // The expected first code includes the block chosen on opening: start 130 opens block 128, and
  // page up leads to block 64 and code 66. Start 64 opens block 64, and moving up to 56 scrolls it
  // by one row to 56.
  const Case cases[] = {
      {"right and left", 10, {kKeyRight, kKeyRight, kKeyLeft}, 11, 0, 0},
      {"down and up by eight", 10, {kKeyDown, kKeyDown, kKeyUp}, 18, 0, 0},
      {"left at 0", 0, {kKeyLeft}, 0, 0, 1},
      {"right at 255", 255, {kKeyRight}, 255, 192, 1},
      {"up below 8", 5, {kKeyUp}, 5, 0, 1},
      {"down above 246", 247, {kKeyDown}, 247, 192, 1},
      {"down at 246", 246, {kKeyDown}, 254, 192, 0},
      {"end", 100, {kKeyEnd}, 255, 192, 0},
      {"home", 100, {kKeyHome}, 0, 0, 0},
      {"page down", 10, {kKeyPgDn}, 74, 64, 0},
      {"page down at the last block", 200, {kKeyPgDn}, 200, 192, 1},
      {"page up", 130, {kKeyPgUp}, 66, 64, 0},
      {"page up at the first block", 3, {kKeyPgUp}, 3, 0, 1},
      {"scrolls by a row when leaving the block", 63, {kKeyRight}, 64, 8, 0},
      {"scrolls back by a row", 64, {kKeyUp}, 56, 56, 0},
      {"mouse moves", 10, {kMouseRight, kMouseDown}, 19, 0, 0},
      {"other keys sound the tone", 10, {'a', kKeyF1}, 10, 0, 2},
      {"left click accepts", 10, {kKeyRight, kMouseClick}, 11, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The block shown outlasts a call, so without the reset a case would start from the one before
    // it.
    ResetCharTable();
    tones.clear();
    std::vector<int> keys = c.keys;
    // Each case needs a key that closes the table. A click does so itself; the others get Enter.
    // The key list must not be empty, since back() needs an element.
    if (keys.back() != kMouseClick) keys.push_back(kKeyEnter);
    EXPECT_EQ(Pick(c.start, keys), c.chosen);
    EXPECT_EQ(g_charTable.firstCode, c.firstCode);
    // ErrorTone plays three tones and silences the speaker.
    EXPECT_EQ(static_cast<int>(tones.size()), 4 * c.tones);
  }
}

TEST_F(CharTableTest, ReopensWhereItWas) {
  EXPECT_EQ(Pick(100, {kKeyEnter}), 100);
  EXPECT_EQ(g_charTable.firstCode, 64);
  OpenUntilKeysRunOut(70, {});
  EXPECT_EQ(Shown(1), 64);
}

TEST_F(CharTableTest, SecondCallWhileOpenReturnsAtOnce) {
  // Set by hand to stand for an open table. With no keys queued, an attempt to read one would end
  // in HaltCalled and fail the test.
  g_charTable.busy = true;
  EXPECT_EQ(Pick(42, {}), 42);  // no key read, no window
  EXPECT_EQ(OpenWindowCount(), 0);
}

}  // namespace
}  // namespace ui
