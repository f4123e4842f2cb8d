// The card loop and the title list over a card store, from the output file.
#include "print/print_jobs.h"

#include <gtest/gtest.h>

#include "cards/card_store.h"
#include "forms/card_window.h"
#include "platform/cp437.h"
#include "print/card_layouts.h"
#include "print/print_test_support.h"
#include "print/sample_drivers.h"
#include "storage/engine.h"
#include "ui/key_codes.h"

namespace print {
namespace {

using testing::PrintTest;

std::string Rule() { return RuleLine(); }

// Sets up each test with the card window open, because the jobs redraw cards, and with PROBE on
// destination 4, so the lines land in PROBE.ASC. Tests call Cards for the store the walk runs
// over.
class PrintJobs : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // Static, so the engine is started once for the whole test program; later tests just reset it.
    static bool started = false;
    if (!started) {
      StartStorageEngine();
      started = true;
    }
    ResetStorageEngine();
    shell::WorkFileName = "LISTE";
    UseDriver(4);
    forms::OpenCardWindow(shell::CurrentCard);
  }
  void TearDown() override {
    forms::CloseCardWindow();
    // The store is closed before the engine under it is reset.
    if (g_cards.SetOpen) CloseCardStore(g_cards.Store);
    ResetStorageEngine();
    ResetCardState();
    PrintTest::TearDown();
  }
  // A store with the titles T01, T02, ... (content "Inhalt n").
  void Cards(int n) {
    CreateCardStore(g_cards.Store, "LISTE.DAT", "LISTE.ZKX");
    g_cards.SetOpen = true;
    Card c;
    for (int i = 1; i <= n; ++i) {
      c.Clear();
      c.Title = Title(i);
      c.Lines[1] = "Inhalt " + std::to_string(i);
      WriteCard(g_cards.Store, c, c.Title, false);
    }
    // The heading prints CardCount, so it has to match the number of cards written.
    CardCount = n;
  }
  // Two digits keep the order of the texts the same as that of the numbers, up to T99.
  static std::string Title(int i) { return (i < 10 ? "T0" : "T") + std::to_string(i); }
  static std::string Titles(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) out += Title(i) + "\r\n";
    return out;
  }
  static std::string Heading(int cards) {
    return "Liste der Kartentitel       Kartei:LISTE    Kartenanzahl:" + std::to_string(cards) + "\r\n" + Rule() + "\r\n";
  }
};

// The heading is printed after a card has been fetched, so an empty walk ends before it.
TEST_F(PrintJobs, TitleListOfNoCardsIsOnlyTheFormFeed) {
  Cards(0);
  PrintTitleList(false);
  EXPECT_EQ(Output(), "\f");
}

TEST_F(PrintJobs, TitleListWithPageLength72Holds64TitlesAPage) {
  Cards(70);
  shell::CurrentCard.Title = "T05";
  PrintTitleList(false);
  const std::string gap = "\r\n\r\n\r\n";
  // Title 65 meets L = 69: three empty lines close the page, three more and the heading open the
  // next, and the same title follows there.
  EXPECT_EQ(Output(), gap + Heading(70) + Titles(1, 64) + gap + gap + Heading(70) + Titles(65, 70) + "\f");
  EXPECT_EQ(shell::CurrentCard.Title, "T05");  // the current card is back
}

TEST_F(PrintJobs, TheShippedEscPDriverSelectsItsCharacterSetAtTheStartOfAList) {
  // The title list sends no ".BE": "Müller" printed as "M}ller" needs the
  // German set, selected by ".BN" at the start of the job.
  CreateCardStore(g_cards.Store, "LISTE.DAT", "LISTE.ZKX");
  g_cards.SetOpen = true;
  Card c;
  c.Title = "Müller"_cp;
  WriteCard(g_cards.Store, c, c.Title, false);
  CardCount = 1;
  g_print.Driver = SampleDrivers()[1];
  g_print.Driver.name = "PROBE";
  g_print.Driver.destination = 4;
  g_print.Driver.pageLength = 10;  // no heading
  OpenOutput();
  PrintTitleList(false);
  EXPECT_EQ(Output(), "\x1bR\x02\x1bP\x1b" "F\x1b" "5M}ller\r\n\f");
}

TEST_F(PrintJobs, TitleListWithoutPagesAtPageLength10OrLess) {
  Cards(12);
  // 10 is the largest length without pages, since the loop tests for more than 10.
  g_print.Driver.pageLength = 10;
  PrintTitleList(false);
  EXPECT_EQ(Output(), Titles(1, 12) + "\f");
}

TEST_F(PrintJobs, TitleListShowsItsProgress) {
  Cards(2);
  std::string seen;
  // The list runs without waiting for keys; the box is looked at on the way.
  keys->PushAction([&] { seen = Screen(); });
  PrintTitleList(false);
  // The keys are looked at after a title has been counted and printed, so the screen taken there
  // shows count 1.
  EXPECT_NE(seen.find("- Ausdruck einer Liste -"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Karte Nr.: 1"), std::string::npos);
  EXPECT_EQ(Screen().find("- Ausdruck einer Liste -"), std::string::npos);
}

TEST_F(PrintJobs, EscStopsAListAfterTheCurrentTitle) {
  Cards(5);
  g_print.Driver.pageLength = 8;
  std::string seen;
  // Esc is waiting from the start, but UserStopped is asked at the end of a round, so T01 still
  // goes out. The later Enter closes the message.
  PushKeys({ui::kKeyEsc});
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  PrintTitleList(false);
  EXPECT_NE(seen.find("Ausdruck vom Benutzer abgebrochen"), std::string::npos);
  // Stopping with Esc does not set PrintAborted, so the form feed is still written.
  EXPECT_EQ(Output(), Titles(1, 1) + "\f");
}

TEST_F(PrintJobs, AllCardsInTheirLayoutWithTheCountInTheFooter) {
  Cards(3);
  shell::g_app.settings.CardSize = 0;
  std::string seen;
  keys->PushAction([&] { seen = Screen(); });
  PrintCards(false);
  std::string expected;
  // Card lines as stored: padded to 68.
  for (int i = 1; i <= 3; ++i) {
    std::string line = "Inhalt " + std::to_string(i);
    line.resize(68, ' ');
    expected += Title(i) + "\r\n" + Rule() + "\r\n" + line + "\r\n \r\n";
  }
  // The cards follow one another without a form feed; the one at the end comes from FinishJob.
  EXPECT_EQ(Output(), expected + "\f");
  EXPECT_NE(seen.find("Drucke Karte Nr. 1"), std::string::npos) << seen;
}

TEST_F(PrintJobs, AnAbortedCardJobSkipsTheFormFeed) {
  Cards(3);
  g_print.Driver.destination = 1;
  platform::PrinterPortConfig c = platform::ThePrinterPortConfig();
  // Port 1 is led into a file so that the bytes of destination 1 can be read back.
  c.devices[0] = "PORT.BIN";
  platform::SetPrinterPortConfig(c);
  platform::WriteFileBytes("PORT.BIN", "");
  // UseDriver opened PROBE.ASC for destination 4; the new destination and device count from this
  // call on.
  OpenOutput();
  shell::g_app.settings.CardSize = 0;
  // Ready for the start and the first card, then out of paper; Esc gives up.
  statuses.assign({144, 144, 144, 144, 144, 144, 144, 32});
  PushPause(50);  // typed while the error window waits, not before
  PushKeys({ui::kKeyEsc});
  PrintCards(false);
  EXPECT_TRUE(g_print.PrintAborted);
  const std::string out = platform::ReadFileBytes("PORT.BIN");
  EXPECT_EQ(out.find("T02"), std::string::npos) << out;
  // FinishJob still runs, but FormFeed finds the printer not ready after the abort.
  EXPECT_EQ(out.find('\f'), std::string::npos);
}

}  // namespace
}  // namespace print
