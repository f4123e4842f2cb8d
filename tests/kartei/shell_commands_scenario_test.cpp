// Whole kartei runs: the hot keys of the menu bar, the Config commands, the
// colour schemes and the stop after a storage error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kartei_scenario.h"
#include "ui/key_codes.h"

namespace kartei_test {
namespace {

using namespace ui;  // key codes

constexpr int kAltC = 174, kAltD = 160, kAltS = 159;

// The Config pull-down: item n on row 2 + n, its text from column 56.
std::string ConfigItem(const RunResult& r, int item) { return r.Cells(55, 2 + item, 18); }

class ShellCommands : public ::testing::Test {
 protected:
  void SetUp() override { s.MakeCardFile("ADRESSEN", {"Apfel", "Zebra"}); }
  // Runs to the end (Alt+X and the closing window) and returns the profile.
  std::string ProfileAfter(std::vector<std::string> args, std::vector<int> keys) {
    keys.push_back(kKeyAltX);
    keys.push_back(kKeyEnter);
    RunResult r = s.Run(std::move(args), [&](platform::ScriptedInput& in) {
      for (int k : keys) in.PushCode(k);
    });
    EXPECT_EQ(r.exitCode, 0);
    return s.ReadFile("ZMKARTEI.PRO");
  }
  Scenario s;
};

TEST_F(ShellCommands, F3JumpsToDateiAuswaehlenFromAnyPullDownAndRunsIt) {
  for (int before : {kAltS, kKeyEnter /* only the bar */}) {
    RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, before, kKeyDown, kKeyF3});
    ASSERT_TRUE(r.scriptRanDry);
    EXPECT_EQ(r.Cells(2, 1, 7), " Datei ");
    EXPECT_EQ(r.Colour(3, 1), 15 + 16 * 0);  // the title highlighted
    EXPECT_EQ(r.Cells(3, 3, 20), "►Auswählen       F3◄");
    // The card files to choose from.
    EXPECT_EQ(r.Cells(1, 25, 34), " Bitte wählen Sie eine Kartei aus ");
    EXPECT_EQ(r.Cells(11, 9, 14), "►ADRESSEN.ZKX◄");
  }
}

TEST_F(ShellCommands, InformationWindowFromShiftF10AndConfigInfo) {
  for (std::initializer_list<int> keys : {std::initializer_list<int>{kKeyEnter, kKeyShiftF10},
                                          std::initializer_list<int>{kKeyEnter, kAltC, 'I'}}) {
    RunResult r = s.Run({"ADRESSEN"}, keys);
    ASSERT_TRUE(r.scriptRanDry);
    EXPECT_EQ(r.Cells(22, 7, 34), "║         Version 2.0            ║");
    EXPECT_NE(r.Row(19).find("Bytes RAM frei       ║"), std::string::npos);
    EXPECT_NE(r.Row(25).find("Mit einer [Taste] bestätigen"), std::string::npos);
  }
  // A key closes it and the card is there again.
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyShiftF10, kKeyEnter});
  EXPECT_EQ(r.Cells(6, 5, 5), "Apfel");
  EXPECT_EQ(r.Row(7).find("Version"), std::string::npos);
}

TEST_F(ShellCommands, ConfigTogglesShowTheirCheckMarkAtOnceAndAreKept) {
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC});
  EXPECT_EQ(ConfigItem(r, 8), " sCreen Save   √  ");
  EXPECT_EQ(ConfigItem(r, 10), " datencache    √  ");
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, 'C'});
  EXPECT_EQ(ConfigItem(r, 8), "►sCreen Save     ◄");
  EXPECT_EQ(r.Cells(1, 25, 40), " Ein- bzw. Ausschalten des automatischen");
  // "datencache" has no hot letter: D is "Drucker", which asks for a driver.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, 'D'});
  EXPECT_NE(r.Row(25).find("Bitte wählen Sie eine Drucker-Datei aus. [ESC] für Textdrucker"), std::string::npos)
      << r.Row(25);
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, kKeyEnd, kKeyUp, kKeyUp, kKeyUp});
  EXPECT_EQ(ConfigItem(r, 11), "►Drucker:LPT1    ◄");
  // The shadow switch closes the pull-down.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, 'M'});
  EXPECT_EQ(r.Cells(54, 2, 20), std::string(20 * 3, ' ').replace(0, 60, "░░░░░░░░░░░░░░░░░░░░"));
  EXPECT_EQ(r.Cells(1, 25, 38), " Einstellungen für die Oberfläche etc.");

  std::string p = ProfileAfter({"ADRESSEN"}, {kKeyEnter, kAltC, 'C', 'M'});
  for (const char* line : {".SCHATTEN:0\r\n", ".SCRNSAVE:0\r\n", ".FLUSH   :0\r\n"})
    EXPECT_NE(p.find(line), std::string::npos) << line << p;
  // The data cache entry is reached with the arrows.
  p = ProfileAfter({"ADRESSEN"}, {kKeyEnter, kAltC, kKeyEnd, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyEnter});
  EXPECT_NE(p.find(".FLUSH   :1\r\n"), std::string::npos) << p;
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC});
  EXPECT_EQ(ConfigItem(r, 6), " Menüschatten     ");
  EXPECT_EQ(ConfigItem(r, 10), " datencache       ");
}

TEST_F(ShellCommands, CardSizeQuestionAndPrompt) {
  struct Case {
    const char* what;
    std::vector<int> answer;
    const char* entry;
    const char* profile;
  } cases[] = {
      {"Nein and 30", {'N', '3', '0', kKeyEnter}, "Kartengröße 30  ", ".CARDSIZE:30\r\n"},
      {"Nein and 12 is below 18", {'N', '1', '2', kKeyEnter}, "Kartengröße Dy. ", ".CARDSIZE:0\r\n"},
      {"Nein, Esc at the prompt", {'N', kKeyEsc}, "Kartengröße 24  ", ".CARDSIZE:24\r\n"},
      {"Ja", {'J'}, "Kartengröße Dy. ", ".CARDSIZE:0\r\n"},
      {"Esc at the question", {kKeyEsc}, "Kartengröße Dy. ", ".CARDSIZE:0\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<int> keys{kKeyEnter, kAltC, 'K'};
    keys.insert(keys.end(), c.answer.begin(), c.answer.end());
    RunResult r = s.Run({"ADRESSEN"}, [&](platform::ScriptedInput& in) {
      for (int k : keys) in.PushCode(k);
    });
    EXPECT_EQ(r.Cells(56, 15, 16), c.entry) << c.what;
    std::string p = ProfileAfter({"ADRESSEN"}, keys);
    EXPECT_NE(p.find(c.profile), std::string::npos) << c.what << "\n" << p;
    std::remove(s.Path("ZMKARTEI.PRO").c_str());
  }
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, 'K'});
  EXPECT_NE(r.Row(12).find("Soll der Kartendruck dynamisch erfolgen?"), std::string::npos) << r.Row(12);
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, 'K', 'N'});
  EXPECT_NE(r.Row(12).find("Neue Kartengröße?"), std::string::npos) << r.Row(12);
  EXPECT_NE(r.Row(14).find("24"), std::string::npos) << r.Row(14);
}

TEST_F(ShellCommands, ColourSchemeReplacesTheProfileColours) {
  s.WriteFile("ZMKARTEI.PRO",
              ".BACKFORE:2\r\n.BACKBACK:5\r\n.PULLFORE:14\r\n.PULLBACK:4\r\n.HELPFORE:1\r\n.HELPBACK:2\r\n"
              ".MSGWFORE:3\r\n.MSGWBACK:4\r\n.FUSSFORE:5\r\n.FUSSBACK:6\r\n.SCHATTEN:0\r\n");
  RunResult r = s.Run({"ADRESSEN", "/color"}, {kKeyEnter});
  EXPECT_EQ(r.Colour(1, 2), 9 + 16 * 1);
  EXPECT_EQ(r.Colour(30, 1), 0 + 16 * 7);
  EXPECT_EQ(r.Colour(4, 1), 15 + 16 * 0);  // the highlighted title
  EXPECT_EQ(r.Colour(10, 1), 4 + 16 * 7);  // hot letter K of " Karte "
  EXPECT_EQ(r.Colour(30, 25), 0 + 16 * 7);
  std::string p = ProfileAfter({"ADRESSEN", "/COLOR"}, {kKeyEnter});
  for (const char* line : {".BACKFORE:9\r\n", ".BACKBACK:1\r\n", ".PULLFORE:0\r\n", ".PULLBACK:7\r\n",
                           ".FUSSFORE:0\r\n", ".FUSSBACK:7\r\n", ".HELPFORE:15\r\n", ".HELPBACK:3\r\n",
                           ".MSGWFORE:15\r\n", ".MSGWBACK:3\r\n", ".SCHATTEN:1\r\n"})
    EXPECT_NE(p.find(line), std::string::npos) << line << p;
  // Both given: /MONO wins.
  s.WriteFile("ZMKARTEI.PRO", ".WORKFILE:ADRESSEN\r\n");
  p = ProfileAfter({"/COLOR", "/MONO"}, {kKeyEnter});
  EXPECT_NE(p.find(".MSGWBACK:0\r\n"), std::string::npos) << p;
  r = s.Run({"/COLOR", "/MONO"}, {kKeyEnter});
  EXPECT_EQ(r.Colour(10, 1), 15 + 16 * 7);  // hot letters 15 after /MONO
}

TEST_F(ShellCommands, MonochromeDisplayUsesBlackOnGreyForBarAndFooter) {
  s.WriteFile("ZMKARTEI.PRO", ".PULLFORE:14\r\n.PULLBACK:4\r\n.FUSSFORE:14\r\n.FUSSBACK:1\r\n.HELPBACK:3\r\n");
  RunOptions mono;
  mono.displayType = 0;
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter}, mono);
  EXPECT_EQ(r.Colour(30, 1), 0 + 16 * 7);
  EXPECT_EQ(r.Colour(30, 25), 0 + 16 * 7);
  EXPECT_EQ(r.Colour(1, 2), 15 + 16 * 7);  // the background
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyAltX, kKeyEnter}, mono);
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".HELPBACK:0\r\n"), std::string::npos);
}

TEST_F(ShellCommands, ScreenSaverFromTheFileMenu) {
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD, 'S'});
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_EQ(r.Cells(6, 5, 5), "     ");
  EXPECT_EQ(r.Cells(1, 25, 20), "                    ");
  // The key that ends it is dropped; the pull-down is back on its item.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD, 'S', 'E'});
  EXPECT_TRUE(r.scriptRanDry);
  EXPECT_EQ(r.Cells(3, 10, 20), "►Screen Saver    ^X◄");
}

TEST_F(ShellCommands, StorageErrorStopsAfterItsMessageWithTheSetClosed) {
  // The data file lost Zebra's chunk: reading it is an engine error.
  std::string dat = s.ReadFile("ADRESSEN.DAT");
  ASSERT_EQ(dat.size(), 3u * 328u);
  s.WriteFile("ADRESSEN.DAT", dat.substr(0, 2 * 328));
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn, kKeyEnter});
  ASSERT_TRUE(r.scriptRanDry);
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    if (r.Row(row).find("Datenverwaltungs-Fehler. Programm wird angehalten!") != std::string::npos) shown = true;
  EXPECT_TRUE(shown);
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn, kKeyEnter, kKeyEnter});
  EXPECT_FALSE(r.scriptRanDry);
  EXPECT_EQ(r.exitCode, 3);  // a stop is a failure
  EXPECT_NE(r.errors.find("Zettelmeister wurde angehalten."), std::string::npos) << r.errors;
  EXPECT_EQ(r.console, "Zettelmeister  Version 2.0\n");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(s.ReadFile("ADRESSEN.INF").size(), 81u);
  EXPECT_TRUE(s.Exists("ADRESSEN.TAG"));
  EXPECT_FALSE(s.Exists("ZMKARTEI.PRO"));  // the exit sequence did not run
}


TEST_F(ShellCommands, PullDownFrameAndShadowFollowTheSetting) {
  // Datei: frame (2,2)-(23,12); the shadow two columns right and one row below.
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD});
  EXPECT_EQ(r.Cells(2, 2, 22), "┌────────────────────┐");
  EXPECT_EQ(r.Cells(2, 12, 22), "└────────────────────┘");
  EXPECT_EQ(r.Colour(2, 2), 0 + 16 * 7);
  EXPECT_EQ(r.Colour(24, 3) >> 4, 0);
  EXPECT_EQ(r.Colour(25, 13) >> 4, 0);
  EXPECT_EQ(r.Colour(4, 13) >> 4, 0);
  EXPECT_EQ(r.Colour(3, 13) >> 4, 1);  // the shadow starts two columns in
  s.WriteFile("ZMKARTEI.PRO", ".SCHATTEN:0\r\n");
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD});
  EXPECT_EQ(r.Colour(24, 3) >> 4, 3);  // the card window's frame, unshaded
  EXPECT_EQ(r.Colour(25, 13) >> 4, 7);  // card content, unshaded
}

}  // namespace
}  // namespace kartei_test
