// What a command says it did is on disk before it says so: kartei killed
// while the result of a merge waits for its key keeps every card it
// counted.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <memory>

#include "card_set_files.h"
#include "cut_support.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/halt.h"
#include "platform/screen_grid.h"
#include "platform/speaker.h"
#include "recorded_run.h"
#include "restore/set_check.h"
#include "set_on_disk.h"
#include "shell/command_line.h"
#include "shell/kartei.h"
#include "ui/key_codes.h"

namespace crash_test {
namespace {

// The grid is joined into one string with no break between rows, so a text running over a row's
// end still matches. It is converted from CP437 first, since the wanted text is UTF-8.
bool OnScreen(std::string_view utf8) {
  std::string screen;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) screen.push_back(static_cast<char>(platform::g_screen.At(col, row).ch));
  return cp437::ToUtf8(screen).find(utf8) != std::string::npos;
}

// The keys in turn; the process is killed at the first read while the text
// is on the screen.
class KillAtText final : public platform::InputSource {
 public:
  KillAtText(std::deque<int> codes, std::string text) : codes_(std::move(codes)), text_(std::move(text)) {}
  bool Wait(int) override { return true; }
  bool KeyWaiting() override { return true; }
  platform::KeyStroke ReadKey() override {
    // Tested before the queue, so the kill also comes when every key is used up and the program
    // asks for one more. SIGKILL runs no handler or destructor: data still buffered in the process
    // is lost.
    if (OnScreen(text_)) ::raise(SIGKILL);
    // Keys gone and text never seen: the halt handler turns this into exit code 96, which KilledAt
    // reports as false.
    if (codes_.empty()) platform::Halt(96);
    const int code = codes_.front();
    codes_.pop_front();
    // Codes from 128 up go into the second field less 128, so 160 becomes {0, 32}; lower codes go
    // into the first field unchanged.
    return code >= 128 ? platform::KeyStroke{0, static_cast<std::uint8_t>(code - 128)}
                       : platform::KeyStroke{static_cast<std::uint8_t>(code), 0};
  }
  void FlushKeys() override {}
  bool MouseAvailable() override { return false; }
  bool MouseEventWaiting() override { return false; }
  platform::MouseReport ReadMouse(bool) override { return {}; }

 private:
  std::deque<int> codes_;
  std::string text_;
};

// kartei on base in dir with the keys; true when it was killed at the text.
bool KilledAt(const std::string& dir, const std::string& base, std::deque<int> codes, const std::string& text) {
  // The input, clock and display are replaced in the child only, so the test process keeps its
  // own. The child leaves by _exit, which skips the exit handlers and stdio buffers inherited from
  // the test.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(90);
    if (std::FILE* quiet = std::freopen("/dev/null", "w", stdout)) (void)quiet;
    platform::SetInput(std::make_shared<KillAtText>(std::move(codes), text));
    auto clock = std::make_shared<platform::FakeClock>();
    clock->Set(2024, 3, 5, 10, 0, 0);
    platform::SetClock(clock);
    platform::SetDisplay(std::make_shared<platform::HeadlessDisplay>());
    platform::SetSpeakerHooks({[] {}, [](int, int) {}});
    platform::SetHaltHandler([](int code) { ::_exit(code); });
    const std::vector<std::string> args{base};
    ::_exit(shell::RunKartei(shell::ParseCommandLine(args), {}));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit codes such as 90 or 96, and death by another signal, count as not killed at the text.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class Confirmed : public ::testing::TestWithParam<bool> {};

TEST_P(Confirmed, AMergeKilledAtItsResultKeepsEveryCardItCounted) {
  Scratch dir("merge");
  std::vector<cards_ui_test::CardSpec> target, source;
  // Titles run from "Ziel 1000" to "Ziel 1149" and from "Quelle 1000" to "Quelle 1399". None is
  // shared, so the merged set must hold 150 + 400 = 550 cards.
  for (int i = 0; i < 150; ++i) target.push_back({"Ziel " + std::to_string(1000 + i), {"Zielkarte " + std::to_string(i)}});
  for (int i = 0; i < 400; ++i)
    source.push_back({"Quelle " + std::to_string(1000 + i), {"Quellkarte " + std::to_string(i), "zweite Zeile"}});
  cards_ui_test::MakeSet(dir.Dir(), "B", target);
  cards_ui_test::MakeSet(dir.Dir(), "QUELLE", source);
  // The image is read back before it is written, so the profile joins the files of both sets.
  platform::WriteDirectoryImage(dir.Dir(), [&] {
    platform::DirectoryImage files = platform::ReadDirectoryImage(dir.Dir());
    files["ZMKARTEI.PRO"] = std::string("Zettelmeister 2.0 Profildatei\r\n\r\n.FLUSH   :") + (GetParam() ? "1" : "0") + "\r\n";
    return files;
  }());
  constexpr int kAltD = 160;
  ASSERT_TRUE(KilledAt(dir.Dir(), "B", {ui::kKeyEnter, kAltD, 'H', 'Q', ui::kKeyEnter, 'j'},
                       "400 Karteikarten übernommen!"));
  const Restart r = RestartKartei(dir.Dir(), "B");
  EXPECT_EQ(r.exitCode, 0) << r.screen;
  // Counted after the restart, so the cards must also survive the next start.
  EXPECT_EQ(ReadSetOnDisk(dir.Dir(), "B").size(), 550u);
  EXPECT_TRUE(restore::CheckCardSet(dir.Dir() + "/B").sound);
}

// The parameter becomes the .FLUSH value, "1" for On and "0" for Off; the same count must hold for
// both.
INSTANTIATE_TEST_SUITE_P(FlushAfterWrite, Confirmed, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "On" : "Off"; });

}  // namespace
}  // namespace crash_test
