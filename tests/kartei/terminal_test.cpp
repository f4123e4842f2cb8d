// kartei on a real terminal (tmux, 80x25, private socket): the frame and the
// first card of an imported card file, PgDn, Alt+X with the shell's screen
// back and the files closed; SIGTERM closes the set and writes the profile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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
// .TAG and the index headers written) and the profile is written.
void SignalClosesTheSetAndWritesTheProfile(Scenario& s, int sig) {
  Tmux t(s.Dir());
  t.Keys("'" KARTEI_PATH " BUECHER; echo STOPPED-$((1+1))' Enter");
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
  ASSERT_TRUE(t.WaitFor("STOPPED-2")) << t.Screen();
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
