// The search commands in whole kartei runs on the headless display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../kartei/kartei_scenario.h"
#include "scenario_keys.h"
#include "search_fixture.h"

namespace search_test {
namespace {

// ---------------------------------------------------------------- search

class TitleSearch : public ::testing::Test {
 protected:
  // Title order: Meier, MüLLER, Müller, MÜLLER, Zander.
  void SetUp() override {
    MakeCards(s, "NAMEN", {{"Zander", {"z"}}, {"MÜLLER", {"gross"}}, {"Müller", {"klein"}},
                           {"MüLLER", {"gemischt"}}, {"Meier", {"m"}}});
  }
  // Suchen / "inhalt im Kartentitel" with the word.
  Keys Search(const std::string& word) { return Start()({kAltS, 'K'}).Text(word)({kKeyEnter}).Later(); }
  Scenario s;
};

TEST_F(TitleSearch, UmlautsAreCaseFoldedLikeAToZ) {
  RunResult r = s.Run({"NAMEN"}, Search("müller"));
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_EQ(Title(r), "MüLLER ");
  for (int col = 6; col <= 11; ++col) EXPECT_EQ(r.Colour(col, 5), kHighlight) << col;
  EXPECT_EQ(r.Colour(12, 5), kFieldColour);
  EXPECT_NE(Footer(r).find("Nächste Karte"), std::string::npos) << Footer(r);
  EXPECT_NE(Footer(r).find("Abbrechen"), std::string::npos);
  EXPECT_EQ(Footer(r).find("Weitersuchen"), std::string::npos);

  r = s.Run({"NAMEN"}, Search("müller")({'N'}).Later());
  EXPECT_EQ(Title(r), "Müller ");
  EXPECT_EQ(r.Colour(6, 5), kHighlight);

  // MÜLLER is a hit too: "müller" finds it.
  r = s.Run({"NAMEN"}, Search("müller")({'N'}).Later()({'N'}).Later());
  EXPECT_EQ(Title(r), "MÜLLER ");
  EXPECT_EQ(r.Colour(6, 5), kHighlight);

  r = s.Run({"NAMEN"}, Search("müller")({'N'}).Later()({'N'}).Later()({'N'}).Later());
  EXPECT_TRUE(OnScreen(r, "Es wurden keine (weiteren) Karten gefunden!"));

  // The last hit stays current after the message.
  r = s.Run({"NAMEN"}, Search("müller")({'N'}).Later()({'N'}).Later()({'N'}).Later()({kKeyEnter}).Later());
  EXPECT_EQ(Title(r), "MÜLLER ");
  EXPECT_EQ(r.Cells(6, 7, 5), "gross");
  EXPECT_EQ(r.Colour(6, 5), kFieldColour);  // drawn again without the highlight
}

TEST_F(TitleSearch, PartOfTitleIsHighlightedWhereItStands) {
  RunResult r = s.Run({"NAMEN"}, Search("NDE"));
  EXPECT_EQ(Title(r), "Zander ");
  EXPECT_EQ(r.Colour(7, 5), kFieldColour);
  for (int col = 8; col <= 10; ++col) EXPECT_EQ(r.Colour(col, 5), kHighlight) << col;
  EXPECT_EQ(r.Colour(11, 5), kFieldColour);
}

TEST_F(TitleSearch, SearchAndMarkByTitleShareTheRememberedWord) {
  // Searched, stopped at the first hit; the mark command's prompt shows the word.
  RunResult r = s.Run({"NAMEN"}, Search("mül")({'A'}).Later()({kAltM, 'K'}));
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_TRUE(OnScreen(r, "Suchwort im Kartentitel"));
  EXPECT_TRUE(OnScreen(r, "mül")) << r.Row(13);
  // The content search has a word of its own, still empty.
  r = s.Run({"NAMEN"}, Search("mül")({'A'}).Later()({kAltS, 'I'}));
  EXPECT_TRUE(OnScreen(r, "Suchwort im Karteninhalt"));
  EXPECT_FALSE(OnScreen(r, "mül"));
}

TEST_F(TitleSearch, MarkingByTitleMarksEveryHitAndKeepsTheCurrentCard) {
  Keys mark = Start()({kAltM, 'K'}).Text("müller")({kKeyEnter}).Later();
  RunResult r = s.Run({"NAMEN"}, mark);
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_EQ(Title(r), "Meier  ");
  EXPECT_EQ(Counter(r), " 5/3       ");
  EXPECT_EQ(r.Cells(6, 4, 1), " ");
  EXPECT_FALSE(OnScreen(r, "gefunden"));  // no message in mark mode
  r = s.Run({"NAMEN"}, Keys(mark).Exit());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(MarksOnDisk(s, "NAMEN"), (Marks{"MüLLER", "Müller", "MÜLLER"}));
}

TEST_F(TitleSearch, CancelledPromptChangesNothing) {
  RunResult r = s.Run({"NAMEN"}, Start()({kKeyPgDn, kAltS, 'K'}).Text("mül")({kKeyEsc}).Later());
  EXPECT_EQ(Title(r), "MüLLER ");
  EXPECT_EQ(r.Colour(6, 5), kFieldColour);
  EXPECT_FALSE(OnScreen(r, "gefunden"));
}

class ContentSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> long_card(30, "nichts");
    long_card[29] = "ganz unten ein Treffer";
    MakeCards(s, "NOTIZEN", {{"Alpha", {"kein", "Treffer hier", "noch ein TREFFER"}},
                             {"Beta", {"leer", "treffer"}},
                             {"Gamma", long_card},
                             {"Omega", {"nichts"}}});
  }
  // Suchen / "Inhalt in der Karte" (item I) or "in Gesamter Karte" (G).
  Keys Search(int item, const std::string& word) {
    return Start()({kAltS, item}).Text(word)({kKeyEnter}).Later();
  }
  Scenario s;
};

TEST_F(ContentSearch, WeitersuchenFindsTheNextLineOfTheSameCardFirst) {
  RunResult r = s.Run({"NOTIZEN"}, Search('I', "treffer"));
  EXPECT_EQ(Title(r), "Alpha  ");
  EXPECT_EQ(r.Cells(6, 8, 12), "Treffer hier");
  for (int col = 6; col <= 12; ++col) EXPECT_EQ(r.Colour(col, 8), kHighlight) << col;
  EXPECT_EQ(r.Colour(13, 8), kFieldColour);
  EXPECT_NE(Footer(r).find("Weitersuchen"), std::string::npos) << Footer(r);

  r = s.Run({"NOTIZEN"}, Search('I', "treffer")({'W'}).Later());
  EXPECT_EQ(Title(r), "Alpha  ");
  EXPECT_EQ(r.Colour(6, 8), kFieldColour);  // the card drawn afresh
  EXPECT_EQ(r.Colour(15, 9), kHighlight);   // "noch ein TREFFER": from index 9
  EXPECT_EQ(r.Colour(14, 9), kFieldColour);

  r = s.Run({"NOTIZEN"}, Search('I', "treffer")({'W'}).Later()({'W'}).Later());
  EXPECT_EQ(Title(r), "Beta   ");
  EXPECT_EQ(r.Colour(6, 8), kHighlight);
}

TEST_F(ContentSearch, AHitBelowTheWindowScrollsTheContent) {
  RunResult r = s.Run({"NOTIZEN"}, Search('I', "ganz"));
  EXPECT_EQ(Title(r), "Gamma  ");
  // Line 30 with the view from line 23: on the eighth content row.
  EXPECT_EQ(r.Cells(6, 14, 22), "ganz unten ein Treffer");
  EXPECT_EQ(r.Colour(6, 14), kHighlight);
  EXPECT_EQ(r.Colour(10, 14), kFieldColour);
}

TEST_F(ContentSearch, NaechsteKarteSkipsTheRestOfTheCard) {
  RunResult r = s.Run({"NOTIZEN"}, Search('I', "treffer")({'N'}).Later());
  EXPECT_EQ(Title(r), "Beta   ");
}

TEST_F(ContentSearch, AbbrechenLeavesTheLastHitCurrent) {
  RunResult r = s.Run({"NOTIZEN"}, Search('I', "treffer")({'N'}).Later()({'A'}).Later());
  EXPECT_EQ(Title(r), "Beta   ");
  EXPECT_EQ(r.Colour(6, 8), kFieldColour);
  EXPECT_FALSE(OnScreen(r, "gefunden"));
  // Esc on the bar is the same.
  r = s.Run({"NOTIZEN"}, Search('I', "treffer")({'N'}).Later()({kKeyEsc}).Later());
  EXPECT_EQ(Title(r), "Beta   ");
}

TEST_F(ContentSearch, AWalkWithoutHitComesBackToTheCardOfBefore) {
  Keys keys = Start()({kKeyPgDn, kKeyPgDn, kAltS, 'I'}).Text("xyz")({kKeyEnter}).Later();
  RunResult r = s.Run({"NOTIZEN"}, keys);
  EXPECT_TRUE(OnScreen(r, "Keine (weiteren) Karten gefunden!"));
  r = s.Run({"NOTIZEN"}, Keys(keys)({kKeyEnter}).Later());
  EXPECT_EQ(Title(r), "Gamma  ");
  EXPECT_EQ(r.Cells(6, 7, 6), "nichts");
}

TEST_F(ContentSearch, EscWhileScanningStopsTheWalk) {
  // Esc typed at once: the walk stops after the first card, no message.
  Keys keys = Start()({kKeyPgDn, kAltS, 'I'}).Text("unten")({kKeyEnter, kKeyEsc}).Later();
  RunResult r = s.Run({"NOTIZEN"}, keys);
  EXPECT_EQ(Title(r), "Beta   ");
  EXPECT_FALSE(OnScreen(r, "gefunden"));
  EXPECT_EQ(Footer(r).find("Nächste Karte"), std::string::npos) << Footer(r);
}

TEST_F(ContentSearch, WholeCardLooksAtTheTitleFirstThenTheLines) {
  // Alpha: "e" only in its content ("kein", line 1).
  RunResult r = s.Run({"NOTIZEN"}, Search('G', "e"));
  EXPECT_EQ(Title(r), "Alpha  ");
  EXPECT_EQ(r.Colour(7, 7), kHighlight);
  EXPECT_EQ(r.Colour(7, 5), kFieldColour);
  // Beta: the title first, then its lines.
  r = s.Run({"NOTIZEN"}, Search('G', "e")({'N'}).Later());
  EXPECT_EQ(Title(r), "Beta   ");
  EXPECT_EQ(r.Colour(7, 5), kHighlight);
  EXPECT_EQ(r.Colour(7, 7), kFieldColour);
  r = s.Run({"NOTIZEN"}, Search('G', "e")({'N'}).Later()({'W'}).Later());
  EXPECT_EQ(Title(r), "Beta   ");
  EXPECT_EQ(r.Colour(7, 5), kFieldColour);
  EXPECT_EQ(r.Colour(7, 7), kHighlight);  // "leer"
}

TEST_F(ContentSearch, MarkingByContentMarksMatchingCardsOnly) {
  Keys mark = Start()({kAltM, 'I'}).Text("treffer")({kKeyEnter}).Later();
  RunResult r = s.Run({"NOTIZEN"}, mark);
  EXPECT_EQ(Counter(r), " 4/3       ");
  EXPECT_EQ(Title(r), "Alpha  ");
  EXPECT_EQ(r.Cells(6, 4, 1), "*");  // the current card was among them
  r = s.Run({"NOTIZEN"}, Keys(mark).Exit());
  EXPECT_EQ(MarksOnDisk(s, "NOTIZEN"), (Marks{"Alpha", "Beta", "Gamma"}));
}

TEST_F(ContentSearch, ExactTitle) {
  RunResult r = s.Run({"NOTIZEN"}, Start()({kAltS, 'X'}).Text("Gamma")({kKeyEnter}).Later());
  EXPECT_EQ(Title(r), "Gamma  ");
  // Case matters: the card of before stays, with the message.
  Keys miss = Start()({kKeyPgDn, kAltS, 'X'}).Text("gamma")({kKeyEnter}).Later();
  r = s.Run({"NOTIZEN"}, miss);
  EXPECT_TRUE(OnScreen(r, "Kartentitel nicht vorhanden!"));
  r = s.Run({"NOTIZEN"}, Keys(miss)({kKeyEnter}).Later());
  EXPECT_EQ(Title(r), "Beta   ");
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

TEST(WholeCardMarking, TakesTheTitleOrTheContent) {
  // "eta": Beta by its title only; "unten": Gamma by its content only.
  for (const char* word : {"eta", "unten"}) {
    SCOPED_TRACE(word);
    Scenario fresh;
    MakeCards(fresh, "NOTIZEN", {{"Alpha", {"nichts"}}, {"Beta", {"leer"}}, {"Gamma", {"ganz unten"}}});
    Keys mark = Start()({kAltM, 'G'}).Text(word)({kKeyEnter}).Later();
    EXPECT_EQ(fresh.Run({"NOTIZEN"}, Keys(mark).Exit()).exitCode, 0);
    EXPECT_EQ(MarksOnDisk(fresh, "NOTIZEN"), Marks{std::string(word) == "eta" ? "Beta" : "Gamma"});
  }
}

TEST_F(ContentSearch, AnEmptyWordFindsNothing) {
  RunResult r = s.Run({"NOTIZEN"}, Search('I', ""));
  EXPECT_TRUE(OnScreen(r, "Keine (weiteren) Karten gefunden!"));
  r = s.Run({"NOTIZEN"}, Start()({kAltM, 'I', kKeyEnter}).Later());
  EXPECT_EQ(Counter(r), " 4/0       ");
}

TEST_F(ContentSearch, ExactTitleTypedWithTrailingBlanks) {
  RunResult r = s.Run({"NOTIZEN"}, Start()({kAltS, 'X'}).Text("Omega   ")({kKeyEnter}).Later());
  EXPECT_EQ(Title(r), "Omega  ");
  EXPECT_FALSE(OnScreen(r, "Kartentitel nicht vorhanden!"));
  // Esc at the prompt keeps the card.
  r = s.Run({"NOTIZEN"}, Start()({kKeyPgDn, kAltS, 'X'}).Text("Omega")({kKeyEsc}).Later());
  EXPECT_EQ(Title(r), "Beta   ");
}

}  // namespace
}  // namespace search_test
