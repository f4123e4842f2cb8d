// kartei on a real terminal (tmux, 80x25, private socket): the frame and the
// first card of an imported card file, PgDn, Alt+X with the shell's screen
// back and the files closed; SIGTERM closes the set and writes the profile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kartei_scenario.h"
#include "support/tmux_session.h"

namespace kartei_test {
namespace {

using zm_test::Shell;

// A shell in tmux, started in the scenario's directory.
class Tmux : public zm_test::TmuxSession {
 public:
  explicit Tmux(const std::string& dir) : TmuxSession("echo SHELL-PROMPT; exec sh", dir) {
    WaitFor("SHELL-PROMPT");
  }
};


class KarteiTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zm_test::HaveTmux()) GTEST_SKIP() << "tmux missing";
    s.WriteFile("BUECHER.$$$",
                "Effi Briest\r\n \r\nTheodor Fontane\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                "Momo\r\n*\r\nMichael Ende\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    ASSERT_EQ(std::system(("cd " + s.Dir() + " && " KARTIMP_PATH " BUECHER >/dev/null").c_str()), 0);
    ASSERT_TRUE(s.Exists("BUECHER.DAT"));
  }
  Scenario s;
};

TEST_F(KarteiTerminal, FrameFirstCardPagingAndExit) {
  Tmux t(s.Dir());
  t.Keys("'" KARTEI_PATH " BUECHER; echo EXIT=$?' Enter");
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Effi Briest")) << t.Screen();
  std::string screen = t.Screen();
  EXPECT_NE(screen.find(" Datei  Karte  Suchen  Markieren  Ausdrucken  Formular  Config"), std::string::npos);
  EXPECT_NE(screen.find("Theodor Fontane"), std::string::npos);
  EXPECT_NE(screen.find("│ BUECHER  2/0"), std::string::npos) << screen;
  t.Keys("NPage");
  ASSERT_TRUE(t.WaitFor("Michael Ende")) << t.Screen();
  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
  screen = t.Screen();
  EXPECT_NE(screen.find("SHELL-PROMPT"), std::string::npos) << screen;  // the shell's screen is back
  EXPECT_EQ(screen.find("Datei  Karte"), std::string::npos);
  EXPECT_EQ(s.ReadFile("BUECHER.INF").size(), 81u);
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".CARDKEY :Momo\r\n"), std::string::npos);
  // The headers were written at close: reopening finds both cards.
  RunResult r = s.Run({"BUECHER"}, {13, 209});
  EXPECT_EQ(r.Cells(6, 5, 4), "Momo");
}

// The signal ends kartei through its exit steps: the set is closed (.INF,
// .TAG and the index headers written), the profile is written, and the
// exit status is 128 + the signal.
void SignalClosesTheSetAndWritesTheProfile(Scenario& s, int sig) {
  Tmux t(s.Dir());
  t.Keys("'" KARTEI_PATH " BUECHER; echo STOPPED-$?-END' Enter");
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Effi Briest")) << t.Screen();
  EXPECT_FALSE(s.Exists("BUECHER.INF"));
  // Only this test's kartei: the child of this tmux pane's shell (other
  // tests may run a kartei on a set of the same name at the same time).
  std::string pids = Shell("pgrep -P " + std::to_string(t.PanePid()) + " -f '^" KARTEI_PATH " BUECHER$'");
  int pid = std::atoi(pids.c_str());
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, sig), 0);
  // The status a shell reports for a process the signal ended: 128 + N.
  ASSERT_TRUE(t.WaitFor("STOPPED-" + std::to_string(128 + sig) + "-END")) << t.Screen();
  EXPECT_EQ(s.ReadFile("BUECHER.INF").size(), 81u);
  EXPECT_TRUE(s.Exists("BUECHER.TAG"));
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".WORKFILE:BUECHER\r\n"), std::string::npos);
  RunResult r = s.Run({"BUECHER"}, {13, 209});
  EXPECT_EQ(r.Cells(6, 5, 4), "Momo");
}

TEST_F(KarteiTerminal, TerminateSignalClosesTheSetAndWritesTheProfile) {
  SignalClosesTheSetAndWritesTheProfile(s, SIGTERM);
}

TEST_F(KarteiTerminal, InterruptFromOutsideClosesTheSetToo) { SignalClosesTheSetAndWritesTheProfile(s, SIGINT); }

// F1 finds the help file beside the program; Ctrl+F6 in the editor opens
// the calendar; the clock ticks; a terminal plays no tones, so the key
// click is refused.
TEST_F(KarteiTerminal, HelpCalendarClockAndKeyClick) {
  s.WriteFile("ZMKARTEI.PRO", ".UHR:1\r\n");
  Tmux t(s.Dir());
  t.Keys("'" KARTEI_PATH " BUECHER; echo EXIT=$?' Enter");
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Effi Briest")) << t.Screen();
  auto clockText = [&] {
    std::string first = t.Screen().substr(0, t.Screen().find('\n'));
    std::size_t bar = first.rfind("│");
    return bar == std::string::npos ? std::string() : first.substr(bar + std::string("│").size(), 8);
  };
  const std::string before = clockText();
  EXPECT_EQ(before.size(), 8u);
  EXPECT_EQ(before[2], ':') << before;
  EXPECT_TRUE(zm_test::WaitUntil([&] { return clockText() != before; }, 3000)) << t.Screen();
  t.Keys("F1");
  ASSERT_TRUE(t.WaitFor("Das Menü Datei arbeitet mit ganzen Karteien")) << t.Screen();
  t.Keys("Escape");
  t.Keys("F2");
  ASSERT_TRUE(t.WaitFor("Texteditor")) << t.Screen();
  t.Keys("C-F6");
  ASSERT_TRUE(t.WaitFor("So  Mo  Di  Mi  Do  Fr  Sa")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(zm_test::WaitUntil([&] { return t.Screen().find("So  Mo  Di") == std::string::npos; })) << t.Screen();
  t.Keys("Escape");
  t.Keys("M-c");
  t.Keys("t");
  ASSERT_TRUE(t.WaitFor("Nur bei AT möglich!")) << t.Screen();
  t.Keys("Enter");
  // Keys typed in the pause after a message are dropped: wait until it is gone.
  ASSERT_TRUE(zm_test::WaitUntil([&] { return t.Screen().find("Nur bei AT") == std::string::npos; })) << t.Screen();
  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".CLICK   :0\r\n"), std::string::npos);
}

// In a window larger than 80 x 25 the screen sits in the middle, and a
// click lands where the user sees it: on the menu title, then on the item.
TEST_F(KarteiTerminal, LargerWindowShowsTheScreenCentredAndClicksFollow) {
  Tmux t(s.Dir());
  t.Run("resize-window -t main -x 100 -y 30");
  t.Keys("'" KARTEI_PATH " BUECHER; echo EXIT=$?' Enter");
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Effi Briest")) << t.Screen();
  // Ten columns and two rows of margin: the bar on row 3, the footer on 27.
  EXPECT_EQ(t.Row(2), "");
  EXPECT_EQ(t.Row(3).rfind(std::string(12, ' ') + "Datei  Karte  Suchen", 0), 0u) << t.Screen();
  EXPECT_EQ(t.Row(27).find("│ BUECHER  2/0"), 10u + 59u) << t.Screen();  // the separator in column 60
  EXPECT_EQ(t.Row(28), "");
  // SGR mouse reports (press, release) at the window's column and row.
  const auto click = [&t](int col, int row) {
    const std::string at = std::to_string(col) + ";" + std::to_string(row);
    t.Keys("-l " + zm_test::Quote("\x1b[<0;" + at + "M\x1b[<0;" + at + "m"));
  };
  click(14, 3);  // "Datei" (screen column 4, row 1)
  ASSERT_TRUE(t.WaitFor("Kalender       ^F6")) << t.Screen();
  click(16, 11);  // "Kalender", the seventh item (screen row 9); uncorrected, row 11 is "Exit"
  ASSERT_TRUE(t.WaitFor("So  Mo  Di  Mi  Do  Fr  Sa")) << t.Screen();
  EXPECT_EQ(t.Screen().find("Auf Wiedersehen!"), std::string::npos);
  t.Keys("Escape");
  ASSERT_TRUE(zm_test::WaitUntil([&] { return t.Screen().find("So  Mo  Di") == std::string::npos; })) << t.Screen();
  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
}

// In a locale without UTF-8 the frames come from the terminal's
// line-drawing set (between shift-out and shift-in) and umlauts are drawn
// as their letters; the card file keeps code page 437.
TEST_F(KarteiTerminal, WithoutAUtf8LocaleFramesAreLineDrawingAndUmlautsTheirLetters) {
  std::string card = "M\x81ller, J\x81rgen\r\n\r\nGro\xE1" "e Stra\xE1" "e 5\r\n";  // code page 437
  for (int line = 2; line <= 15; ++line) card += "\r\n";
  s.WriteFile("ORTE.$$$", card);
  ASSERT_EQ(std::system(("cd " + s.Dir() + " && " KARTIMP_PATH " --cp437 ORTE >/dev/null").c_str()), 0);
  const std::string dat = s.ReadFile("ORTE.DAT");
  Tmux t(s.Dir());
  t.Keys("'LC_ALL=C " KARTEI_PATH " ORTE; echo EXIT=$?' Enter");
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Muller, Jurgen")) << t.Screen();
  EXPECT_NE(t.Screen().find("Grose Strase 5"), std::string::npos) << t.Screen();
  // The card window's top frame on the background: tmux keeps line-drawing
  // cells as their VT100 letters (l corner, q line, k corner, a shade), and
  // the program switched to that set with shift-out.
  EXPECT_EQ(t.Row(3), "aaalqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqkaaaaa") << t.Screen();
  EXPECT_NE(t.Screen(true).find('\x0e'), std::string::npos);
  EXPECT_EQ(t.Screen().find("?"), std::string::npos) << t.Screen();  // nothing shown as unknown
  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
  EXPECT_EQ(s.ReadFile("ORTE.DAT"), dat);
}

}  // namespace
}  // namespace kartei_test

namespace kartei_test {
namespace {

TEST(KarteiTerminalFirstCard, AnEmptyFolderLeadsOutAndACharacterNoCardHoldsIsNamed) {
  if (!zm_test::HaveTmux()) GTEST_SKIP() << "tmux missing";
  Scenario s;
  Tmux t(s.Dir());
  t.Keys("'" KARTEI_PATH "; echo EXIT=$?' Enter");
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("ist keine Karte")) << t.Screen();
  // Esc alone (no key after it) asks; "Nein" goes on to the title field.
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("Programm beenden?")) << t.Screen();
  t.Keys("n");
  ASSERT_TRUE(zm_test::WaitUntil([&] { return t.Screen().find("Programm beenden?") == std::string::npos; }))
      << t.Screen();
  t.Keys("-l '5 €'");
  ASSERT_TRUE(t.WaitFor("Zeichen nicht speicherbar: €")) << t.Screen();
  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
  // The set made for the question is gone again; no profile was there, none is left.
  EXPECT_FALSE(s.Exists("ZMKARTEI.DAT"));
  EXPECT_FALSE(s.Exists("ZMKARTEI.PRO"));
}

}  // namespace
}  // namespace kartei_test
