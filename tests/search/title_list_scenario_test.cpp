// The title lists in whole kartei runs: the fill rule, the keys, quick
// search, marking from the list and the marked list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../kartei/kartei_scenario.h"
#include "scenario_keys.h"
#include "search_fixture.h"

namespace search_test {
namespace {

// List row n (1-16) is screen row 5 + n: the bar marker in column 4, the
// row text from column 5.
std::string ListRow(const RunResult& r, int n) { return r.Cells(4, 5 + n, 8); }
std::string BarRow(const std::string& title) { return "►  " + title + std::string(5 - title.size(), ' '); }
std::string PlainRow(const std::string& title) { return "   " + title + std::string(5 - title.size(), ' '); }

bool StartMarker(const RunResult& r) { return r.Row(5).find(" Anfang der Liste ") != std::string::npos; }
bool EndMarkerShown(const RunResult& r) { return r.Row(22).find("Ende der Liste") != std::string::npos; }

TEST(TitleListFill, FiveTitlesFromTheFirstFillRowsOneToFive) {
  Scenario s;
  MakeCards(s, "KLEIN", Numbered("T", 1, 5));
  RunResult r = s.Run({"KLEIN"}, Start()({kKeyF10}));
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_EQ(r.Cells(3, 4, 24), "  Liste der Karteikarten");
  EXPECT_EQ(ListRow(r, 1), BarRow("T01"));
  EXPECT_EQ(r.Cells(75, 6, 1), "◄");
  EXPECT_EQ(r.Colour(5, 6), 0x70);
  for (int n = 2; n <= 5; ++n) EXPECT_EQ(ListRow(r, n), PlainRow("T0" + std::to_string(n)));
  EXPECT_EQ(ListRow(r, 6), "        ");
  EXPECT_EQ(r.Cells(4, 5, 72), std::string() + [] {
    std::string line;
    for (int i = 0; i < 72; ++i) line += "─";
    return line;
  }());
  EXPECT_NE(Footer(r).find("[Up,Down,PgUp,PgDn,Home,End]:Blättern/Anfang/Ende  [+,-]:Auswahl  [ESC]:Abbruch"),
            std::string::npos);
}

class LongList : public ::testing::Test {
 protected:
  void SetUp() override { MakeCards(s, "LANG", Numbered("K", 1, 30)); }
  // K25 current (24 steps on), then the list.
  Keys On25() {
    Keys k = Start();
    for (int i = 0; i < 24; ++i) k({kKeyPgDn});
    return k({kKeyF10});
  }
  Scenario s;
};

TEST_F(LongList, OpenedNearTheEndFillsFromEarlierTitles) {
  RunResult r = s.Run({"LANG"}, On25());
  EXPECT_EQ(ListRow(r, 1), PlainRow("K15"));
  EXPECT_EQ(ListRow(r, 11), BarRow("K25"));
  EXPECT_EQ(ListRow(r, 16), PlainRow("K30"));
}

TEST_F(LongList, MovingTheBarAndTheMarkers) {
  // Down at the end of the list: the end marker, the bar stays.
  Keys end = On25();
  for (int i = 0; i < 6; ++i) end({kKeyDown});
  RunResult r = s.Run({"LANG"}, end);
  EXPECT_EQ(ListRow(r, 16), BarRow("K30"));
  EXPECT_TRUE(EndMarkerShown(r));
  // The marker goes with the next key.
  r = s.Run({"LANG"}, Keys(end)({kKeyUp}));
  EXPECT_EQ(ListRow(r, 15), BarRow("K29"));
  EXPECT_FALSE(EndMarkerShown(r));

  // Home: the first titles and the start marker; Up there shows it again.
  r = s.Run({"LANG"}, On25()({kKeyHome}));
  EXPECT_EQ(ListRow(r, 1), BarRow("K01"));
  EXPECT_EQ(ListRow(r, 16), PlainRow("K16"));
  EXPECT_TRUE(StartMarker(r)) << r.Row(5);
  r = s.Run({"LANG"}, On25()({kKeyHome, kKeyDown, kKeyUp, kKeyUp}));
  EXPECT_TRUE(StartMarker(r));

  // Down on row 16 scrolls one title.
  Keys bottom = On25()({kKeyHome});
  for (int i = 0; i < 16; ++i) bottom({kKeyDown});
  r = s.Run({"LANG"}, bottom);
  EXPECT_EQ(ListRow(r, 1), PlainRow("K02"));
  EXPECT_EQ(ListRow(r, 16), BarRow("K17"));

  // PgDn from the top runs into the end: the bar on row 16, the end marker.
  r = s.Run({"LANG"}, On25()({kKeyHome, kKeyPgDn}));
  EXPECT_EQ(ListRow(r, 1), PlainRow("K15"));
  EXPECT_EQ(ListRow(r, 16), BarRow("K30"));
  EXPECT_TRUE(EndMarkerShown(r));
  // PgUp from there reaches the start: the bar on row 1, the start marker.
  r = s.Run({"LANG"}, On25()({kKeyHome, kKeyPgDn, kKeyPgUp}));
  EXPECT_EQ(ListRow(r, 1), BarRow("K01"));
  EXPECT_EQ(ListRow(r, 16), PlainRow("K16"));
  EXPECT_TRUE(StartMarker(r)) << r.Row(5);

  // End: the last title at the bottom with the bar on it.
  r = s.Run({"LANG"}, On25()({kKeyHome, kKeyEnd}));
  EXPECT_EQ(ListRow(r, 1), PlainRow("K15"));
  EXPECT_EQ(ListRow(r, 16), BarRow("K30"));
  EXPECT_TRUE(EndMarkerShown(r));
}

TEST_F(LongList, LeavingMakesTheCardUnderTheBarCurrent) {
  for (int key : {kKeyEnter, kKeyEsc, static_cast<int>('~')}) {
    RunResult r = s.Run({"LANG"}, On25()({kKeyDown, kKeyDown, key}));
    EXPECT_EQ(Title(r), "K27    ") << key;
    EXPECT_EQ(r.Cells(6, 7, 14), "Inhalt von K27");
  }
}

TEST_F(LongList, PlusMarksFromTheListAndCtrlArrowsFindMarkedTitles) {
  RunResult r = s.Run({"LANG"}, On25()({'+'}));
  EXPECT_EQ(ListRow(r, 11), "►* K25  ");
  r = s.Run({"LANG"}, On25()({'+', kKeyEnter}));
  EXPECT_EQ(Counter(r), " 30/1      ");
  EXPECT_EQ(r.Cells(6, 4, 1), "*");
  // From K01, Ctrl+Right finds K25 (the list refills from it); past it, the tone.
  r = s.Run({"LANG"}, On25()({'+', kKeyHome, kKeyCtrlRight}));
  EXPECT_EQ(ListRow(r, 11), "►* K25  ");
  EXPECT_EQ(r.errorTones, 0);
  r = s.Run({"LANG"}, On25()({'+', kKeyHome, kKeyCtrlRight, kKeyCtrlRight}));
  EXPECT_EQ(r.errorTones, 1);
  r = s.Run({"LANG"}, On25()({'+', kKeyHome, kKeyCtrlLeft}));
  EXPECT_EQ(r.errorTones, 1);
  // "-" in the list removes the mark again.
  r = s.Run({"LANG"}, On25()({'+', '-'}));
  EXPECT_EQ(ListRow(r, 11), BarRow("K25"));
  r = s.Run({"LANG"}, On25()({'+', kKeyDown, '+', kKeyEnter}).Exit());
  EXPECT_EQ(MarksOnDisk(s, "LANG"), (Marks{"K25", "K26"}));
}

TEST_F(LongList, HelpWindow) {
  RunResult r = s.Run({"LANG"}, On25()({kKeyF1}));
  EXPECT_TRUE(OnScreen(r, "- Listenfunktionen -"));
  EXPECT_TRUE(OnScreen(r, "Oben  ▲ : Balken nach oben bewegen"));
  EXPECT_TRUE(OnScreen(r, "Shift ▼ : nächste markierte Karte"));
  EXPECT_TRUE(OnScreen(r, "A..Z    : Schnellsuche"));
  r = s.Run({"LANG"}, On25()({kKeyF1, kKeyEnter}));
  EXPECT_FALSE(OnScreen(r, "- Listenfunktionen -"));
  EXPECT_EQ(ListRow(r, 11), BarRow("K25"));
}

// A01-A10 and M01 on: twenty or twenty-one cards.
std::vector<CardSpec> QuickCards(int total) {
  std::vector<CardSpec> cards = Numbered("A", 1, 10);
  for (const CardSpec& c : Numbered("M", 1, total - 10)) cards.push_back(c);
  return cards;
}

TEST(QuickSearch, NeedsMoreThanTwentyCards) {
  Scenario twenty;
  MakeCards(twenty, "QS", QuickCards(20));
  RunResult r = twenty.Run({"QS"}, Start()({kKeyF10, 'M'}));
  EXPECT_EQ(ListRow(r, 1), BarRow("A01"));
  EXPECT_EQ(r.errorTones, 0);
  EXPECT_NE(Footer(r).find("[ESC]:Abbruch"), std::string::npos);

  Scenario more;
  MakeCards(more, "QS", QuickCards(21));
  r = more.Run({"QS"}, Start()({kKeyF10, 'M'}));
  // M01-M11 and the five titles before them.
  EXPECT_EQ(ListRow(r, 1), PlainRow("A06"));
  EXPECT_EQ(ListRow(r, 6), BarRow("M01"));
  EXPECT_NE(Footer(r).find("M*"), std::string::npos) << Footer(r);
  r = more.Run({"QS"}, Start()({kKeyF10, 'M', '0', '5'}));
  EXPECT_EQ(ListRow(r, 10), BarRow("M05"));
  EXPECT_NE(Footer(r).find("M05*"), std::string::npos);
  // Past the last title: the tone, the shorter prefix, the list stays.
  r = more.Run({"QS"}, Start()({kKeyF10, 'M', 'Z'}));
  EXPECT_EQ(r.errorTones, 1);
  EXPECT_EQ(ListRow(r, 6), BarRow("M01"));
  EXPECT_NE(Footer(r).find("M*"), std::string::npos);
  // Backspace empties the prefix.
  r = more.Run({"QS"}, Start()({kKeyF10, 'M', kKeyBackspace}));
  EXPECT_NE(Footer(r).find("[ESC]:Abbruch"), std::string::npos);
  r = more.Run({"QS"}, Start()({kKeyF10, 'M', kKeyEnter}));
  EXPECT_EQ(Title(r), "M01    ");
}

TEST(QuickSearch, IsCaseBlindForAToZAndTheUmlauts) {
  Scenario s;
  std::vector<CardSpec> cards = QuickCards(21);
  cards.push_back({"MÜLLER", {"gross"}});
  cards.push_back({"Müller", {"klein"}});
  MakeCards(s, "QS", cards);
  // Title order: ... M11, Müller, MÜLLER (code page 437 ü before Ü): the
  // first title that begins with the prefix in any case is found.
  // The title under the bar.
  auto barTitle = [](const RunResult& r) {
    for (int n = 1; n <= 16; ++n)
      if (ListRow(r, n).rfind("►", 0) == 0) return r.Cells(7, 5 + n, 6);
    return std::string("(no bar)");
  };
  RunResult r = s.Run({"QS"}, Keys(Start())({kKeyF10}).Text("müller"));
  EXPECT_EQ(r.errorTones, 0);
  EXPECT_EQ(barTitle(r), "Müller");
  r = s.Run({"QS"}, Keys(Start())({kKeyF10}).Text("MÜL"));
  EXPECT_EQ(barTitle(r), "Müller");
  r = s.Run({"QS"}, Keys(Start())({kKeyF10}).Text("müller"));
  EXPECT_NE(Footer(r).find("müller*"), std::string::npos) << Footer(r);
  r = s.Run({"QS"}, Keys(Start())({kKeyF10, 'm', '0', '3'}));
  EXPECT_EQ(r.errorTones, 0);
  EXPECT_EQ(barTitle(r), "M03   ");
  // A prefix no title begins with in any case still finds the next title.
  r = s.Run({"QS"}, Keys(Start())({kKeyF10, 'B'}));
  EXPECT_EQ(r.errorTones, 0);
  EXPECT_EQ(barTitle(r), "M01   ");
}

class MarkedList : public ::testing::Test {
 protected:
  void SetUp() override { MakeCards(s, "MARK", Numbered("T", 1, 5)); }
  Scenario s;
};

TEST_F(MarkedList, ShowsOnlyMarkedTitles) {
  Keys keys = Start()({kKeyPgDn, '+', kKeyPgDn, kKeyPgDn, '+', kAltM, 'L'});
  RunResult r = s.Run({"MARK"}, keys);
  EXPECT_EQ(r.Cells(3, 4, 35), "  Liste der markierten Karteikarten");
  EXPECT_EQ(ListRow(r, 1), "►* T02  ");
  EXPECT_EQ(ListRow(r, 2), " * T04  ");
  EXPECT_EQ(ListRow(r, 3), "        ");
  r = s.Run({"MARK"}, Keys(keys)({kKeyDown, kKeyEnter}));
  EXPECT_EQ(Title(r), "T04    ");
}

TEST_F(MarkedList, UnmarkingInTheListRemovesTheTitle) {
  Keys keys = Start()({kKeyPgDn, '+', kKeyPgDn, kKeyPgDn, '+', kAltM, 'L'});
  RunResult r = s.Run({"MARK"}, Keys(keys)({'-'}));
  EXPECT_EQ(ListRow(r, 1), "►* T04  ");
  EXPECT_EQ(ListRow(r, 2), "        ");
  r = s.Run({"MARK"}, Keys(keys)({kKeyDown, '-'}));
  EXPECT_EQ(ListRow(r, 1), "►* T02  ");  // the bar moved up from the emptied row
  EXPECT_EQ(ListRow(r, 2), "        ");
}

TEST_F(MarkedList, UnmarkingTheLastMarkedTitleClosesTheList) {
  Keys keys = Start()({kKeyPgDn, kKeyPgDn, '+', kKeyHome});
  RunResult r = s.Run({"MARK"}, Keys(keys)({kAltM, 'L', '-'}));
  EXPECT_FALSE(OnScreen(r, "Liste der markierten Karteikarten"));
  EXPECT_EQ(Title(r), "T03    ");
  EXPECT_EQ(r.Cells(6, 4, 1), " ");
  EXPECT_EQ(Counter(r), " 5/0       ");
  r = s.Run({"MARK"}, Keys(keys)({kAltM, 'L', '-'}).Exit());
  EXPECT_EQ(MarksOnDisk(s, "MARK"), Marks{});
}

TEST_F(MarkedList, OpensWhereItWasLeftWhileThatTitleIsMarked) {
  Keys keys = Start()({kKeyPgDn, '+', kKeyPgDn, '+', kKeyPgDn, '+', kAltM, 'L', kKeyDown, kKeyEnter});
  // T02 was on the first row: the list opens there again, with the bar on it.
  RunResult r = s.Run({"MARK"}, Keys(keys)({'L'}));
  EXPECT_EQ(ListRow(r, 1), "►* T02  ");
  EXPECT_EQ(ListRow(r, 2), " * T03  ");
}

TEST_F(MarkedList, NeedsMarks) {
  RunResult r = s.Run({"MARK"}, Start()({kAltM, 'L'}));
  EXPECT_TRUE(OnScreen(r, "Es sind keine Karten markiert!"));
  EXPECT_FALSE(OnScreen(r, "Liste der markierten Karteikarten"));
}

}  // namespace
}  // namespace search_test

namespace search_test {
namespace {

class ListKeys : public ::testing::Test {
 protected:
  void SetUp() override { MakeCards(s, "VIEL", Numbered("K", 1, 40)); }
  Scenario s;
};

TEST_F(ListKeys, PageDownAndUpInTheMiddleKeepTheBarRow) {
  RunResult r = s.Run({"VIEL"}, Start()({kKeyF10, kKeyDown, kKeyDown, kKeyPgDn}));
  EXPECT_EQ(ListRow(r, 1), PlainRow("K17"));
  EXPECT_EQ(ListRow(r, 3), BarRow("K19"));
  EXPECT_EQ(ListRow(r, 16), PlainRow("K32"));
  EXPECT_FALSE(EndMarkerShown(r));
  r = s.Run({"VIEL"}, Start()({kKeyF10, kKeyDown, kKeyDown, kKeyPgDn, kKeyPgUp}));
  EXPECT_EQ(ListRow(r, 1), PlainRow("K01"));
  EXPECT_EQ(ListRow(r, 3), BarRow("K03"));
  EXPECT_FALSE(StartMarker(r));
}

TEST_F(ListKeys, MouseMovesActLikeTheArrowsAndTheRightButtonLeaves) {
  RunResult r = s.Run({"VIEL"}, Start()({kKeyF10, kMouseDown, kMouseDown, kMouseUp}));
  EXPECT_EQ(ListRow(r, 2), BarRow("K02"));
  r = s.Run({"VIEL"}, Start()({kKeyF10, kMouseDown, kMouseCancel}));
  EXPECT_EQ(Title(r), "K02    ");
}

TEST_F(ListKeys, ALeftClickChoosesTheTitleItHitsAndNothingElse) {
  // On list row 4 (screen row 9): K04 is chosen and shown.
  RunResult r = s.Run({"VIEL"}, Keys(Start())({kKeyF10}).Click(20, 9));
  EXPECT_EQ(Title(r), "K04    ");
  EXPECT_EQ(r.Row(5).find("Anfang der Liste"), std::string::npos);  // the list is closed
  // Beside the list, on its frame and on its caption: the list stays, the
  // bar where it was.
  r = s.Run({"VIEL"}, Keys(Start())({kKeyF10}).Click(79, 9).Click(2, 9).Click(20, 4).Click(20, 5)({kKeyDown}));
  EXPECT_EQ(ListRow(r, 2), BarRow("K02"));
  EXPECT_EQ(ListRow(r, 4), PlainRow("K04"));
}

TEST_F(ListKeys, ClicksOnTheMenuChooseTitlesAndItemsTheBackgroundNothing) {
  const RunResult plain = s.Run({"VIEL"}, Start());
  const int suchen = static_cast<int>(plain.Row(1).find("Suchen")) + 1;
  ASSERT_GT(suchen, 1);
  // A click on the background with the menu closed changes nothing (it
  // used to act as Enter and open the highlighted menu).
  RunResult r = s.Run({"VIEL"}, Keys(Start()).Click(79, 20));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.Row(row), plain.Row(row)) << row;
  // The title opens its pull-down as Alt+S does.
  r = s.Run({"VIEL"}, Keys(Start()).Click(suchen + 2, 1));
  const RunResult altS = s.Run({"VIEL"}, Start()({kAltS}));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.Row(row), altS.Row(row)) << row;
  // An item of it runs as its hot letter does (K: the search in the titles);
  // a click beside the pull-down does nothing.
  const RunResult byLetter = s.Run({"VIEL"}, Start()({kAltS, 'K'}));
  int itemRow = 0;
  for (int row = 3; row <= 12 && itemRow == 0; ++row)
    if (altS.Row(row).find("inhalt im Kartentitel") != std::string::npos) itemRow = row;
  ASSERT_GT(itemRow, 0);
  r = s.Run({"VIEL"}, Keys(Start()).Click(suchen + 2, 1).Click(79, itemRow).Click(suchen + 3, itemRow));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.Row(row), byLetter.Row(row)) << row;
}

TEST_F(ListKeys, CtrlArrowsFromAnUnmarkedTitleFindTheNearestMarkedOnes) {
  // K05 and K30 marked; the bar on K10.
  Keys marked = Start();
  for (int i = 0; i < 4; ++i) marked({kKeyPgDn});
  marked({'+'});
  for (int i = 0; i < 25; ++i) marked({kKeyPgDn});
  marked({'+', kKeyF10, kKeyHome});
  for (int i = 0; i < 9; ++i) marked({kKeyDown});
  RunResult r = s.Run({"VIEL"}, Keys(marked)({kKeyCtrlLeft}));
  EXPECT_EQ(ListRow(r, 1), "►* K05  ");
  r = s.Run({"VIEL"}, Keys(marked)({kKeyCtrlRight}));
  // K30 near the end: the earlier titles fill the list from the top.
  EXPECT_EQ(ListRow(r, 1), PlainRow("K25"));
  EXPECT_EQ(ListRow(r, 6), "►* K30  ");
  EXPECT_EQ(r.errorTones, 0);
}

TEST(QuickSearchMarked, KeepsOnlyAPrefixThatAMarkedTitleBeginsWith) {
  Scenario s;
  MakeCards(s, "QM", QuickCards(25));
  // A03 and M05 marked.
  Keys keys = Start()({kKeyPgDn, kKeyPgDn, '+'});
  for (int i = 0; i < 12; ++i) keys({kKeyPgDn});
  keys({'+', kAltM, 'L'});
  RunResult r = s.Run({"QM"}, Keys(keys)({'M'}));
  EXPECT_EQ(ListRow(r, 2), "►* M05  ");
  EXPECT_NE(Footer(r).find("M*"), std::string::npos) << Footer(r);
  // "B": M05 is the first marked title after it, but it does not begin with
  // B, so the prefix stays empty.
  r = s.Run({"QM"}, Keys(keys)({'B'}));
  EXPECT_EQ(ListRow(r, 2), "►* M05  ");
  EXPECT_EQ(r.errorTones, 0);
  EXPECT_NE(Footer(r).find("[ESC]:Abbruch"), std::string::npos) << Footer(r);
  // Past the last marked title: the tone.
  r = s.Run({"QM"}, Keys(keys)({'M', 'Z'}));
  EXPECT_EQ(r.errorTones, 1);
  EXPECT_NE(Footer(r).find("M*"), std::string::npos) << Footer(r);
}

TEST(TitleListDisk, PlusWithTooLittleDiskSpaceWarnsAndMarksNothing) {
  Scenario s;
  MakeCards(s, "ENG", Numbered("T", 1, 5));
  kartei_test::RunOptions low;
  low.freeDiskBytes = 5000;
  RunResult r = s.Run({"ENG"}, Start()({kKeyF10, '+'}), low);
  EXPECT_TRUE(OnScreen(r, "W A R N U N G !"));
  r = s.Run({"ENG"}, Start()({kKeyF10, '+'}).Later()({kKeyEnter}).Later(), low);
  EXPECT_EQ(ListRow(r, 1), BarRow("T01"));
  r = s.Run({"ENG"}, Start()({kKeyF10, '+'}).Later()({kKeyEnter}).Later()({kKeyEnter}), low);
  EXPECT_EQ(Counter(r), " 5/0       ");
}

}  // namespace
}  // namespace search_test
