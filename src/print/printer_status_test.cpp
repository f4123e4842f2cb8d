// The printer's readiness: the error window, waiting without losing a line,
// Esc giving up, "/NOSTAT" and the file destinations.
#include "print/printer_status.h"

#include <gtest/gtest.h>

#include "print/card_layouts.h"
#include "print/print_jobs.h"
#include "print/print_test_support.h"
#include "ui/key_codes.h"

namespace print {
namespace {

using testing::PrintTest;

std::string RowOf(const std::string& screen, int row) {
  std::size_t at = 0;
  for (int r = 1; r < row; ++r) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

class PrinterStatusTest : public PrintTest {
 protected:
  // Destination 1 with the port statuses; the bytes are collected in
  // PORT.BIN through a file standing in for the port.
  void UsePort(std::initializer_list<int> reported) {
    UseDriver(1);
    statuses.assign(reported);
    platform::PrinterPortConfig c = platform::ThePrinterPortConfig();
    c.devices[0] = "PORT.BIN";
    platform::SetPrinterPortConfig(c);
    platform::WriteFileBytes("PORT.BIN", "");
    OpenOutput();
    queried.clear();
  }
};

TEST_F(PrinterStatusTest, CauseLines) {
  EXPECT_EQ(PrinterErrorText(32 + 16), "\"Drucker hat kein Papier mehr\"");
  EXPECT_EQ(PrinterErrorText(32 + 8), "\"Drucker hat kein Papier mehr\"");
  EXPECT_EQ(PrinterErrorText(8 + 16), "\"Drucker ist Off-Line geschaltet\"");
  EXPECT_EQ(PrinterErrorText(1), "Fehlernummer: 1");
  EXPECT_TRUE(StatusShowsError(32));
  EXPECT_TRUE(StatusShowsError(8));
  EXPECT_FALSE(StatusShowsError(144));
  EXPECT_FALSE(StatusShowsError(16 + 1));
}

TEST_F(PrinterStatusTest, PaperOutThenReadyWaitsAndLosesNoLine) {
  UsePort({144, 32 + 16, 32 + 16, 144});
  PushPause(1000);  // time for the window to see the printer come back
  PrintLine("eins");  // ready
  PrintLine("zwei");  // out of paper twice, then ready: written after the wait
  PrintLine("drei");
  EXPECT_EQ(platform::ReadFileBytes("PORT.BIN"), "eins\r\nzwei\r\ndrei\r\n");
  EXPECT_FALSE(g_print.PrintAborted);
  EXPECT_EQ(Screen().find("Druckerfehler"), std::string::npos);  // closed again
}

TEST_F(PrinterStatusTest, TheWindowWhileTheStatusShowsAnError) {
  // The status stays "off line" until the script has looked at the window.
  UsePort({8 + 16});
  std::string seen;
  keys->PushAction([&] {
    seen = Screen();
    statuses.assign({32});
  });
  keys->PushPause(1);  // two passes: the window shows the new cause
  keys->PushPause(1);
  std::string paper;
  keys->PushAction([&] {
    paper = Screen();
    statuses.assign({144});
  });
  keys->PushPause(1);
  EXPECT_TRUE(PrinterReady());
  EXPECT_NE(seen.find("Druckerfehler"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\"Drucker ist Off-Line geschaltet\""), std::string::npos);
  EXPECT_NE(seen.find("Fehler beheben oder mit [ESC] abbrechen"), std::string::npos);
  std::string rule;
  for (int i = 0; i < 47; ++i) rule += "─";
  EXPECT_NE(seen.find("│" + rule + "│"), std::string::npos);
  EXPECT_NE(paper.find("\"Drucker hat kein Papier mehr\""), std::string::npos);
  EXPECT_EQ(Screen().find("Druckerfehler"), std::string::npos);
}

TEST_F(PrinterStatusTest, WindowPlaceAndColours) {
  UsePort({32});
  keys->PushAction([&] { statuses.assign({144}); });
  std::string seen;
  keys->PushAction([&] { seen = Screen(); });
  // The window is 47 wide and 4 high, centred: columns 16-64, rows 10-15.
  int fg = -1, bg = -1;
  keys->PushAction([&] {
    fg = CellForeground(40, 11);
    bg = CellBackground(40, 11);
  });
  keys->PushPause(1);
  PrinterReady();
  EXPECT_EQ(fg, 14);
  EXPECT_EQ(bg, 4);
  EXPECT_NE(RowOf(seen, 10).find(" Druckerfehler "), std::string::npos) << seen;
  EXPECT_EQ(RowOf(seen, 10).find("┌"), 15u);
}

TEST_F(PrinterStatusTest, EscAbortsTheRestAndSkipsTheFormFeed) {
  UsePort({144, 144, 144, 32});
  ResetCardState();
  shell::g_app.settings.CardSize = 24;
  shell::CurrentCard.Title = "Titel";
  for (int n = 1; n <= 199; ++n) shell::CurrentCard.Lines[static_cast<std::size_t>(n)] = "Zeile " + std::to_string(n);
  PushKeys({ui::kKeyEsc});
  PrintCurrentCard();  // ready at the start, then the title, then paper out
  EXPECT_TRUE(g_print.PrintAborted);
  const std::string out = platform::ReadFileBytes("PORT.BIN");
  EXPECT_EQ(out.find("Zeile"), std::string::npos) << out;
  EXPECT_EQ(out.find('\f'), std::string::npos);
  // Every later readiness check is false at once: nothing more is written
  // and the port is not asked again.
  queried.clear();
  PrintLine("danach");
  FormFeed();
  EXPECT_TRUE(queried.empty());
  EXPECT_EQ(platform::ReadFileBytes("PORT.BIN"), out);
}

TEST_F(PrinterStatusTest, NoStatusNeverAsksThePort) {
  UsePort({32});
  g_print.NoStatus = true;
  PrintLine("ohne Frage");
  FormFeed();
  EXPECT_TRUE(queried.empty());
  EXPECT_EQ(platform::ReadFileBytes("PORT.BIN"), "ohne Frage\r\n\f");
}

TEST_F(PrinterStatusTest, FileDestinationsNeverShowTheWindow) {
  for (int destination : {3, 4}) {
    statuses.assign({32});
    UseDriver(destination);
    queried.clear();
    EXPECT_TRUE(PrinterReady());
    PrintLine("x");
    EXPECT_TRUE(queried.empty());
  }
  EXPECT_EQ(Output("PROBE.ASC"), "x\r\n");
}

TEST_F(PrinterStatusTest, APortWithNeitherDeviceNorSpoolerIsOffLine) {
  UseDriver(2);
  platform::PrinterPortConfig c = platform::ThePrinterPortConfig();
  c.status = nullptr;
  platform::SetPrinterPortConfig(c);
  OpenOutput();
  EXPECT_EQ(platform::CurrentPrinterChannel(), platform::PrinterChannel::Nowhere);
  EXPECT_EQ(PrinterStatus(), 8);
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEsc});
  EXPECT_FALSE(PrinterReady());
  EXPECT_NE(seen.find("\"Drucker ist Off-Line geschaltet\""), std::string::npos);
}

}  // namespace
}  // namespace print
