// The terminal back end as a person sees it: the probe program runs in a
// private tmux server with an 80 x 25 window; keys go in with send-keys, the
// screen comes back with capture-pane, the decoded codes through a log file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/tmux_session.h"

namespace {

using zm_test::Quote;
using zm_test::WaitUntil;

class ProbeInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zm_test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    static int counter = 0;
    log_ = ::testing::TempDir() + "zm-term-" + std::to_string(::getpid()) + "-" +
           std::to_string(++counter) + ".log";
    std::remove(log_.c_str());
    tmux_ = std::make_unique<zm_test::TmuxSession>("exec " + Quote(ZM_TERMINAL_PROBE) + " " + Quote(log_));
    ASSERT_TRUE(WaitUntil([&] { return Screen().find("Bereit") != std::string::npos; }))
        << "the probe did not draw its screen:\n" << Screen() << "\nlog:\n" << LogText();
  }
  void TearDown() override {
    tmux_.reset();
    std::remove(log_.c_str());
  }

  std::string Tmux(const std::string& args) { return tmux_->Run(args); }
  std::string Screen(bool colours = false) { return tmux_->Screen(colours); }
  std::vector<std::string> ScreenLines(bool colours = false) { return tmux_->Lines(colours); }
  std::string LogText() { return zm_test::ReadTextFile(log_); }
  // The key codes logged so far.
  std::vector<std::string> Codes() {
    std::vector<std::string> codes;
    std::istringstream in(LogText());
    for (std::string l; std::getline(in, l);)
      if (!l.empty() && l.rfind("pid", 0) != 0 && l != "end") codes.push_back(l);
    return codes;
  }

  std::unique_ptr<zm_test::TmuxSession> tmux_;
  std::string log_;
};

struct KeyCase {
  const char* sendKeys;  // arguments of send-keys; "|" separates two calls
  const char* logged;    // "code typed"
};

TEST_F(ProbeInTmux, KeysArriveAsTheirCodes) {
  const KeyCase cases[] = {
      {"F1", "187 0"},        {"F10", "196 0"},       {"S-F10", "221 0"},
      {"C-F5", "226 0"},      {"C-F6", "227 0"},      {"Home", "199 0"},
      {"Up", "200 0"},        {"PPage", "201 0"},     {"Left", "203 0"},
      {"Right", "205 0"},     {"End", "207 0"},       {"Down", "208 0"},
      {"NPage", "209 0"},     {"IC", "210 0"},        {"DC", "211 0"},
      {"C-Left", "243 0"},    {"C-Right", "244 0"},   {"C-End", "245 0"},
      {"C-NPage", "246 0"},   {"C-Home", "247 0"},    {"C-PPage", "254 0"},
      {"M-x", "173 0"},       {"M-a", "158 0"},       {"Enter", "13 0"},
      {"C-j", "10 0"},        {"Tab", "9 0"},         {"BSpace", "8 0"},
      {"Escape", "27 0"},     {"C-c", "3 0"},         {"C-s", "19 0"},
      {"C-q", "17 0"},        {"C-z", "26 0"},        {"C-_", "31 0"},
      {"-l ä", "132 1"},      {"-l Ö", "153 1"},      {"-l ß", "225 1"},
      {"-l a", "97 1"},       {"F12|-l b", "98 1"},   {"F11|-l c", "99 1"},
  };
  std::size_t expected = 0;
  for (const KeyCase& k : cases) {
    std::string keys = k.sendKeys;
    for (std::size_t bar; (bar = keys.find('|')) != std::string::npos; keys.erase(0, bar + 1))
      Tmux("send-keys -t main " + keys.substr(0, bar));
    Tmux("send-keys -t main " + keys);
    ++expected;
    ASSERT_TRUE(WaitUntil([&] { return Codes().size() >= expected; }, 5000))
        << "no code for " << k.sendKeys << "\nlog:\n" << LogText();
    EXPECT_EQ(Codes()[expected - 1], k.logged) << "keys: " << k.sendKeys;
    if (Codes().size() > expected) {
      ADD_FAILURE() << k.sendKeys << " gave more than one code:\n" << LogText();
      expected = Codes().size();
    }
  }
  Tmux("send-keys -t main Q");
  EXPECT_TRUE(WaitUntil([&] { return LogText().find("end") != std::string::npos; }));
}

TEST_F(ProbeInTmux, WindowShowsFrameTitleUmlautsAndColours) {
  std::vector<std::string> lines = ScreenLines();
  ASSERT_GE(lines.size(), 25u);
  // Row 5: the double frame from column 20 to 60 with the centred title.
  EXPECT_EQ(lines[4].find("╔═"), lines[4].find("╔"));
  EXPECT_NE(lines[4].find("Probe"), std::string::npos);
  EXPECT_NE(lines[4].find("╗"), std::string::npos);
  EXPECT_NE(lines[5].find("║ Umlaute: äöü ÄÖÜ ß"), std::string::npos) << lines[5];
  EXPECT_NE(lines[8].find("╚═"), std::string::npos);
  // The background character of code page 437 (176) around the window.
  EXPECT_EQ(lines[1].substr(0, 3), "░");

  // The window is white on DOS brown, which is ANSI yellow (43) on the
  // terminal; the background is DOS blue, ANSI blue (44).  capture-pane -e
  // only writes changes, so the colours are followed from the top.
  std::string coloured = Screen(true);
  auto backgroundBefore = [&](const std::string& text) {
    auto at = coloured.find(text);
    std::string last;
    if (at == std::string::npos) return std::string("(text missing)");
    for (std::size_t esc = 0; (esc = coloured.find("\x1b[", esc)) < at; ++esc) {
      std::istringstream parts(coloured.substr(esc + 2, coloured.find('m', esc) - esc - 2));
      for (std::string p; std::getline(parts, p, ';');) {
        if (p == "0" || p.empty()) last = "49";
        if ((p.size() == 2 && p[0] == '4') || (p.size() == 3 && p.compare(0, 2, "10") == 0)) last = p;
      }
    }
    return last;
  };
  EXPECT_EQ(backgroundBefore("Umlaute"), "43");
  EXPECT_EQ(backgroundBefore("Bereit"), "47");
  // Bright backgrounds are colours, not blinking: DOS yellow 14 is ANSI 11.
  EXPECT_EQ(backgroundBefore("Hell"), "103");
}

TEST_F(ProbeInTmux, SmallWindowAsksForMoreRoomAndRedrawsAfterwards) {
  Tmux("resize-window -t main -x 60 -y 20");
  EXPECT_TRUE(WaitUntil([&] { return Screen().find("Bitte das Fenster") != std::string::npos; }))
      << Screen();
  Tmux("resize-window -t main -x 80 -y 25");
  EXPECT_TRUE(WaitUntil([&] {
    std::string s = Screen();
    return s.find("Probe") != std::string::npos && s.find("Bereit") != std::string::npos;
  })) << Screen();
}

TEST_F(ProbeInTmux, TheSizeNoteWrapsAndKeysTypedWhileItShowsAreDropped) {
  Tmux("resize-window -t main -x 24 -y 20");
  ASSERT_TRUE(WaitUntil([&] { return Screen().find("vergrößern.") != std::string::npos; })) << Screen();
  const std::vector<std::string> lines = ScreenLines();
  EXPECT_EQ(lines[0], "Bitte das Fenster auf");
  EXPECT_EQ(lines[1], "mindestens 80 x 25");
  EXPECT_EQ(lines[2], "Zeichen vergrößern.");
  Tmux("send-keys -t main x Enter F1 Q");
  ::usleep(300 * 1000);
  Tmux("resize-window -t main -x 80 -y 25");
  ASSERT_TRUE(WaitUntil([&] { return Screen().find("Bereit") != std::string::npos; })) << Screen();
  Tmux("send-keys -t main -l a");
  ASSERT_TRUE(WaitUntil([&] { return !Codes().empty(); }, 5000)) << LogText();
  EXPECT_EQ(Codes(), std::vector<std::string>{"97 1"}) << LogText();
}

// However the probe ends, the shell gets its terminal back: the normal
// screen, the cursor, no mouse reports and the tty modes from before.
class ProbeEnds : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!zm_test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    static int counter = 0;
    dir_ = ::testing::TempDir() + "zm-term-end-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    zm_test::Shell("rm -rf " + Quote(dir_) + " && mkdir -p " + Quote(dir_));
    tmux_ = std::make_unique<zm_test::TmuxSession>(
        "stty -g > before; " + Quote(ZM_TERMINAL_PROBE) + " log; stty -g > after; echo ENDE; sleep 60", dir_);
    ASSERT_TRUE(WaitUntil([&] { return tmux_->Screen().find("Bereit") != std::string::npos; }))
        << tmux_->Screen();
  }
  void TearDown() override {
    tmux_.reset();
    if (!dir_.empty()) zm_test::Shell("rm -rf " + Quote(dir_));
  }
  int ProbePid() {
    std::string log = zm_test::ReadTextFile(dir_ + "/log");
    return log.rfind("pid ", 0) == 0 ? std::atoi(log.c_str() + 4) : 0;
  }
  void ExpectTheShellsTerminal(const char* how) {
    ASSERT_TRUE(tmux_->WaitFor("ENDE")) << how << ":\n" << tmux_->Screen();
    EXPECT_EQ(tmux_->Run("display-message -p -t main "
                         "'#{alternate_on} #{cursor_flag} #{mouse_standard_flag} #{mouse_sgr_flag}'"),
              "0 1 0 0\n")
        << how;
    EXPECT_EQ(tmux_->Screen().find("Bereit"), std::string::npos) << how << ":\n" << tmux_->Screen();
    EXPECT_EQ(zm_test::ReadTextFile(dir_ + "/after"), zm_test::ReadTextFile(dir_ + "/before")) << how;
  }

  std::string dir_;
  std::unique_ptr<zm_test::TmuxSession> tmux_;
};

// A key of the probe ("Q" its own end, "H" the halt, "X" exit, "A" abort) or
// a signal sent from outside.
TEST_P(ProbeEnds, GivesTheTerminalBack) {
  const std::string how = GetParam();
  if (how.size() == 1) {
    tmux_->Keys(how);
  } else {
    const int pid = ProbePid();
    ASSERT_GT(pid, 0);
    zm_test::Shell("kill -" + how + " " + std::to_string(pid));
  }
  ExpectTheShellsTerminal(how.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ProbeEnds,
                         ::testing::Values("Q", "H", "X", "A", "TERM", "INT", "HUP", "QUIT"));

// The cursor shapes as the terminal's cursor styles: underline, bar, block.
TEST_F(ProbeInTmux, CursorShapesBecomeCursorStyles) {
  const std::string out = log_ + ".out";
  std::remove(out.c_str());
  Tmux("pipe-pane -o -t main " + Quote("cat >> " + Quote(out)));
  const struct {
    const char* key;
    const char* style;
  } cases[] = {{"3", "\x1b[1 q"}, {"2", "\x1b[5 q"}, {"1", "\x1b[3 q"}};
  std::size_t expected = 0;
  for (const auto& c : cases) {
    Tmux(std::string("send-keys -t main ") + c.key);
    ++expected;
    ASSERT_TRUE(WaitUntil([&] { return Codes().size() >= expected; }));
    // Another key, so the shape is shown while the probe waits again.
    Tmux("send-keys -t main a");
    ++expected;
    ASSERT_TRUE(WaitUntil([&] { return zm_test::ReadTextFile(out).find(c.style) != std::string::npos; }, 3000))
        << "key " << c.key;
  }
  Tmux("send-keys -t main Q");
  ASSERT_TRUE(WaitUntil([&] { return LogText().find("end") != std::string::npos; }));
  // The user's own cursor style comes back.
  EXPECT_TRUE(WaitUntil([&] { return zm_test::ReadTextFile(out).find("\x1b[2 q") != std::string::npos; }, 3000));
  std::remove(out.c_str());
}

}  // namespace
