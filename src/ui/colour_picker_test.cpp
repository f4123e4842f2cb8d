/*
 * Runs the colour picker against a headless screen and checks both the values it hands back and
 * what it draws. Keys are queued with a pause before each, and the idle hook runs in those pauses,
 * so a test can inspect the screen while the dialog is still open. The cell positions are counted
 * from the picker's default corner, which SetUp restores.
 */
#include "ui/colour_picker.h"

#include <gtest/gtest.h>

#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

// The instance's corner is column 18, row 13.
constexpr int kC = 18, kR = 13;

class ColourPickerTest : public testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetColourPicker();
    // Fills the screen with a known character; finding 176 again later shows that the picker put
    // the background back.
    FillRect(1, 1, 80, 25, 176, 9, 1);
  }
  // Picks with the keys (each after a pause, so the hook sees every state).
  std::pair<int, int> Pick(int fg, int bg, std::initializer_list<int> codes) {
    for (int c : codes) {
      PushPause(10);
      PushKeys({c});
    }
    // PickColours changes its arguments in place, so it gets local copies, whose final values are
    // returned.
    std::uint8_t f = static_cast<std::uint8_t>(fg), b = static_cast<std::uint8_t>(bg);
    PickColours(f, b, "Hintergrund");
    return {f, b};
  }
  int ErrorTones() const {
    int n = 0;
    // The error tone is a sequence in which 600 comes once, so counting that first value counts
    // the tones and not their parts.
    for (auto& t : tones) n += t.first == 600;
    return n;
  }
};

TEST_F(ColourPickerTest, KeysChangeTheValuesAndEndTheirWay) {
  struct Case {
    const char* what;
    int fg, bg;
    // In the first case Right makes the foreground 5 and Left makes the background 1, yet Esc must
    // return 4 and 2. In the case with H, Left takes the background from 0 to 15, Down reaches the
    // last item and Enter keeps it.
    std::vector<int> keys;
    // The expected values are given for cancelled runs too, where they equal the starting ones.
    int wantFg, wantBg;
  } cases[] = {
      {"Esc after changing both gives back the old values", 4, 2, {kKeyRight, kKeyDown, kKeyLeft, kKeyEsc}, 4, 2},
      {"a right click cancels too", 4, 2, {kKeyRight, kMouseCancel}, 4, 2},
      {"Right on 15 gives 0, Enter three times keeps", 15, 1, {kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter}, 0, 1},
      {"Left on 0 gives 15", 0, 1, {kKeyLeft, kKeyEnter, kKeyEnter, kKeyEnter}, 15, 1},
      {"H selects the background", 7, 0, {'h', kKeyLeft, kKeyDown, kKeyEnter}, 7, 15},
      {"Up from the first item goes to the last", 7, 0, {kKeyRight, kKeyUp, kKeyEnter}, 8, 0},
      {"E ends and keeps", 7, 0, {kKeyRight, 'E'}, 8, 0},
      {"values above 15 start at 7 and 0", 200, 99, {'e'}, 7, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> keys = c.keys;
    for (int k : keys) {
      PushPause(10);
      PushKeys({k});
    }
    std::uint8_t f = static_cast<std::uint8_t>(c.fg), b = static_cast<std::uint8_t>(c.bg);
    PickColours(f, b, "Hintergrund");
    EXPECT_EQ(f, c.wantFg) << c.what;
    EXPECT_EQ(b, c.wantBg) << c.what;
    // The picker opens two windows; a missing close would show up here.
    EXPECT_EQ(OpenWindowCount(), 0) << c.what;
    EXPECT_EQ(CellChar(kC + 40, kR + 3), 176) << c.what;  // the sample box is gone
  }
}

TEST_F(ColourPickerTest, ErrorToneForOtherKeysAndSidewaysOnTheLastItem) {
  // The unknown x sounds the first tone. Up then wraps to the last item, which has no value to
  // change, so Left sounds the second.
  Pick(7, 0, {'x', kKeyUp, kKeyLeft, kKeyEsc});
  EXPECT_EQ(ErrorTones(), 2);
}

TEST_F(ColourPickerTest, PalettesMarkersAndSampleBox) {
  int checked = 0;
  // The expectations sit inside the hook because the window is gone once Pick returns.
  g_keyReader.IdleHook = [&] {
    ++checked;
    // Frame style 4 with the centred title.
    EXPECT_EQ(CellsText(kC, kR, 1), "╒");
    EXPECT_EQ(CellsText(kC + 30, kR + 8, 1), "╛");
    EXPECT_NE(CellsText(kC, kR, 31).find("◄Hintergrund►"), std::string::npos);
    // Items; the first is highlighted (15 on 3 inverted), the others show
    // their hot letter.
    EXPECT_EQ(CellsText(kC + 1, kR + 2, 11), "Vordergrund");
    // A cell colour is foreground + 16 * background, so the highlighted item is 3 on 15.
    EXPECT_EQ(CellColour(kC + 1, kR + 2), 3 + 16 * 15);
    EXPECT_EQ(CellsText(kC + 1, kR + 4, 11), "Hintergrund");
    // 4 is the default hot letter colour; the next cell shows the normal text colour, 15 on 3.
    EXPECT_EQ(CellColour(kC + 1, kR + 4), 4 + 16 * 3);
    EXPECT_EQ(CellColour(kC + 2, kR + 4), 15 + 16 * 3);
    EXPECT_EQ(CellsText(kC + 1, kR + 6, 21), "Ende & Farben sichern");
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(CellChar(kC + 13 + i, kR + 2), 254);
      // The foreground blocks vary in their own colour, whereas the background blocks below vary
      // in the colour behind them.
      EXPECT_EQ(CellColour(kC + 13 + i, kR + 2), i + 16 * 3) << i;
      EXPECT_EQ(CellChar(kC + 13 + i, kR + 4), 254);
      EXPECT_EQ(CellColour(kC + 13 + i, kR + 4), (i == 8 ? 7 : 15) + 16 * i) << i;
    }
    // Markers above the current values 12 and 5.
    EXPECT_EQ(CellsText(kC + 13, kR + 1, 16), "            ↓   ");
    EXPECT_EQ(CellsText(kC + 13, kR + 3, 16), "     ↓          ");
    // The sample box in the chosen colours.
    EXPECT_EQ(CellsText(kC + 34, kR + 2, 19), "╒═════════════════╕");
    EXPECT_EQ(CellsText(kC + 34, kR + 3, 19), "│ Vordergrund: 12 │");
    EXPECT_EQ(CellsText(kC + 34, kR + 4, 19), "│ Hintergrund: 05 │");
    EXPECT_EQ(CellsText(kC + 34, kR + 5, 19), "╘═════════════════╛");
    // Background row of the sample, all 19 cells in the chosen pair 12 on 5.
    for (int col = kC + 34; col < kC + 53; ++col) EXPECT_EQ(CellColour(col, kR + 4), 12 + 16 * 5);
  };
  Pick(12, 5, {kKeyEsc});
  // Without this count the test would pass even if the hook had not run and nothing had been
  // checked.
  EXPECT_EQ(checked, 1);
}

TEST_F(ColourPickerTest, MarkerAndSampleFollowEveryChange) {
  std::vector<std::string> seen;
  // Joins the 16 marker cells and the 19 cells of the sample's foreground line, so one string
  // shows whether both agree.
  g_keyReader.IdleHook = [&] { seen.push_back(CellsText(kC + 13, kR + 1, 16) + CellsText(kC + 34, kR + 3, 19)); };
  Pick(0, 0, {kKeyRight, kKeyRight, kKeyEsc});
  // One state per pause: before the first Right, before the second and before Esc.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "↓               │ Vordergrund: 00 │");
  EXPECT_EQ(seen[1], " ↓              │ Vordergrund: 01 │");
  EXPECT_EQ(seen[2], "  ↓             │ Vordergrund: 02 │");
}

}  // namespace
}  // namespace ui
