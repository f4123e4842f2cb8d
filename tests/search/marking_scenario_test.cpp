// Marking by hand, stepping through the marked cards, removing all marks and
// deleting the marked cards, in whole kartei runs; every change of marks is
// also checked in the .TAG index on disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../kartei/kartei_scenario.h"
#include "scenario_keys.h"
#include "search_fixture.h"

namespace search_test {
namespace {

class Marking : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCards(s, "KASTEN", {{"Anna", {"Inhalt von Anna"}},
                            {"Bert", {"Inhalt von Bert"}},
                            {"Carl", {"Inhalt von Carl"}},
                            {"Dora", {"Inhalt von Dora"}},
                            {"Emil", {"Inhalt von Emil"}}});
  }
  Scenario s;
};

TEST_F(Marking, PlusAndMinusFollowTheFooterCounter) {
  RunResult r = s.Run({"KASTEN"}, Start()({'+'}));
  EXPECT_EQ(r.Cells(6, 4, 1), "*");
  EXPECT_EQ(Counter(r), " 5/1       ");
  // Marking a marked card and unmarking an unmarked one change nothing.
  r = s.Run({"KASTEN"}, Start()({'+', '+'}));
  EXPECT_EQ(Counter(r), " 5/1       ");
  r = s.Run({"KASTEN"}, Start()({'+', '+', '-'}));
  EXPECT_EQ(r.Cells(6, 4, 1), " ");
  EXPECT_EQ(Counter(r), " 5/0       ");
  r = s.Run({"KASTEN"}, Start()({'+', '-', '-'}));
  EXPECT_EQ(Counter(r), " 5/0       ");

  r = s.Run({"KASTEN"}, Start()({'+', kKeyPgDn, kKeyPgDn, '+', '+'}).Exit());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), (Marks{"Anna", "Carl"}));
  // The next run starts on Carl, the card current at the exit.
  r = s.Run({"KASTEN"}, Start()({'-'}).Exit());
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), (Marks{"Anna"}));
}

TEST_F(Marking, PlusWithAMenuOpenKeepsThePullDown) {
  // Datei's pull-down covers the card's mark: it goes away and comes back.
  RunResult r = s.Run({"KASTEN"}, Start()({kAltD, '+'}));
  EXPECT_EQ(Counter(r), " 5/1       ");
  EXPECT_TRUE(OnScreen(r, "Auswählen       F3"));
}

TEST_F(Marking, NextAndPreviousMarkedFromAnUnmarkedCardBetween) {
  // Bert and Dora marked, Carl current.
  Keys between = Start()({kKeyPgDn, '+', kKeyPgDn, kKeyPgDn, '+', kKeyPgUp});
  RunResult r = s.Run({"KASTEN"}, Keys(between)({kAltM, 'N'}));
  EXPECT_EQ(Title(r), "Dora   ");
  EXPECT_EQ(r.errorTones, 0);
  r = s.Run({"KASTEN"}, Keys(between)({kAltM, 'V'}));
  EXPECT_EQ(Title(r), "Bert   ");
  // On the last marked card: the tone, and the card stays.
  r = s.Run({"KASTEN"}, Keys(between)({kAltM, 'N', 'N'}));
  EXPECT_EQ(Title(r), "Dora   ");
  EXPECT_EQ(r.errorTones, 1);
  // Before the first marked card there is none.
  r = s.Run({"KASTEN"}, Keys(between)({kAltM, 'V', 'V'}));
  EXPECT_EQ(Title(r), "Bert   ");
  EXPECT_EQ(r.errorTones, 1);
  // From after the last marked card, back to it.
  r = s.Run({"KASTEN"}, Keys(between)({kKeyPgDn, kKeyPgDn, kAltM, 'V'}));
  EXPECT_EQ(Title(r), "Dora   ");
}

TEST_F(Marking, StepsAndDeletionNeedMarks) {
  for (int item : {'N', 'V', 'S', 'L'}) {
    RunResult r = s.Run({"KASTEN"}, Start()({kAltM, item}));
    EXPECT_TRUE(OnScreen(r, "Es sind keine Karten markiert!")) << static_cast<char>(item);
  }
}

TEST_F(Marking, UnmarkAllAsksFirst) {
  Keys marked = Start()({'+', kKeyPgDn, '+', kKeyPgDn, kKeyPgDn, '+'});
  RunResult r = s.Run({"KASTEN"}, Keys(marked)({kAltM, 'A'}));
  EXPECT_TRUE(OnScreen(r, "Diese Funktion entfernt alle Markierungen! Fortfahren?"));
  r = s.Run({"KASTEN"}, Keys(marked)({kAltM, 'A', 'N'}).Exit());
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), (Marks{"Anna", "Bert", "Dora"}));
  ForgetProfile(s);
  r = s.Run({"KASTEN"}, Keys(marked)({kAltM, 'A', 'J'}).Later());
  EXPECT_EQ(Counter(r), " 5/0       ");
  EXPECT_EQ(Title(r), "Dora   ");
  EXPECT_EQ(r.Cells(6, 4, 1), " ");
  r = s.Run({"KASTEN"}, Keys(marked)({kAltM, 'A', 'J'}).Later().Exit());
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), Marks{});
}

TEST_F(Marking, DeleteMarkedDeletesOnlyTheMarkedCards) {
  // Anna and Carl marked, Dora current.
  Keys keys = Start()({'+', kKeyPgDn, kKeyPgDn, '+', kKeyPgDn, kAltM, 'S'});
  RunResult r = s.Run({"KASTEN"}, keys);
  EXPECT_TRUE(OnScreen(r, "2 Karten löschen ?"));
  r = s.Run({"KASTEN"}, Keys(keys)({'N'}).Later());
  EXPECT_EQ(Counter(r), " 5/2       ");
  r = s.Run({"KASTEN"}, Keys(keys)({'J'}).Later());
  EXPECT_EQ(Counter(r), " 3/0       ");
  EXPECT_EQ(Title(r), "Dora   ");
  r = s.Run({"KASTEN"}, Keys(keys)({'J'}).Later()({kKeyPgUp, kKeyPgUp}));
  EXPECT_EQ(Title(r), "Bert   ");
  EXPECT_EQ(r.errorTones, 1);  // Bert is the first card now
  r = s.Run({"KASTEN"}, Keys(keys)({'J'}).Later().Exit());
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), Marks{});
}

TEST_F(Marking, RestoreAfterDeleteMarkedBringsBackTheLastCardUnmarked) {
  // Bert and Carl marked and deleted (Carl last), Anna current.
  Keys keys = Start()({kKeyPgDn, '+', kKeyPgDn, '+', kKeyPgUp, kKeyPgUp, kAltM, 'S', 'J'}).Later()({kAltK, 'W'});
  RunResult r = s.Run({"KASTEN"}, keys);
  EXPECT_TRUE(OnScreen(r, "Karte wurde wieder in die Datei eingefügt!"));
  r = s.Run({"KASTEN"}, Keys(keys).Later()({kKeyEsc}).Later()({kKeyEsc}));  // message, pull-down
  EXPECT_EQ(Title(r), "Carl   ") << Screen(r);
  EXPECT_EQ(r.Cells(6, 7, 15), "Inhalt von Carl");
  EXPECT_EQ(r.Cells(6, 4, 1), " ");
  EXPECT_EQ(Counter(r), " 4/0       ");
  // Only one card comes back.
  r = s.Run({"KASTEN"}, Keys(keys).Later()({kKeyEnter}).Later()({'W'}));
  EXPECT_TRUE(OnScreen(r, "Keine Karte zum Wiederherstellen vorhanden!"));
  r = s.Run({"KASTEN"}, Keys(keys).Later()({kKeyEnter}).Later().Exit());
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), Marks{});
}

TEST_F(Marking, DeleteMarkedWithEveryCardMarkedAsksForAFirstCard) {
  Keys keys = Start()({'+', kKeyPgDn, '+', kKeyPgDn, '+', kKeyPgDn, '+', kKeyPgDn, '+', kAltM, 'S'});
  RunResult r = s.Run({"KASTEN"}, keys);
  EXPECT_TRUE(OnScreen(r, "5 Karten löschen ?"));
  r = s.Run({"KASTEN"}, Keys(keys)({'J'}).Later());
  EXPECT_TRUE(OnScreen(r, "A C H T U N G !"));
  EXPECT_TRUE(OnScreen(r, "In der Kartei \"KASTEN\" ist keine Karte"));
  // The first card entered afterwards is the only card; no mark is left.
  Keys firstCard = Keys(keys)({'J'}).Later()({kKeyEnter}).Later().Text("Neu")({kKeyEnter}).Later()({kKeyEsc});
  r = s.Run({"KASTEN"}, Keys(firstCard).Later());
  EXPECT_EQ(Title(r), "Neu    ") << Screen(r);
  EXPECT_EQ(Counter(r), " 1/0       ");
  r = s.Run({"KASTEN"}, Keys(firstCard).Later().Exit());
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), Marks{});
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

// Bert and Dora marked, and a mark "Bertha" whose card is gone.
class StaleMark : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCards(s, "KASTEN", {{"Anna", {"Inhalt von Anna"}},
                            {"Bert", {"Inhalt von Bert"}},
                            {"Carl", {"Inhalt von Carl"}},
                            {"Dora", {"Inhalt von Dora"}}});
    MakeMarks(s, "KASTEN", {"Bert", "Bertha", "Dora"});
  }
  Scenario s;
};

TEST_F(StaleMark, NextMarkedStopsAtAMarkWithoutCard) {
  // From Bert the next mark is Bertha: the tone, Bert stays.
  RunResult r = s.Run({"KASTEN"}, Start()({kKeyPgDn, kAltM, 'N'}));
  EXPECT_EQ(Title(r), "Bert   ");
  EXPECT_EQ(r.errorTones, 1);
  // From Carl (after Bertha) Dora is found.
  r = s.Run({"KASTEN"}, Start()({kKeyPgDn, kKeyPgDn, kAltM, 'N'}));
  EXPECT_EQ(Title(r), "Dora   ");
  EXPECT_EQ(r.errorTones, 0);
}

TEST_F(StaleMark, UnmarkAllSkipsIt) {
  RunResult r = s.Run({"KASTEN"}, Start()({kAltM, 'A', 'J'}).Later().Exit());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), Marks{"Bertha"});
}

TEST_F(StaleMark, DeleteMarkedDropsItAndRestoresTheLastRealCard) {
  Keys keys = Start()({kAltM, 'S'});
  RunResult r = s.Run({"KASTEN"}, keys);
  EXPECT_TRUE(OnScreen(r, "3 Karten löschen ?"));
  keys({'J'}).Later();
  r = s.Run({"KASTEN"}, keys);
  EXPECT_EQ(Counter(r), " 2/0       ");
  EXPECT_EQ(Title(r), "Anna   ");
  // Dora was the last card deleted.
  keys({kAltK, 'W'}).Later()({kKeyEnter}).Later()({kKeyEsc});
  r = s.Run({"KASTEN"}, keys);
  EXPECT_EQ(Title(r), "Dora   ") << Screen(r);
  EXPECT_EQ(r.Cells(6, 7, 15), "Inhalt von Dora");
  r = s.Run({"KASTEN"}, Keys(keys).Exit());
  EXPECT_EQ(MarksOnDisk(s, "KASTEN"), Marks{});
}

TEST_F(StaleMark, TheMarkedListLeftOnItKeepsTheCardOfBefore) {
  RunResult r = s.Run({"KASTEN"}, Start()({kKeyPgDn, kKeyPgDn, kKeyPgDn, kAltM, 'L'}));
  EXPECT_EQ(r.Cells(4, 6, 9), "►* Bert  ");
  EXPECT_EQ(r.Cells(4, 7, 9), " * Bertha");
  r = s.Run({"KASTEN"}, Start()({kKeyPgDn, kKeyPgDn, kKeyPgDn, kAltM, 'L', kKeyDown, kKeyEnter}));
  EXPECT_EQ(Title(r), "Dora   ");
  EXPECT_EQ(r.Cells(6, 7, 15), "Inhalt von Dora");
}

}  // namespace
}  // namespace search_test
