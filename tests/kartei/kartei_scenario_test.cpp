// Whole kartei runs on the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cards/card_test_support.h"
#include "kartei_scenario.h"
#include "platform/file_lock.h"
#include "ui/key_codes.h"

namespace kartei_test {
namespace {

using namespace ui;  // key codes

// Runs kartei from start to stop with a key script and checks the screen, colours, tones, exit
// code and files that come back. A script that leaves the program waiting shows a screen in
// mid-use, and the files of such a run are undone before the next run. A script that ends the
// program, usually with Alt+X and Enter, leaves its files, so tests of what persists depend on the
// order of their runs. Most tests share the fixture's three-card set; those that need no set or a
// different one build their own Scenario.
constexpr int kAltD = 160, kAltS = 159;  // Alt + the scan codes of D and S

// The title row of the card window; an open pull-down may cover it from
// column 13 on.
std::string Title(const RunResult& r) { return r.Cells(6, 5, 7); }

// gtest makes a new fixture object for each test, so each starts with its own Scenario and a newly
// written set. The titles are chosen for their order: capitals sort before small letters, which
// puts "apfel" last, after "Zebra", and not next to "Apfel".
class KarteiScenario : public ::testing::Test {
 protected:
  void SetUp() override { s.MakeCardFile("ADRESSEN", {"Apfel", "Zebra", "apfel"}); }
  Scenario s;
};

TEST_F(KarteiScenario, InformationWindowWaitsForAKey) {
  // With no keys at all the run stops at the first window that waits.
  RunResult r = s.Run({"ADRESSEN"}, {});
  EXPECT_TRUE(r.scriptRanDry);
  EXPECT_NE(r.Row(25).find("Mit einer [Taste] bestätigen"), std::string::npos);
  EXPECT_NE(r.Row(6).find("Zettelmeister"), std::string::npos);
  EXPECT_NE(r.Row(7).find("Version 2.0"), std::string::npos);
  EXPECT_NE(r.Row(19).find("Bytes RAM frei"), std::string::npos);
}

TEST_F(KarteiScenario, StartUpDrawsBarBackgroundFooterAndFirstCard) {
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter});
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_EQ(r.Cells(2, 1, 63), " Datei  Karte  Suchen  Markieren  Ausdrucken  Formular  Config ");
  // The date is a literal, so this holds only while the run shows a fixed day and not the real
  // one.
  EXPECT_EQ(r.Cells(72, 1, 9), "│05.03.24");
  EXPECT_EQ(r.Cells(1, 2, 3), "░░░");
  // A colour is foreground + 16 * background: here 9 on 1, which gives 25.
  EXPECT_EQ(r.Colour(1, 2), 9 + 16 * 1);
  EXPECT_EQ(r.Cells(1, 25, 20), " Dateioperationen   ");
  EXPECT_EQ(r.Cells(60, 25, 10), "│ ADRESSEN");
  // Number of cards, then number of marks: three cards, none marked.
  EXPECT_EQ(r.Cells(70, 25, 11), " 3/0       ");
  EXPECT_EQ(Title(r), "Apfel  ");
  EXPECT_EQ(r.Cells(6, 7, 16), "Inhalt von Apfel");
}

TEST_F(KarteiScenario, PagingFollowsTitleOrderWithToneAtTheEnds) {
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn});
  EXPECT_EQ(Title(r), "Zebra  ");
  // Three steps forward with three different keys: Zebra, apfel, then one past the end, which
  // keeps the card and sounds the single tone.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn, 6 /* Ctrl+F */, kKeyCtrlRight});
  EXPECT_EQ(Title(r), "apfel  ");
  EXPECT_EQ(r.errorTones, 1);
  EXPECT_EQ(r.Cells(6, 7, 16), "Inhalt von apfel");
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgUp});
  EXPECT_EQ(Title(r), "Apfel  ");
  EXPECT_EQ(r.errorTones, 1);
  // Two steps forward reach apfel, PgUp goes to Zebra, Ctrl+A to Apfel, and Ctrl+Left finds no
  // card before it: again exactly one tone.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn, kKeyPgDn, kKeyPgUp, 1 /* Ctrl+A */, kKeyCtrlLeft});
  EXPECT_EQ(Title(r), "Apfel  ");
  EXPECT_EQ(r.errorTones, 1);
}

TEST_F(KarteiScenario, FirstAndLastCardFromTheSearchMenu) {
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltS, 'T'});
  EXPECT_EQ(Title(r), "apfel  ");
  // The pull-down is still open after 't', so 'e' needs no second Alt+S. Small letters select
  // items as capitals do.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltS, 't', 'e'});
  EXPECT_EQ(Title(r), "Apfel  ");
  // Forward and back through the menu items.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltS, 'V', 'V', 'Z'});
  EXPECT_EQ(Title(r), "Zebra  ");
  EXPECT_EQ(r.errorTones, 0);
}

TEST_F(KarteiScenario, PullDownStaysOpenOnTheSameItemAfterACommand) {
  // The pull-down opens on its first item in row 3; four steps down reach item 5 in row 7.
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltS, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyEnter});
  EXPECT_EQ(Title(r), "Zebra  ");
  // Suchen's pull-down: item 5 on row 7, highlighted with the triangles.
  EXPECT_EQ(r.Cells(14, 7, 28), "►Vorwärts blättern     PgDn◄");
  EXPECT_EQ(r.Cells(1, 25, 30), " Nächste Karteikarte anzeigen ");
}

TEST_F(KarteiScenario, EscOnTheBarDoesNothing) {
  RunResult before = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyRight});
  // The same keys plus two Esc; comparing the whole grid catches a change anywhere on the screen,
  // not just on the bar.
  RunResult after = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyRight, kKeyEsc, kKeyEsc});
  EXPECT_TRUE(after.scriptRanDry);
  EXPECT_EQ(before.cells, after.cells);
}

TEST_F(KarteiScenario, DownKeyWrapsTheMouseStops) {
  // Datei has 9 items; End goes to "Exit".
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD, kKeyEnd, kKeyDown});
  EXPECT_EQ(r.Cells(3, 3, 20), "►Auswählen       F3◄");
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD, kKeyEnd, kMouseDown});
  EXPECT_EQ(r.Cells(3, 11, 20), "►Exit         Alt-X◄");
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD, kKeyUp});
  EXPECT_EQ(r.Cells(3, 11, 20), "►Exit         Alt-X◄");
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD, kMouseUp});
  EXPECT_EQ(r.Cells(3, 3, 20), "►Auswählen       F3◄");
}

TEST_F(KarteiScenario, AltXWithAPullDownOpenEndsThroughTheExitSequence) {
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD, kKeyDown, kKeyAltX});
  ASSERT_TRUE(r.scriptRanDry);  // the closing window waits for its key
  EXPECT_NE(r.Row(25).find("Mit einer [Taste] bestätigen"), std::string::npos);
  EXPECT_TRUE(s.Exists("ADRESSEN.INF"));
  // The profile is not there while the closing window waits; it is written only after the key that
  // closes it.
  EXPECT_FALSE(s.Exists("ZMKARTEI.PRO"));

  // The run above was stopped, so its files are put back first and this one repeats the whole way
  // from the same start.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltD, kKeyDown, kKeyAltX, kKeyEnter});
  EXPECT_FALSE(r.scriptRanDry);
  EXPECT_EQ(r.exitCode, 0);
  std::string profile = s.ReadFile("ZMKARTEI.PRO");
  // rfind with position 0 matches only at the start, so this checks how the profile begins.
  EXPECT_EQ(profile.rfind("Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:ADRESSEN\r\n.CARDKEY :Apfel\r\n", 0), 0u)
      << profile;
  EXPECT_NE(profile.find(".SCHATTEN:1\r\n.SCRNSAVE:1\r\n.CLICK   :0\r\n.FLUSH   :0\r\n"), std::string::npos) << profile;
  EXPECT_EQ(InfFields(s.ReadFile("ADRESSEN.INF")), std::string(81, '\0'));
}

TEST_F(KarteiScenario, ExitFromTheMenuKeepsTheCurrentCardForTheNextStart) {
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn, kAltD, 'E', kKeyEnter});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".CARDKEY :Zebra\r\n"), std::string::npos);
  // The run before ended, so its profile is still there and its .CARDKEY picks the card shown
  // here.
  r = s.Run({"ADRESSEN"}, {kKeyEnter});
  EXPECT_EQ(Title(r), "Zebra  ");
}

TEST_F(KarteiScenario, ProfileRulesAtStart) {
  s.MakeCardFile("KUNDEN", {"Anton", "Müller & Co", "Zoo"});
  // Values that need tidying: a set name in small letters, a title with trailing blanks, a number
  // with a blank inside. \x81 is ü in code page 437.
  s.WriteFile("ZMKARTEI.PRO",
              "Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:kunden\r\n.CARDKEY :M\x81ller & Co   \r\n"
              ".UHR:     1\r\n.CARDSIZE:2 4\r\n.FUSSFORE:14\r\n.FUSSBACK:1\r\n");
  // No argument, so the set comes from .WORKFILE.
  RunResult r = s.Run({}, {kKeyEnter});
  EXPECT_EQ(r.Cells(62, 25, 8), "KUNDEN  ");
  EXPECT_EQ(r.Cells(6, 5, 12), "Müller & Co ");
  EXPECT_EQ(r.Colour(1, 25), 14 + 16 * 1);
  // A run that ends writes the profile anew: "2 4" comes back as 24, the set name in capitals and
  // the title without its blanks, while the blanks in .UHR stay.
  r = s.Run({}, {kKeyEnter, kKeyAltX, kKeyEnter});
  std::string written = s.ReadFile("ZMKARTEI.PRO");
  EXPECT_NE(written.find(".UHR:     1\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find(".CARDSIZE:24\r\n"), std::string::npos);
  EXPECT_NE(written.find(".WORKFILE:KUNDEN\r\n"), std::string::npos);
  EXPECT_NE(written.find(".CARDKEY :M\x81ller & Co\r\n"), std::string::npos);
}

TEST_F(KarteiScenario, StartCardThatDoesNotExistShowsTheFirst) {
  s.WriteFile("ZMKARTEI.PRO", ".CARDKEY :Nirgendwo\r\n");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter});
  EXPECT_EQ(Title(r), "Apfel  ");
}

TEST_F(KarteiScenario, MonoSchemeIsUsedAndWrittenToTheProfile) {
  RunResult r = s.Run({"/mono", "ADRESSEN"}, {kKeyEnter});
  EXPECT_EQ(r.Cells(62, 25, 8), "ZMKARTEI");  // only the first parameter names the set
  EXPECT_EQ(r.Colour(1, 2), 0);              // background 0 on 0
  EXPECT_EQ(r.Colour(30, 25), 0 + 16 * 7);   // footer 0 on 7
  // The option also works in capitals and after the set name. This run has to end, as the colours
  // are checked in the profile it writes.
  r = s.Run({"ADRESSEN", "/MONO"}, {kKeyEnter, kKeyAltX, kKeyEnter});
  std::string p = s.ReadFile("ZMKARTEI.PRO");
  for (const char* line : {".BACKFORE:0\r\n", ".BACKBACK:0\r\n", ".PULLFORE:0\r\n", ".PULLBACK:7\r\n",
                           ".HELPFORE:0\r\n", ".HELPBACK:7\r\n", ".MSGWFORE:15\r\n", ".MSGWBACK:0\r\n",
                           ".SCHATTEN:0\r\n"})
    EXPECT_NE(p.find(line), std::string::npos) << line;
}

TEST_F(KarteiScenario, CardFileNameFromTheCommandLine) {
  s.MakeCardFile("VERYLONG", {"Eins"});
  // The extension is dropped and the name cut to eight characters: "verylongname.dat" becomes
  // VERYLONG.
  RunResult r = s.Run({"verylongname.dat"}, {kKeyEnter});
  EXPECT_EQ(r.Cells(62, 25, 8), "VERYLONG");
  EXPECT_EQ(Title(r), "Eins   ");
  r = s.Run({s.Dir() + "/adressen.dat"}, {kKeyEnter});
  EXPECT_EQ(r.Cells(62, 25, 8), "ADRESSEN");
}

TEST_F(KarteiScenario, NewCardFileIsCreatedAndAsksForTheFirstCard) {
  RunResult r = s.Run({"NEU"}, {kKeyEnter});
  EXPECT_NE(r.Row(12).find("Die Kartei \"NEU\" gibt es noch nicht - neu anlegen?"), std::string::npos) << r.Row(12);
  EXPECT_FALSE(s.Exists("NEU.DAT"));
  r = s.Run({"NEU"}, {kKeyEnter, 'j'});
  EXPECT_NE(r.Row(11).find("A C H T U N G !"), std::string::npos);
  EXPECT_NE(r.Row(13).find("In der Kartei \"NEU\" ist keine Karte"), std::string::npos);
  EXPECT_EQ(r.Cells(30, 1, 17), "Zettelmeister 2.0");
  // The run was stopped at the message, but its files stay visible until the next run or
  // WriteFile.
  for (const char* f : {"NEU.DAT", "NEU.ZKX", "NEU.CRP", "NEU.TAG"}) EXPECT_TRUE(s.Exists(f)) << f;
  EXPECT_EQ(s.ReadFile("NEU.DAT").size(), 328u);
}

// The files a run left in the scenario's directory.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // directory_iterator gives no particular order; sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KarteiNewName, NeinOrAltXAtTheFirstCardLeavesNoFile) {
  struct Case {
    const char* name;
    std::initializer_list<int> keys;
  } cases[] = {
      {"Nein", {kKeyEnter, 'n'}},
      {"Esc on the question", {kKeyEnter, kKeyEsc}},
      {"Alt+X at the first-card message", {kKeyEnter, 'j', kKeyAltX, kKeyEnter}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These runs end and would leave their files to the next case, so each case gets an empty
    // directory.
    Scenario fresh;
    RunResult r = fresh.Run({"NEU"}, c.keys);
    EXPECT_FALSE(r.scriptRanDry);
    EXPECT_EQ(r.exitCode, 0);
    // An empty list also rules out a profile. In the last case 'j' has already agreed to the new
    // set, and still nothing may remain.
    EXPECT_EQ(FilesIn(fresh.Dir()), std::vector<std::string>{});
  }
  // With a profile there, it is kept (and written as always).
  Scenario withProfile;
  withProfile.WriteFile("ZMKARTEI.PRO", ".SCHATTEN:0\r\n");
  RunResult r = withProfile.Run({"NEU"}, {kKeyEnter, 'j', kKeyAltX, kKeyEnter});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(FilesIn(withProfile.Dir()), std::vector<std::string>{"ZMKARTEI.PRO"});
}

TEST_F(KarteiScenario, SecondInstanceOnTheSameSetIsRefused) {
  platform::FileLock held;
  ASSERT_EQ(held.Acquire(s.Path("ADRESSEN.DAT")), platform::LockResult::Locked);
  // The same keys bring a run that starts normally to exit code 0, as the run after Release shows,
  // so 1 here means it was refused.
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyAltX, kKeyEnter});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(s.Exists("ADRESSEN.TAG"));
  EXPECT_FALSE(s.Exists("ZMKARTEI.PRO"));
  held.Release();
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyAltX, kKeyEnter});
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(KarteiScenario, SetWithOnlySomeStoreFilesIsRefusedUnchanged) {
  std::string dat = s.ReadFile("ADRESSEN.DAT");
  // Leaves the set incomplete; the run must neither recreate the missing file nor touch the
  // remaining data.
  ASSERT_EQ(std::remove(s.Path("ADRESSEN.CRP").c_str()), 0);
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyAltX, kKeyEnter});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(s.ReadFile("ADRESSEN.DAT"), dat);
  EXPECT_FALSE(s.Exists("ADRESSEN.CRP"));
  EXPECT_FALSE(s.Exists("ADRESSEN.TAG"));
}


TEST(KarteiOneCard, PagingAndFirstLastOnlyKeepTheCard) {
  Scenario s;
  s.MakeCardFile("EINS", {"Solo"});
  // PgDn and PgUp each sound a tone, 'E' and 'T' none. The final Esc matters: the pull-down would
  // cover part of the content in row 7, which is read below.
  RunResult r = s.Run({"EINS"}, {kKeyEnter, kKeyPgDn, kKeyPgUp, kAltS, 'E', 'T', kKeyEsc});
  EXPECT_EQ(Title(r), "Solo   ");
  EXPECT_EQ(r.Cells(6, 7, 15), "Inhalt von Solo");
  EXPECT_EQ(r.errorTones, 2);
  EXPECT_EQ(r.Cells(70, 25, 5), " 1/0 ");
}

TEST_F(KarteiScenario, MarkOfACardRemovedByOtherMeansStillCounts) {
  // Marks Zebra and ends the program, so that the mark is still on disk for the next run.
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn, '+', kKeyAltX, kKeyEnter});
  ASSERT_EQ(r.exitCode, 0);
  // The store is written anew without Zebra; the mark index keeps its title.
  s.MakeCardFile("ADRESSEN", {"Apfel", "apfel"});
  r = s.Run({"ADRESSEN"}, {kKeyEnter});
  // Two cards remain, yet one mark is counted, though its card is gone.
  EXPECT_EQ(r.Cells(70, 25, 5), " 2/1 ");
}

}  // namespace
}  // namespace kartei_test
