// The prompt dialog and the yes/no dialog as a person sees them: the probe
// runs in a private tmux server with an 80 x 25 window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "support/tmux_session.h"

namespace {

using zm_test::Quote;
using zm_test::WaitUntil;

class DialogsInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zm_test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    log_ = ::testing::TempDir() + "zm-dialogs-" + std::to_string(::getpid()) + ".log";
    std::remove(log_.c_str());
    tmux_ = std::make_unique<zm_test::TmuxSession>("exec " + Quote(ZM_DIALOGS_PROBE) + " " + Quote(log_));
  }
  void TearDown() override {
    tmux_.reset();
    std::remove(log_.c_str());
  }

  std::string Tmux(const std::string& args) { return tmux_->Run(args); }
  // Row r (1-based) of the screen contains the text.
  bool RowHas(int r, const std::string& text) { return tmux_->Row(r).find(text) != std::string::npos; }
  std::string Screen() { return tmux_->Screen(); }
  std::string LogText() { return zm_test::ReadTextFile(log_); }
  bool Logged(const std::string& line) { return LogText().find(line + "\n") != std::string::npos; }

  std::unique_ptr<zm_test::TmuxSession> tmux_;
  std::string log_;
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
  Tmux("send-keys -t main -l 'KA.RTE1'");
  ASSERT_TRUE(WaitUntil([&] { return RowHas(14, "│    KARTE1__     │"); })) << Screen();
  Tmux("send-keys -t main Enter");
  ASSERT_TRUE(WaitUntil([&] { return Logged("text KARTE1 0"); })) << LogText();

  // The yes/no question; the prompt window is gone.
  ASSERT_TRUE(WaitUntil([&] { return RowHas(12, "│ Kartei löschen? │"); })) << Screen();
  EXPECT_TRUE(RowHas(14, "│    Ja    Nein   │")) << Screen();
  EXPECT_FALSE(Screen().find("Name der Kartei") != std::string::npos) << Screen();
  EXPECT_TRUE(RowHas(25, "Gefragt"));

  Tmux("send-keys -t main n");
  ASSERT_TRUE(WaitUntil([&] { return Logged("choice 2 0"); })) << LogText();
  ASSERT_TRUE(WaitUntil([&] { return RowHas(25, "Fertig"); })) << Screen();
  EXPECT_FALSE(Screen().find("Kartei löschen?") != std::string::npos) << Screen();
  EXPECT_TRUE(RowHas(12, "░░░░░░░░░░")) << Screen();

  Tmux("send-keys -t main Enter");
  EXPECT_TRUE(WaitUntil([&] { return Logged("end"); })) << LogText();
}

TEST_F(DialogsInTmux, EscKeepsTheOldValue) {
  ASSERT_TRUE(WaitUntil([&] { return RowHas(12, "Name der Kartei"); })) << Screen();
  Tmux("send-keys -t main -l 'NEU'");
  ASSERT_TRUE(WaitUntil([&] { return RowHas(14, "NEUO____"); })) << Screen();
  Tmux("send-keys -t main Escape");
  ASSERT_TRUE(WaitUntil([&] { return Logged("text DEMO 1"); })) << LogText();
  ASSERT_TRUE(WaitUntil([&] { return RowHas(12, "Kartei löschen?"); })) << Screen();
  Tmux("send-keys -t main Escape");
  ASSERT_TRUE(WaitUntil([&] { return Logged("choice 1 1"); })) << LogText();
  Tmux("send-keys -t main Enter");
  EXPECT_TRUE(WaitUntil([&] { return Logged("end"); })) << LogText();
}

}  // namespace
