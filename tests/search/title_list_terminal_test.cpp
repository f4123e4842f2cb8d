// The title list on a real terminal (tmux, 80x25, private socket): F10 opens
// it, Down and quick search move the bar, Enter makes the card current.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "../kartei/kartei_scenario.h"
#include "../support/tmux_session.h"
#include "search_fixture.h"

namespace search_test {
namespace {

// Returns what the command wrote to standard output, or an empty string when popen fails. The exit
// status is dropped, so callers can judge only by the text.
std::string Shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

class Tmux {
 public:
  // The socket name holds only the process id, so two objects alive at once in one process would
  // share a server. dir goes into the command unquoted and must hold no spaces or shell
  // characters.
  explicit Tmux(const std::string& dir) : socket_("search-test-" + std::to_string(::getpid())) {
    Run("new-session -d -x 80 -y 25 -c " + dir + " \"sh -c 'echo SHELL-PROMPT; exec sh'\"");
    WaitFor("SHELL-PROMPT");
  }
  ~Tmux() { zm_test::EndTmuxServer(socket_); }
  std::string Run(const std::string& args) const { return Shell("tmux -L " + socket_ + " " + args + " 2>/dev/null"); }
  void Keys(const std::string& keys) const { Run("send-keys " + keys); }
  std::string Screen() const { return Run("capture-pane -p"); }
  // Counts only the sleeps, not the time each capture takes: the default allows 200 tries, and the
  // real wait can exceed ms.
  bool WaitFor(const std::string& text, int ms = 10000) const {
    for (int waited = 0; waited < ms; waited += 50) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string socket_;
};

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TEST(TitleListTerminal, F10DownQuickSearchAndEnter) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux missing";
  kartei_test::Scenario s;
  // 12 + 12 = 24 cards, because quick search needs more than twenty.
  std::vector<CardSpec> cards = Numbered("Apfel ", 1, 12);
  for (const CardSpec& c : Numbered("Birne ", 1, 12)) cards.push_back(c);
  MakeCards(s, "OBST", cards);

  Tmux t(s.Dir());
  // The single quotes make the line one send-keys argument and keep $? for the shell inside tmux,
  // which prints the exit code awaited at the end.
  t.Keys("'" KARTEI_PATH " OBST; echo EXIT=$?' Enter");
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Inhalt von Apfel 01")) << t.Screen();
  t.Keys("F10");
  ASSERT_TRUE(t.WaitFor("Liste der Karteikarten")) << t.Screen();
  EXPECT_TRUE(t.WaitFor("►  Apfel 01")) << t.Screen();
  t.Keys("Down");
  ASSERT_TRUE(t.WaitFor("►  Apfel 02")) << t.Screen();
  // The three spaces show that the bar marker has left this row.
  EXPECT_NE(t.Screen().find("   Apfel 01"), std::string::npos);
  t.Keys("B");
  ASSERT_TRUE(t.WaitFor("►  Birne 01")) << t.Screen();
  EXPECT_TRUE(t.WaitFor("B*")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Inhalt von Birne 01")) << t.Screen();
  EXPECT_EQ(t.Screen().find("Liste der Karteikarten"), std::string::npos);
  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
  // Read only after EXIT=0 has appeared, when the program has ended.
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".CARDKEY :Birne 01\r\n"), std::string::npos);
}

}  // namespace
}  // namespace search_test
