// Search, marking and the title lists in whole kartei runs on the headless
// display.  Keys typed after a walk has started wait behind a short pause,
// as a person's keys come after the walk has begun (a key already waiting
// is read by the walk itself).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../kartei/kartei_scenario.h"
#include "platform/key_input.h"
#include "search_fixture.h"
#include "ui/key_codes.h"

namespace search_test {
namespace {

using kartei_test::RunResult;
using kartei_test::Scenario;
using namespace ui;  // key codes

constexpr int kAltS = 159, kAltM = 178, kAltK = 165;
constexpr std::uint8_t kHighlight = 15;     // 15 on 0
constexpr std::uint8_t kFieldColour = 0x70;  // 0 on 7

// A key script: codes, typed text and pauses in order.
class Keys {
 public:
  Keys& operator()(std::initializer_list<int> codes) {
    for (int c : codes) ops_.push_back({Op::Code, c, {}});
    return *this;
  }
  Keys& Text(const std::string& utf8) {
    ops_.push_back({Op::Text, 0, utf8});
    return *this;
  }
  // Lets a walk start before the next key comes.
  Keys& Later() {
    ops_.push_back({Op::Pause, 20, {}});
    return *this;
  }
  // Alt+X and the key for the closing window: the set reaches the disk.
  Keys& Exit() { return (*this)({kKeyAltX}).Later()({kKeyEnter}); }
  operator std::function<void(platform::ScriptedInput&)>() const {
    auto ops = ops_;
    return [ops](platform::ScriptedInput& in) {
      for (const Op& op : ops) {
        if (op.kind == Op::Code) in.PushCode(op.code);
        if (op.kind == Op::Text) in.PushText(op.text);
        if (op.kind == Op::Pause) in.PushPause(op.code);
      }
    };
  }

 private:
  struct Op {
    enum Kind { Code, Text, Pause } kind;
    int code;
    std::string text;
  };
  std::vector<Op> ops_;
};

// Past the information window.
Keys Start() { return Keys()({kKeyEnter}); }

// The title row; an open pull-down may cover it from column 13 on.
std::string Title(const RunResult& r) { return r.Cells(6, 5, 7); }
std::string Footer(const RunResult& r) { return r.Row(25); }
std::string Counter(const RunResult& r) { return r.Cells(70, 25, 11); }
bool OnScreen(const RunResult& r, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (r.Row(row).find(text) != std::string::npos) return true;
  return false;
}

using Marks = std::vector<std::string>;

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

TEST_F(TitleSearch, UmlautsAreNotCaseFolded) {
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

  // MÜLLER is no hit: the walk ends with the message.
  r = s.Run({"NAMEN"}, Search("müller")({'N'}).Later()({'N'}).Later());
  EXPECT_TRUE(OnScreen(r, "Es wurden keine (weiteren) Karten gefunden!"));

  // The last hit stays current after the message.
  r = s.Run({"NAMEN"}, Search("müller")({'N'}).Later()({'N'}).Later()({kKeyEnter}).Later());
  EXPECT_EQ(Title(r), "Müller ");
  EXPECT_EQ(r.Cells(6, 7, 5), "klein");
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
  EXPECT_EQ(Counter(r), " 5/2       ");
  EXPECT_EQ(r.Cells(6, 4, 1), " ");
  EXPECT_FALSE(OnScreen(r, "gefunden"));  // no message in mark mode
  r = s.Run({"NAMEN"}, Keys(mark).Exit());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(MarksOnDisk(s, "NAMEN"), (Marks{"MüLLER", "Müller"}));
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
