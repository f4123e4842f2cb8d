// Whole kartei runs: F1 help on the menus, the calendar from the file menu
// and from the editor, the clock, the colour Config items and the key click.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kartei_scenario.h"
#include "ui/key_codes.h"

namespace kartei_test {
namespace {

using namespace ui;  // key codes

constexpr int kAltC = 174, kAltD = 160, kAltK = 165;

std::string ShippedHelpFile() {
  std::ifstream in(std::string(ZM_DATA_SOURCE) + "/ZMKARTEI.HLP", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Accessories : public ::testing::Test {
 protected:
  void SetUp() override { s.MakeCardFile("ADRESSEN", {"Apfel", "Zebra"}); }
  RunResult Run(std::vector<int> keys) {
    return s.Run({"ADRESSEN"}, [&](platform::ScriptedInput& in) {
      for (int k : keys) in.PushCode(k);
    });
  }
  std::string ProfileAfter(std::vector<int> keys) {
    keys.push_back(kKeyAltX);
    keys.push_back(kKeyEnter);
    RunResult r = Run(keys);
    EXPECT_EQ(r.exitCode, 0);
    return s.ReadFile("ZMKARTEI.PRO");
  }
  Scenario s;
};

TEST_F(Accessories, F1ShowsTheTopicOfTheHighlightedMenuOrItem) {
  s.WriteFile("ZMKARTEI.HLP", ShippedHelpFile());
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* title;
    const char* firstLine;
  } cases[] = {
      {"the bar on Datei", {kKeyEnter, kKeyF1}, " Datei ", "Das Menü Datei arbeitet mit ganzen Karteien"},
      {"Datei/Kalender", {kKeyEnter, kAltD, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyF1},
       " Kalender ", "Zeigt einen Monatskalender, beginnend mit dem"},
      {"Config/Uhr", {kKeyEnter, kAltC, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyF1}, " Uhr ",
       "Schaltet die Uhr rechts oben in der Menüleiste"},
      {"the bar on Config", {kKeyEnter, kAltC, kKeyEsc, kKeyF1}, " Config ", "Einstellungen: Farben, Menüschatten, Uhr,"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.keys);
    ASSERT_TRUE(r.scriptRanDry) << c.what;
    EXPECT_NE(r.Cells(13, 7, 54).find(c.title), std::string::npos) << c.what << ": " << r.Cells(13, 7, 54);
    EXPECT_EQ(r.Cells(15, 8, 50).substr(0, std::string(c.firstLine).size()), c.firstLine) << c.what;
    EXPECT_EQ(r.Cells(55, 19, 9), "─────────") << c.what;
  }
  // The editing topic runs over two pages; Esc closes the window.
  RunResult r = Run({kKeyEnter, kAltK, kKeyF1});
  EXPECT_EQ(r.Cells(55, 19, 9), "─────PgDn");
  r = Run({kKeyEnter, kAltK, kKeyF1, kKeyPgDn});
  EXPECT_EQ(r.Cells(55, 19, 9), "─────PgUp");
  r = Run({kKeyEnter, kAltK, kKeyF1, kKeyEsc});
  EXPECT_EQ(r.Row(7).find("Karte editieren"), std::string::npos) << r.Row(7);
  EXPECT_NE(r.Row(3).find("►Editieren          F2◄"), std::string::npos) << r.Row(3);
}

TEST_F(Accessories, F1WithoutTheHelpFileSaysSo) {
  RunResult r = Run({kKeyEnter, kKeyF1});
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_NE(r.Row(12).find("Hilfedatei kann nicht gefunden werden"), std::string::npos) << r.Row(12);
}

TEST_F(Accessories, CalendarFromTheFileMenuAndFromTheEditor) {
  // The fake clock of the scenarios stands at 5 March 2024.
  RunResult r = Run({kKeyEnter, kAltD, 'K'});
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_EQ(r.Cells(26, 6, 29), "║      März      2024       ║");
  EXPECT_EQ(r.Cells(1, 25, 80).find("PgUp, PgDn - Jahr    Pfeiltasten - Monat    ESC schließt den Kalender") !=
                std::string::npos,
            true)
      << r.Row(25);
  // Ctrl+F6 in the editor: the calendar over the editor; closing it goes
  // back to the editor and the key typed nothing.
  r = Run({kKeyEnter, kKeyF2, kKeyCtrlF6, kKeyPgUp});
  EXPECT_EQ(r.Cells(26, 6, 29), "║      März      2025       ║");
  r = Run({kKeyEnter, kKeyF2, kKeyCtrlF6, kKeyEsc, 'x'});
  EXPECT_EQ(r.Cells(6, 7, 18), "xnhalt von Apfel  ");
  EXPECT_EQ(r.Row(6).find("März"), std::string::npos);
}

TEST_F(Accessories, ClockAtStartWithUhrOnAndFromTheConfigMenu) {
  RunResult r = Run({kKeyEnter});
  EXPECT_EQ(r.Cells(73, 1, 8), "05.03.24");
  s.WriteFile("ZMKARTEI.PRO", ".UHR:1\r\n.PULLFORE:1\r\n.PULLBACK:7\r\n");
  r = Run({kKeyEnter});
  EXPECT_EQ(r.Cells(73, 1, 6), "10:00:");
  EXPECT_EQ(r.Colour(73, 1), 1 + 16 * 7);  // in the menu colours
  // Config/Uhr switches it off: the date is back; on again at the next start.
  std::string p = ProfileAfter({kKeyEnter, kAltC, 'U'});
  EXPECT_NE(p.find(".UHR:     0\r\n"), std::string::npos) << p;
  r = Run({kKeyEnter});
  EXPECT_EQ(r.Cells(73, 1, 8), "05.03.24");
  r = Run({kKeyEnter, kAltC, 'U'});
  EXPECT_EQ(r.Cells(73, 1, 6), "10:00:");
  EXPECT_EQ(r.Cells(55, 9, 18), "►Uhr           √ ◄");
}

TEST_F(Accessories, ConfigColoursRepaintAndAreKeptInTheProfile) {
  // Hintergrund: foreground 9 -> 10, Enter on all three items.
  RunResult r = Run({kKeyEnter, kAltC, 'H', kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter});
  EXPECT_EQ(r.Colour(1, 10), 10 + 16 * 1);
  EXPECT_EQ(r.Colour(78, 24), 10 + 16 * 1);
  EXPECT_EQ(r.Cells(6, 5, 5), "Apfel");  // the card window drawn again
  std::string p = ProfileAfter({kKeyEnter, kAltC, 'H', kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter});
  EXPECT_NE(p.find(".BACKFORE:10\r\n"), std::string::npos) << p;
  r = Run({kKeyEnter});
  EXPECT_EQ(r.Colour(1, 10), 10 + 16 * 1);
  // Esc in the picker keeps the old colours.
  p = ProfileAfter({kKeyEnter, kAltC, 'F', kKeyRight, kKeyDown, kKeyRight, kKeyEsc});
  EXPECT_NE(p.find(".FUSSFORE:0\r\n.FUSSBACK:7\r\n"), std::string::npos) << p;
  // Fußzeile: the footer in the new colours at once.
  r = Run({kKeyEnter, kAltC, 'F', kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter});
  EXPECT_EQ(r.Colour(30, 25), 1 + 16 * 7);
  // Online-Help: the next help window in the new colours.
  s.WriteFile("ZMKARTEI.HLP", ShippedHelpFile());
  r = Run({kKeyEnter, kAltC, 'O', kKeyDown, kKeyRight, kKeyEnter, kKeyEnter, kKeyF1});
  EXPECT_EQ(r.Colour(20, 10), 15 + 16 * 4);
  // Pulldownmenü: the bar and the clock take the new colours.
  s.WriteFile("ZMKARTEI.PRO", ".UHR:1\r\n");
  r = Run({kKeyEnter, kAltC, 'P', kKeyRight, kKeyEnter, kKeyEnter, kKeyEnter});
  EXPECT_EQ(r.Colour(40, 1), 1 + 16 * 7);
  EXPECT_EQ(r.Colour(73, 1), 1 + 16 * 7);
  // Nachrichten: the next message window in the new colours.
  r = Run({kKeyEnter, kAltC, 'N', kKeyDown, kKeyLeft, kKeyEnter, kKeyEnter, kKeyShiftF10});
  EXPECT_EQ(r.Colour(30, 10) >> 4, 2);
}

TEST_F(Accessories, KeyClickSwitchAndProfile) {
  // The scenarios have a speaker that plays tones: the click goes on.
  std::string p = ProfileAfter({kKeyEnter, kAltC, 'T'});
  EXPECT_NE(p.find(".CLICK   :1\r\n"), std::string::npos) << p;
  RunResult r = Run({kKeyEnter, kAltC});
  EXPECT_EQ(r.Cells(55, 11, 18), " Tastenklick   √  ");
  p = ProfileAfter({kKeyEnter, kAltC, 'T'});
  EXPECT_NE(p.find(".CLICK   :0\r\n"), std::string::npos) << p;
}

TEST_F(Accessories, KeyClickOfTheProfileIsKeptWhereNoToneCanBePlayed) {
  RunOptions bellOnly;
  bellOnly.tones = false;
  auto profileAfter = [&](std::vector<int> keys) {
    s.WriteFile("ZMKARTEI.PRO", ".WORKFILE:ADRESSEN\r\n.CLICK   :1\r\n");
    RunResult r = s.Run({"ADRESSEN"}, [&](platform::ScriptedInput& in) {
      for (int k : keys) in.PushCode(k);
      in.PushPause(1);  // after the flush of a message
      in.PushCodes({kKeyAltX, kKeyEnter});
    }, bellOnly);
    EXPECT_EQ(r.exitCode, 0);
    return s.ReadFile("ZMKARTEI.PRO");
  };
  // Off here (no check mark), on again in the profile.
  s.WriteFile("ZMKARTEI.PRO", ".WORKFILE:ADRESSEN\r\n.CLICK   :1\r\n");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC}, bellOnly);
  EXPECT_EQ(r.Cells(55, 11, 18), " Tastenklick      ");
  std::string p = profileAfter({kKeyEnter});
  EXPECT_NE(p.find(".CLICK   :1\r\n"), std::string::npos) << p;
  // Asking for it here is refused and changes nothing either.
  p = profileAfter({kKeyEnter, kAltC, 'T', kKeyEnter});
  EXPECT_NE(p.find(".CLICK   :1\r\n"), std::string::npos) << p;
}

}  // namespace
}  // namespace kartei_test
