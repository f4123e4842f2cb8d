// The prompt dialog and the yes/no dialog as a person sees them: the probe
// runs in a private tmux server with an 80 x 25 window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Shell(const std::string& cmd) {
  std::string out;
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool WaitUntil(const std::function<bool()>& ok, int timeoutMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  return ok();
}

class DialogsInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    socket_ = "zm-dialogs-" + std::to_string(::getpid());
    log_ = ::testing::TempDir() + socket_ + ".log";
    std::remove(log_.c_str());
    const char* term = std::system("infocmp tmux-256color >/dev/null 2>&1") == 0
                           ? "tmux-256color"
                           : "screen-256color";
    const std::string cmd =
        "env TERM=" + std::string(term) + " " + Quote(ZM_DIALOGS_PROBE) + " " + Quote(log_);
    Tmux("-f /dev/null new-session -d -s probe -x 80 -y 25 " + Quote(cmd));
    Tmux("set-option -t probe status off");
    Tmux("set-option -g window-size manual");
    Tmux("resize-window -t probe -x 80 -y 25");
  }
  void TearDown() override {
    if (!socket_.empty()) Tmux("kill-server");
    std::remove(log_.c_str());
  }

  std::string Tmux(const std::string& args) { return Shell("tmux -L " + socket_ + " " + args + " 2>&1"); }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(Tmux("capture-pane -p -t probe"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    lines.resize(25);
    return lines;
  }
  // Row r (1-based) of the screen contains the text.
  bool RowHas(int r, const std::string& text) {
    return Lines()[static_cast<std::size_t>(r - 1)].find(text) != std::string::npos;
  }
  std::string Screen() {
    std::string s;
    for (const std::string& l : Lines()) s += l + "\n";
    return s;
  }
  std::string LogText() {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Logged(const std::string& line) { return LogText().find(line + "\n") != std::string::npos; }

  std::string socket_, log_;
};

TEST_F(DialogsInTmux, PromptAndYesNoDialog) {
  // The prompt: centred window, the value in its field under the prompt.
  ASSERT_TRUE(WaitUntil([&] { return RowHas(12, "│ Name der Kartei │"); }))
      << Screen() << "\nlog:\n" << LogText();
  EXPECT_TRUE(RowHas(11, "┌─────────────────┐")) << Screen();
  EXPECT_TRUE(RowHas(14, "│    DEMO____     │")) << Screen();
  EXPECT_TRUE(RowHas(15, "└─────────────────┘")) << Screen();
  EXPECT_TRUE(RowHas(25, "Bereit"));

  // "." is no letter or digit: refused; the rest is typed over the value.
  Tmux("send-keys -t probe -l 'KA.RTE1'");
  ASSERT_TRUE(WaitUntil([&] { return RowHas(14, "│    KARTE1__     │"); })) << Screen();
  Tmux("send-keys -t probe Enter");
  ASSERT_TRUE(WaitUntil([&] { return Logged("text KARTE1 0"); })) << LogText();

  // The yes/no question; the prompt window is gone.
  ASSERT_TRUE(WaitUntil([&] { return RowHas(12, "│ Kartei löschen? │"); })) << Screen();
  EXPECT_TRUE(RowHas(14, "│    Ja    Nein   │")) << Screen();
  EXPECT_FALSE(Screen().find("Name der Kartei") != std::string::npos) << Screen();
  EXPECT_TRUE(RowHas(25, "Gefragt"));

  Tmux("send-keys -t probe n");
  ASSERT_TRUE(WaitUntil([&] { return Logged("choice 2 0"); })) << LogText();
  ASSERT_TRUE(WaitUntil([&] { return RowHas(25, "Fertig"); })) << Screen();
  EXPECT_FALSE(Screen().find("Kartei löschen?") != std::string::npos) << Screen();
  EXPECT_TRUE(RowHas(12, "░░░░░░░░░░")) << Screen();

  Tmux("send-keys -t probe Enter");
  EXPECT_TRUE(WaitUntil([&] { return Logged("end"); })) << LogText();
}

TEST_F(DialogsInTmux, EscKeepsTheOldValue) {
  ASSERT_TRUE(WaitUntil([&] { return RowHas(12, "Name der Kartei"); })) << Screen();
  Tmux("send-keys -t probe -l 'NEU'");
  ASSERT_TRUE(WaitUntil([&] { return RowHas(14, "NEUO____"); })) << Screen();
  Tmux("send-keys -t probe Escape");
  ASSERT_TRUE(WaitUntil([&] { return Logged("text DEMO 1"); })) << LogText();
  ASSERT_TRUE(WaitUntil([&] { return RowHas(12, "Kartei löschen?"); })) << Screen();
  Tmux("send-keys -t probe Escape");
  ASSERT_TRUE(WaitUntil([&] { return Logged("choice 1 1"); })) << LogText();
  Tmux("send-keys -t probe Enter");
  EXPECT_TRUE(WaitUntil([&] { return Logged("end"); })) << LogText();
}

}  // namespace
