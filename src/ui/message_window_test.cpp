/*
 * Checks the message, OK, disk error and footer windows on a headless screen by reading back
 * characters and colours. Most tests fill or prepare the screen, show a window, compare its
 * corners and cells, and close it again. Where a call blocks until a key comes, the keys are
 * queued beforehand, and an idle hook reads the screen while the call is still waiting. The last
 * tests let the program halt and check both the message shown and the screen left behind.
 */
#include "ui/message_window.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/halt.h"
#include "platform/runtime_error.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

class MessageWindowTest : public testing::HeadlessScreen {};

// The inside has three rows, for the text, a blank and the button; with the frame that makes five,
// centred on row 13 of 25.
TEST_F(MessageWindowTest, OneLineOkBoxOnRowsElevenToFifteen) {
  // A patterned background makes the shadow visible and shows whether Hide puts the covered cells
  // back.
  FillRect(1, 1, 80, 25, 176, 9, 1);
  OkBox.Show("Hallo");
  OkBox.DrawButton();
  EXPECT_EQ(OkBox.y1, 11);
  EXPECT_EQ(OkBox.y2, 15);
  // Width 5 + 2 margins = 7 (odd): inside columns 37-43.
  EXPECT_EQ(OkBox.x1, 36);
  EXPECT_EQ(OkBox.x2, 44);
  EXPECT_EQ(CellsText(36, 11, 9), "┌───────┐");
  EXPECT_EQ(CellsText(36, 12, 9), "│ Hallo │");
  EXPECT_EQ(CellsText(36, 13, 9), "│       │");
  EXPECT_EQ(CellsText(36, 14, 9), "│  OK   │");
  EXPECT_EQ(CellsText(36, 15, 9), "└───────┘");
  // " OK " black on light grey at x1 + w div 2 - 1.
  EXPECT_EQ(CellsText(38, 14, 4), " OK ");
  // A cell colour is the foreground plus 16 times the background.
  EXPECT_EQ(CellColour(38, 14), 0 + 16 * 7);
  EXPECT_EQ(CellColour(40, 12), 15 + 16 * 3);  // message colours
  // The shadow keeps the foreground 9 of the fill and turns its background from 1 to 0.
  EXPECT_EQ(CellColour(45, 13), 9);           // shadow
  OkBox.Hide();
  EXPECT_EQ(CellChar(40, 12), 176);
}

TEST_F(MessageWindowTest, EvenAndOddWidthsGetAnInsideExactlyAsWide) {
  for (std::string_view text : {"ab", "abc", "abcd", "Sind Sie sicher?"}) {
    MsgBox.Show(text);
    const int w = static_cast<int>(text.size()) + 2;
    EXPECT_EQ(MsgBox.x2 - MsgBox.x1 - 1, w) << text;
    // The text starts two columns right of x1, after the frame and the margin of 1.
    EXPECT_EQ(ReadScreenText(MsgBox.x1 + 2, MsgBox.y1 + 1, w - 2), text);
    MsgBox.Hide();
  }
}

TEST_F(MessageWindowTest, PreparedLinesSpacersAndReplacement) {
  MsgBox.SetLine(0, "erste Zeile");
  // The spacer keeps its row and does not end the text as an empty line would, so "dritte" still
  // counts.
  MsgBox.SetLine(1, ";");
  MsgBox.SetLine(2, "dritte");
  MsgBox.SetLine(4, "nach der Lücke"_cp);  // after an empty line: not shown
  EXPECT_EQ(MsgBox.LineCount(), 3);
  MsgBox.Show("");
  // A plain message window has no button rows, so the inside is as tall as the line count.
  EXPECT_EQ(MsgBox.y2 - MsgBox.y1 - 1, 3);
  EXPECT_EQ(ReadScreenText(MsgBox.x1 + 1, MsgBox.y1 + 2, 13), "");  // ";" is a blank row
  // "erste Zeile" has 11 characters, plus 2 for the margins gives 13. "dritte" leaves 7 of them
  // free: 3 go before it and 4 after.
  EXPECT_EQ(ReadScreenText(MsgBox.x1 + 1, MsgBox.y1 + 3, 13), "   dritte");  // centred in 13
  MsgBox.Hide();
  // A text throws the prepared lines away.
  MsgBox.Show("neu");
  EXPECT_EQ(MsgBox.LineCount(), 1);
  MsgBox.Hide();
  // " " counts for the width but shows nothing.
  MsgBox.SetLine(0, "ab");
  MsgBox.SetLine(1, "     ");
  // The five blanks are longer than "ab", so the width is 5 + 2.
  EXPECT_EQ(MsgBox.Width(), 7);
  // Over 78 characters are cut.
  MsgBox.SetLine(0, std::string(90, 'x'));
  EXPECT_EQ(MsgBox.lines[0].size(), 78u);
}

TEST_F(MessageWindowTest, WindowsTooBigForTheScreenKeepTheirFrameOnIt) {
  // Expected corners follow from Show: 75 characters make w = 77 and half = 38, so x1 = 39 - 38 =
  // 1 and x2 = 38 + 41 = 79. With 76, half is 39 and x1 would be 0, so the window takes columns 1
  // to 80. For 23 rows y1 is 13 - 12 = 1, for 24 it would be 0.
  struct Case {
    int lineLength, lines;
    int x1, x2, y1, y2;
  } cases[] = {
      {75, 1, 1, 79, 12, 14},   // 77 wide: the widest that fits as placed
      {76, 1, 1, 80, 12, 14},   // 78 wide would start in column 0
      {78, 1, 1, 80, 12, 14},   // the longest line, margins dropped
      {10, 23, 33, 46, 1, 25},  // 23 rows: the tallest that fits
      {10, 24, 33, 46, 1, 25},  // 24 rows would start in row 0
  };
  for (const Case& c : cases) {
    // Each line gets a letter of its own, so finding the run of 'a' below proves that the first
    // line is the one on the top row.
    for (int i = 0; i < c.lines; ++i)
      MsgBox.SetLine(i, std::string(static_cast<std::size_t>(c.lineLength), static_cast<char>('a' + i)));
    MsgBox.Show("");
    EXPECT_EQ(MsgBox.x1, c.x1) << c.lineLength << "x" << c.lines;
    EXPECT_EQ(MsgBox.x2, c.x2) << c.lineLength << "x" << c.lines;
    EXPECT_EQ(MsgBox.y1, c.y1) << c.lineLength << "x" << c.lines;
    EXPECT_EQ(MsgBox.y2, c.y2) << c.lineLength << "x" << c.lines;
    // 0xDA and 0xD9 are the top left and bottom right corners of the single frame in code page
    // 437.
    EXPECT_EQ(CellChar(c.x1, c.y1), 0xDA);  // both corners on the screen
    EXPECT_EQ(CellChar(c.x2, c.y2), 0xD9);
    // The first line whole inside the frame (centred: one blank before it
    // unless it fills the inside).
    const std::string first(static_cast<std::size_t>(c.lineLength), 'a');
    // With 76 characters the inside is 78 wide and one blank comes first; 78 characters fill it
    // and start at once.
    EXPECT_EQ(ReadScreenText(c.x1 + 1, c.y1 + 1, c.x2 - c.x1 - 1).find(first), c.lineLength == 78 ? 0u : 1u);
    MsgBox.Hide();
  }
  // An OK box of 24 lines keeps its button row inside the frame.
  for (int i = 0; i < 24; ++i) OkBox.SetLine(i, "Zeile");
  OkBox.Show("");
  OkBox.DrawButton();
  EXPECT_EQ(OkBox.y1, 1);
  EXPECT_EQ(OkBox.y2, 25);
  EXPECT_EQ(CellsText(OkBox.x1 + 2, 24, 4), " OK ");
  // The inside covers rows 2 to 24. The last two are kept for the blank and the button, so text
  // ends on row 22.
  EXPECT_EQ(CellsText(OkBox.x1 + 1, 22, 7), " Zeile ");  // line 21, the last that fits
  EXPECT_EQ(CellsText(OkBox.x1 + 1, 23, 7), "       ");  // the blank row above the button
  OkBox.Hide();
}

TEST_F(MessageWindowTest, LeftAlignedLinesStartAfterTheMargin) {
  MsgBox.centred = false;
  MsgBox.margin = 2;
  MsgBox.SetLine(0, "lang lang");
  MsgBox.SetLine(1, "kurz");
  MsgBox.Show("");
  // The width is 9 + 2 * 2 = 13; the two blanks are the margin, as reading starts right behind the
  // frame.
  EXPECT_EQ(ReadScreenText(MsgBox.x1 + 1, MsgBox.y1 + 2, 13), "  kurz");
  MsgBox.Hide();
}

TEST_F(MessageWindowTest, ShowOkWaitsForAKeyButNotForAPointerMove) {
  keys->SetMouseAvailable(true);
  StartKeyReader();
  // The cursor has to be visible before ShowOk, because Hide restores it only in that case.
  CursorLine();
  keys->PushWheel(platform::Wheel::Down);
  keys->PushWheel(platform::Wheel::Up);
  // 'x' ends the wait and 'y' stays queued for the flush to drop.
  PushKeys({'x', 'y'});
  const std::int64_t start = platform::NowMs();
  OkBox.ShowOk("Fertig");
  // 250 is the pause ShowOk makes after the key.
  EXPECT_GE(platform::NowMs() - start, 250);
  EXPECT_TRUE(keys->Empty());  // 'y' typed ahead was flushed
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_TRUE(CursorVisible());  // the cursor is back
}

TEST_F(MessageWindowTest, AClickDismissesAMessage) {
  keys->SetMouseAvailable(true);
  StartKeyReader();
  // No key is queued, so the click alone has to end the wait.
  keys->PushClick(platform::MouseButton::Left);
  OkBox.ShowOk("Klick");
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(MessageWindowTest, MonochromeDialogs) {
  display->displayType = 0;
  ApplyDialogColours();
  EXPECT_EQ(g_dialogSettings.MsgwFore, 0);
  EXPECT_EQ(g_dialogSettings.MsgwBack, 7);
  // The settings now say 0 on 7, yet the box gets 7 on 0, because SetColours ignores its arguments
  // on this display.
  EXPECT_EQ(OkBox.fg, 7);
  EXPECT_EQ(OkBox.bg, 0);
  EXPECT_EQ(Footer.fg, 0);
  EXPECT_EQ(Footer.bg, 7);
  EXPECT_EQ(SearchBar.hotFg, 15);
}

TEST_F(MessageWindowTest, ColoursAndShadowFollowTheSettings) {
  g_dialogSettings.MsgwFore = 14;
  g_dialogSettings.MsgwBack = 4;
  g_dialogSettings.FussFore = 1;
  g_dialogSettings.FussBack = 2;
  int followed = 0;
  // Starts as true so that the false expected below can only come from the follower being called.
  bool shadowSeen = true;
  AddDialogFollower({[&] { ++followed; }, [&](bool on) { shadowSeen = on; }});
  ApplyDialogColours();
  EXPECT_EQ(OkBox.fg, 14);
  EXPECT_EQ(DiskErrorBox.bg, 4);
  EXPECT_EQ(Footer.fg, 1);
  EXPECT_EQ(SearchBar.fg, 1);
  EXPECT_EQ(SearchBar.hotFg, 4);  // menu hot colour
  EXPECT_EQ(SearchBar.selFg, 15);
  EXPECT_EQ(SearchBar.selBg, 0);
  // One call of ApplyDialogColours tells the follower exactly once; ApplyShadow comes later and
  // uses the second callback.
  EXPECT_EQ(followed, 1);
  ApplyShadow(false);
  EXPECT_FALSE(MsgBox.shadow);
  EXPECT_FALSE(shadowSeen);
  FillRect(1, 1, 80, 25, 'x', 14, 1);
  MsgBox.Show("ohne");
  // The cell right of the window, where a shadow would fall, keeps the 14 on 1 of the fill.
  EXPECT_EQ(CellColour(MsgBox.x2 + 1, MsgBox.y1 + 1), 14 + 16);
  MsgBox.Hide();
}

TEST_F(MessageWindowTest, FooterTextFlashAndRestore) {
  Footer.defaultText = "Standard";
  WriteAt(1, 25, 7, 0, "alte Fußzeile"_cp);
  Footer.FooterFlash("Hinweis");
  // "Hinweis" leaves 73 of the 80 columns free; 36 go before it, so it starts in column 37.
  EXPECT_EQ(ReadScreenText(37, 25, 7), "Hinweis");
  EXPECT_EQ(CellColour(1, 25), 0 + 16 * 7);
  Footer.FooterRestore();
  EXPECT_EQ(ReadScreenText(1, 25, 80), "alte Fußzeile"_cp);
  Footer.FooterText("");
  // An empty text stands for defaultText, centred after 36 blanks.
  EXPECT_EQ(ReadScreenText(1, 25, 80), "                                    Standard");
  PushKeys({'a'});
  WriteAt(1, 25, 7, 0, "vorher");
  Footer.PressAnyKey();
  // PressAnyKey gives back the row it covered, as FooterRestore does after a flash.
  EXPECT_EQ(ReadScreenText(1, 25, 6), "vorher");
}

TEST_F(MessageWindowTest, PressAnyKeyShowsTheHintWhileWaiting) {
  std::string seen;
  // The pause leaves the reader idle before 'a' arrives, so the hook runs while the hint is on the
  // screen.
  keys->PushPause(10);
  PushKeys({'a'});
  g_keyReader.IdleHook = [&] { seen = ReadScreenText(1, 25, 80); };
  Footer.PressAnyKey();
  // The hint has 28 characters, so (80 - 28) / 2 = 26 blanks come first.
  EXPECT_EQ(seen, std::string(26, ' ') + std::string("Mit einer [Taste] bestätigen"_cp));
}

TEST_F(MessageWindowTest, DiskErrorWindowShowsItsEightLines) {
  std::vector<std::string> rows;
  keys->PushPause(10);
  PushKeys({kKeyEnter});
  g_keyReader.IdleHook = [&] {
    // The hook may run repeatedly; only the first pass is kept, or rows would hold more than one
    // copy of the window.
    if (!rows.empty()) return;
    for (int r = DiskErrorBox.y1; r <= DiskErrorBox.y2; ++r) rows.push_back(RowTrimmed(r));
  };
  ReportDiskError();
  // Row 0 is the top frame, so rows 1 to 8 are the text and row 10 is the button.
  ASSERT_EQ(rows.size(), 12u);  // frame, 8 lines, blank, button, frame
  EXPECT_NE(rows[1].find("ACHTUNG: Fehler beim Zugriff auf Disk/Platte"), std::string::npos);
  EXPECT_NE(rows[3].find("o Diskette ist schreibgeschützt"), std::string::npos);
  EXPECT_NE(rows[8].find("Fehler beheben und noch einmal versuchen"), std::string::npos);
  EXPECT_NE(rows[10].find(" OK "), std::string::npos);
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(MessageWindowTest, ExitHandlerShowsTheErrorAndClearsTheScreen) {
  InstallExitHandler();
  FillRect(1, 1, 80, 25, 176, 9, 1);
  std::string shown;
  keys->PushPause(10);
  PushKeys({kKeyEnter});
  g_keyReader.IdleHook = [&] {
    // Has to be read during the wait, since the box is gone and the screen cleared by the time the
    // halt is caught.
    if (shown.empty()) shown = ReadScreenText(OkBox.x1 + 1, OkBox.y1 + 1, OkBox.x2 - OkBox.x1 - 1);
  };
  try {
    platform::RunTimeError(5);
    FAIL();
  } catch (const testing::HaltCalled& h) {
    EXPECT_EQ(h.exitCode, platform::kExitStopped);
  }
  // The leading blank is the margin of the centred line.
  EXPECT_EQ(shown, " Laufzeitfehler: 5 Programm gestoppt");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(RowTrimmed(r), "") << r;
  EXPECT_TRUE(CursorVisible());
}

TEST_F(MessageWindowTest, WindowOverflowEndsWithTheMemoryMessage) {
  InstallExitHandler();
  std::string shown;
  keys->PushPause(10);
  PushKeys({kKeyEnter});
  g_keyReader.IdleHook = [&] {
    if (shown.empty()) shown = ReadScreenText(OkBox.x1 + 1, OkBox.y1 + 1, OkBox.x2 - OkBox.x1 - 1);
  };
  // The loop runs kMaxWindows + 1 times and never closes a window, so the last call is one too
  // many.
  EXPECT_THROW(
      {
        for (int i = 0; i <= kMaxWindows; ++i) OpenWindow(1, 1, 10, 5, 7, 0, 1, "", true, false);
      },
      testing::HaltCalled);
  EXPECT_EQ(shown, " Nicht genügend freier Speicher!"_cp);
  EXPECT_EQ(RowTrimmed(1), "");
}

}  // namespace
}  // namespace ui
