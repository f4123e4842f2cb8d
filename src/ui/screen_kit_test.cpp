/*
 * Draws through the ui functions and reads the global grid back. SetUp gives every ScreenKitTest
 * case a fresh state, so open windows, slots and cursor do not carry over. CellsText, RowText and
 * RowTrimmed return UTF-8, ReadScreenText code page 437 bytes, hence the _cp on some expected
 * texts. A fatal error arrives as a thrown HaltCalled. The last case checks the text helpers and
 * needs no screen.
 */
#include "platform/halt.h"
#include "ui/screen_kit.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "ui/testing/headless_screen.h"
#include "ui/text_helpers.h"

namespace ui {
namespace {

class ScreenKitTest : public testing::HeadlessScreen {};

TEST_F(ScreenKitTest, WritingCutsAtTheEdgeAndKeepsTheCursor) {
  MoveCursor(3, 4);
  WriteAt(78, 2, 14, 1, "abcdef");
  EXPECT_EQ(CellsText(77, 2, 4), " abc");
  EXPECT_EQ(CellColour(80, 2), 14 + 16 * 1);
  EXPECT_EQ(RowTrimmed(3), "");  // no wrap
  WriteCharsAt(79, 2, "XY");
  EXPECT_EQ(CellsText(79, 2, 2), "XY");
  EXPECT_EQ(CellColour(79, 2), 14 + 16);  // colours kept
  WriteAttrAt(1, 5, 0x4F, "Löschen"_cp);
  EXPECT_EQ(RowTrimmed(5), "Löschen");
  EXPECT_EQ(ReadScreenText(1, 5, 20), "Löschen"_cp);
  EXPECT_EQ(ReadAttrAt(2, 5), 0x4F);
  int col, row;
  CursorShape shape;
  GetCursor(col, row, shape);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 4);
  WriteCentred(1, 80, 7, 7, 0, "Mitte");
  // Five characters leave 75 of 80 columns free; 75 / 2 gives 37 blanks on the left, so the text
  // starts in column 38.
  EXPECT_EQ(ReadScreenText(38, 7, 5), "Mitte");
}

TEST_F(ScreenKitTest, FrameStyles) {
  struct Style {
    int style;
    const char* top;
    const char* side;
    const char* bottom;
  } styles[] = {
      {0, "   ", " ", "   "}, {1, "┌─┐", "│", "└─┘"}, {2, "╔═╗", "║", "╚═╝"},
      {3, "╓─╖", "║", "╙─╜"}, {4, "╒═╕", "│", "╘═╛"}, {219, "███", "█", "███"},
      {'*', "***", "*", "***"},
  };
  for (const Style& s : styles) {
    // Dots under the frame show whether its inside was touched, and wipe the border of the style
    // before.
    FillRect(1, 1, 80, 25, '.', 7, 0);
    DrawFrame(10, 3, 12, 5, 15, 1, s.style);
    EXPECT_EQ(CellsText(10, 3, 3), s.top) << s.style;
    EXPECT_EQ(CellsText(10, 4, 1), s.side) << s.style;
    EXPECT_EQ(CellsText(12, 4, 1), s.side) << s.style;
    EXPECT_EQ(CellsText(11, 4, 1), ".") << "inside untouched, style " << s.style;
    EXPECT_EQ(CellsText(10, 5, 3), s.bottom) << s.style;
  }
}

TEST_F(ScreenKitTest, TitlesOnTheTopLine) {
  struct T {
    const char* title;
    int col;  // where the title text starts
    const char* shown;
  } titles[] = {
      {"Titel", 11, "Titel"},
      {"M/Mitte", 10 + 1 + (19 - 5) / 2, "Mitte"},
      {"m/Mitte", 10 + 1 + (19 - 5) / 2, "Mitte"},
      {"R/Rechts", 30 - 1 - 6, "Rechts"},
      {"r/Rechts", 30 - 1 - 6, "Rechts"},
  };
  // The frame has 19 columns between its corners in 10 and 30. Mitte starts in 11 + (19 - 5) / 2 =
  // 18; Rechts fills 23-28, which leaves column 29 between it and the corner.
  for (const T& t : titles) {
    OpenWindow(10, 5, 30, 10, 15, 1, 1, t.title, true, false);
    EXPECT_EQ(ReadScreenText(t.col, 5, static_cast<int>(std::string_view(t.shown).size())), t.shown)
        << t.title << ": " << RowText(5);
    EXPECT_EQ(RowText(5).find("/"), std::string::npos) << t.title;
    CloseWindow();
  }
}

TEST_F(ScreenKitTest, WindowsStackAndRestoreEverything) {
  FillRect(1, 1, 80, 25, 176, 9, 1);
  MoveCursor(5, 6);
  CursorBlock();
  const ScreenBuffer before = SaveRect(1, 1, 80, 25);

  OpenWindow(10, 5, 40, 12, 15, 3, 2, "Eins", true, true);
  // The text window is the frame less its border, here columns 11-39 and rows 6-11, so its cell 1,
  // 1 is screen cell 11, 6.
  EXPECT_EQ(CurrentTextWindow().x1, 11);
  EXPECT_EQ(CurrentTextWindow().y2, 11);
  CursorOff();
  MoveCursor(20, 8);
  WriteInWindow(1, 1, 15, 3, "innen");
  EXPECT_EQ(ReadScreenText(11, 6, 5), "innen");
  OpenWindow(20, 8, 60, 20, 0, 7, 1, "", true, true);
  EXPECT_EQ(OpenWindowCount(), 2);
  WriteInWindow(45, 1, 0, 7, "abc");  // cut at the text window's right edge
  // The inner text window spans columns 21-59. Its column 45 would be screen column 65, so nothing
  // of abc is drawn and 59 stays blank beside the border.
  EXPECT_EQ(CellsText(59, 9, 2), " │");
  // ... and at its left and top edges: the frame stays whole.
  WriteInWindow(-1, 1, 0, 7, "xyz");
  // Column -1 is screen column 19: x and y fall on 19 and 20, outside the text window, and z lands
  // in 21.
  EXPECT_EQ(CellsText(20, 9, 3), "│z ");
  WriteCharsInWindow(1, 0, "oben");
  WriteCharsInWindow(0, 2, "links");
  EXPECT_EQ(CellsText(20, 8, 5), "┌────");
  EXPECT_EQ(CellsText(20, 10, 5), "│inks");
  CloseWindow();
  EXPECT_EQ(CurrentTextWindow().x1, 11);
  EXPECT_EQ(ReadScreenText(11, 6, 5), "innen");
  CloseWindow();

  EXPECT_EQ(SaveRect(1, 1, 80, 25), before);
  int col, row;
  CursorShape shape;
  // The cursor was hidden and moved while the first window was open; closing must bring back the
  // state saved before it opened.
  GetCursor(col, row, shape);
  EXPECT_EQ(col, 5);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(shape, CursorShape::Block);
  EXPECT_EQ(CurrentTextWindow().x2, 80);
  CloseWindow();  // nothing open: no effect
  EXPECT_EQ(SaveRect(1, 1, 80, 25), before);
}

TEST_F(ScreenKitTest, ShadowKeepsCharactersAndForegroundOnBlack) {
  FillRect(1, 1, 80, 25, 'x', 14, 1);
  OpenWindow(10, 5, 20, 8, 15, 3, 1, "", true, true);
  // Right: two columns from the second row to one below the frame.
  for (int r = 6; r <= 9; ++r)
    for (int c = 21; c <= 22; ++c) {
      // The cells were 14 on 1, byte 30. The shadow keeps character and foreground and sets the
      // background to 0, which leaves byte 14.
      EXPECT_EQ(CellChar(c, r), 'x');
      EXPECT_EQ(CellColour(c, r), 14) << c << "," << r;
    }
  // Below: from two columns in to the frame's right edge.
  for (int c = 12; c <= 20; ++c) EXPECT_EQ(CellColour(c, 9), 14) << c;
  EXPECT_EQ(CellColour(11, 9), 14 + 16);  // first two columns stay lit
  EXPECT_EQ(CellColour(21, 5), 14 + 16);  // the top row has no shadow
  EXPECT_EQ(CellColour(23, 6), 14 + 16);
  CloseWindow();
  EXPECT_EQ(CellColour(21, 6), 14 + 16);
  // A shadow at the screen edge is cut, not wrapped.
  OpenWindow(70, 20, 80, 25, 15, 3, 1, "", true, true);
  EXPECT_EQ(CellColour(1, 21), 14 + 16);
  CloseWindow();
}

TEST_F(ScreenKitTest, OpenWithoutClearRecoloursOrKeepsTheInside) {
  FillRect(1, 1, 80, 25, 'x', 14, 1);
  OpenWindow(10, 5, 20, 8, 0, 7, 1, "", false, false);
  EXPECT_EQ(CellChar(12, 6), 'x');
  EXPECT_EQ(CellColour(12, 6), 0 + 16 * 7);
  CloseWindow();
  // Colours 0 on 0 without clear leave the inside's colours alone, whereas 0 on 7 above gave the
  // kept characters byte 112.
  OpenWindow(10, 5, 20, 8, 0, 0, 1, "", false, false);
  EXPECT_EQ(CellColour(12, 6), 14 + 16);
  CloseWindow();
}

TEST_F(ScreenKitTest, GrowingWindowEndsLikeAnOpenedOne) {
  FillRect(1, 1, 80, 25, 176, 9, 1);
  OpenWindow(10, 4, 50, 20, 15, 3, 2, "M/Wachsen", true, true);
  ScreenBuffer opened = SaveRect(1, 1, 80, 25);
  CloseWindow();
  const std::int64_t start = platform::NowMs();
  // SetUp turned the pauses off. With 30 ms a step the fake clock must move by 210 ms, one pause
  // for each step but the last.
  g_screenKit.growStepMs = 30;
  OpenGrowingWindow(10, 4, 50, 20, 15, 3, 2, "M/Wachsen", true, true);
  EXPECT_EQ(SaveRect(1, 1, 80, 25), opened);
  EXPECT_EQ(platform::NowMs() - start, 7 * 30);  // (20 - 4) / 2 steps, the last one drawn at once
  CloseWindow();
  EXPECT_EQ(CellChar(30, 12), 176);
}

TEST_F(ScreenKitTest, OverThirtyWindowsIsFatal) {
  for (int i = 0; i < kMaxWindows; ++i) OpenWindow(1, 1, 10, 5, 7, 0, 1, "", true, false);
  try {
    // The limit is inclusive, so the 30 windows above open normally. The halt handler throws out
    // of this call, and FAIL is reached only if it returns.
    OpenWindow(1, 1, 10, 5, 7, 0, 1, "", true, false);
    FAIL() << "the 31st window opened";
  } catch (const testing::HaltCalled& h) {
    EXPECT_EQ(h.exitCode, platform::kExitStopped);  // after the run-time error message
  }
}

TEST_F(ScreenKitTest, ScreenSlotsAndSlideEffects) {
  for (int effect = 0; effect <= 4; ++effect) {
    FillRect(1, 1, 80, 25, 'A', 7, 0);
    WriteAt(1, 1, 7, 0, "erste Zeile");
    WriteAt(70, 25, 7, 0, "letzte");
    SaveScreen(3);
    const ScreenBuffer saved = SaveRect(1, 1, 80, 25);
    FillRect(1, 1, 80, 25, 'B', 1, 2);
    display->flushes = 0;
    RestoreScreen(3, effect);
    EXPECT_EQ(SaveRect(1, 1, 80, 25), saved) << effect;
    // One fewer than the 25 rows or the 40 column pairs: the finished picture is in the grid
    // without a flush of its own.
    const int steps[] = {0, 24, 24, 39, 39};  // one flush per row or per two columns
    EXPECT_EQ(display->flushes, steps[effect]) << effect;
  }
  FreeScreen(3);
  EXPECT_THROW(RestoreScreen(3, 0), testing::HaltCalled);  // nothing saved there
}

TEST_F(ScreenKitTest, SlideFromBelowShowsThePictureRising) {
  FillRect(1, 1, 80, 25, ' ', 7, 0);
  WriteAt(1, 1, 7, 0, "oben");
  SaveScreen(1);
  FillRect(1, 1, 80, 25, 'B', 7, 0);
  // Watch the first step: the top row of the picture is at the bottom.
  std::string bottomAtFirstFlush;
  // Reads the grid in the middle of RestoreScreen, as a check afterwards sees just the finished
  // picture. Only the first Show writes to out, which points to a local of this test.
  struct Spy : platform::Display {
    std::string* out;
    int n = 0;
    void Show(const platform::ScreenGrid&) override {
      if (n++ == 0) *out = ReadScreenText(1, 25, 80);
    }
    int DisplayType() const override { return 4; }
  };
  auto spy = std::make_shared<Spy>();
  spy->out = &bottomAtFirstFlush;
  platform::SetDisplay(spy);
  RestoreScreen(1, kSlideFromBelow);
  EXPECT_EQ(bottomAtFirstFlush, "oben");
  EXPECT_EQ(ReadScreenText(1, 1, 80), "oben");
}

TEST_F(ScreenKitTest, BadSlotIsFatal) {
  EXPECT_THROW(SaveScreen(0), testing::HaltCalled);
  EXPECT_THROW(SaveScreen(11), testing::HaltCalled);
}

TEST_F(ScreenKitTest, ScreenLinesAndDisplayType) {
  EXPECT_EQ(ScreenRows(), 25);
  ToggleScreenLines();
  EXPECT_EQ(ScreenRows(), 50);
  EXPECT_EQ(CurrentTextWindow().y2, 50);
  ToggleScreenLines();
  EXPECT_EQ(ScreenRows(), 25);
  EXPECT_EQ(DisplayType(), 4);
  display->displayType = 0;
  EXPECT_EQ(DisplayType(), 0);
  SetBrightBackground(true);
  EXPECT_TRUE(platform::g_screen.brightBackground);
}

TEST(TextHelpers, PadCutAndConvert) {
  EXPECT_EQ(JustifyLeft("abc", 5, '.'), "abc..");
  EXPECT_EQ(JustifyLeft("abcdef", 3), "abc");
  EXPECT_EQ(JustifyRight("42", 5), "   42");
  // Right alignment also cuts at the end: abc stays, not def.
  EXPECT_EQ(JustifyRight("abcdef", 3), "abc");
  EXPECT_EQ(JustifyCentre("ab", 6, '-'), "--ab--");
  // Three blanks do not split evenly: one goes left, two go right.
  EXPECT_EQ(JustifyCentre("ab", 5), " ab  ");
  EXPECT_EQ(RepeatChar('=', 3), "===");
  EXPECT_EQ(RepeatChar('=', -1), "");
  EXPECT_EQ(UpperText("straße äx"_cp), "STRAßE äX"_cp);
  EXPECT_EQ(LowerText("ÄPFEL Birne"_cp), "Äpfel birne"_cp);
  EXPECT_EQ(StripChar("  a b  ", 'L', ' '), "a b  ");
  EXPECT_EQ(StripChar("  a b  ", 'R', ' '), "  a b");
  EXPECT_EQ(StripChar("  a b  ", 'B', ' '), "a b");
  EXPECT_EQ(StripChar("  a b  ", 'A', ' '), "ab");
  EXPECT_EQ(StripChar("xxx", 'b', 'x'), "");
  EXPECT_EQ(NumberText(-12), "-12");
  EXPECT_EQ(TextNumber("123"), 123);
  EXPECT_EQ(TextNumber("-7"), -7);
  EXPECT_EQ(TextNumber("12a"), 0);
  EXPECT_EQ(TextNumber(""), 0);
  // Too large for 32 bits, and 0 even where long has 64.
  EXPECT_EQ(TextNumber("99999999999"), 0);
  EXPECT_EQ(LenientNumber("2 4"), 24);
  EXPECT_EQ(LenientNumber(".CARDSIZE:24"), 24);
  EXPECT_EQ(LenientNumber("x"), 0);
  // A minus after a digit is no sign: it is deleted, leaving 12.
  EXPECT_EQ(LenientNumber("1-2"), 12);
  int pos = -1;
  EXPECT_EQ(FirstCapital("ab Cd", pos), 'C');
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(FirstCapital("äbc 1", pos), 0);
  // pos held 4 from the call above, so it is written without a match too.
  EXPECT_EQ(pos, 0);
}

}  // namespace
}  // namespace ui
