// kartrest killed at random moments of its run, then run again: every card
// of the set is there after the run that finishes, and the data as they were
// stay complete in B.DAT or B.BAK at every moment in between.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "cards/card_store.h"
#include "cards/card_test_support.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kKartrest = KARTREST_PATH;

// kartrest started with the name as its input; its output is dropped.
pid_t StartRestore(const std::string& name) {
  int in[2];
  if (::pipe(in) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::close(in[1]);
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, STDOUT_FILENO);
    ::execl(kKartrest.c_str(), kKartrest.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  const std::string line = name + "\n";
  [[maybe_unused]] auto n = ::write(in[1], line.data(), line.size());
  ::close(in[1]);
  return pid;
}

class KilledRestore : public CardTest {
 protected:
  static std::map<std::string, std::string> Cards(const std::string& base) { return AllCards(base); }
};

TEST_F(KilledRestore, EveryCardIsThereAfterTheRerun) {
  constexpr int kCards = 20000;
  CardStore store;
  CreateCardStore(store, "GROSS.DAT", "GROSS.ZKX");
  for (int i = 0; i < kCards; ++i) {
    Card c;
    c.Title = "Karte " + std::to_string((i * 7919) % kCards);
    for (int l = 1; l <= 1 + i % 7; ++l) c.Lines[static_cast<std::size_t>(l)] = "Zeile " + std::to_string(l) + std::string(50, '-');
    WriteCard(store, c, c.Title, false);
  }
  for (int i = 0; i < kCards; i += 97) DeleteCard(store, "Karte " + std::to_string(i), false);
  CloseCardStore(store);
  const auto before = Cards("GROSS");
  const std::string original = FileBytes("GROSS.DAT");

  // How long a whole run takes, on a copy.
  fs::create_directory("probe");
  for (const char* ext : {".DAT", ".ZKX", ".CRP"}) fs::copy_file(std::string("GROSS") + ext, std::string("probe/GROSS") + ext);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunTool(kKartrest, {}, "probe/GROSS\n").exitCode, 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  // The data as they were when the present restore began: a run that finds
  // no marker of an unfinished one begins afresh.
  std::string asTheyWere = original;
  std::mt19937 random(7);
  int kills = 0;
  for (int round = 0; round < 12; ++round) {
    if (!fs::exists("GROSS.OPN")) asTheyWere = FileBytes("GROSS.DAT");
    pid_t pid = StartRestore("GROSS");
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, whole.count())(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    kills += WIFSIGNALED(status) ? 1 : 0;
    EXPECT_TRUE(FileBytes("GROSS.DAT") == asTheyWere || FileBytes("GROSS.BAK") == asTheyWere) << "round " << round;
  }
  if (!fs::exists("GROSS.OPN")) asTheyWere = FileBytes("GROSS.DAT");
  ToolResult r = RunTool(kKartrest, {}, "GROSS\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(Cards("GROSS") == before);
  EXPECT_TRUE(FileBytes("GROSS.BAK") == asTheyWere);
  EXPECT_GT(kills, 0);
}

}  // namespace
