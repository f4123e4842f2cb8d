/*
 * Checks the message texts, the presenter and the exit codes of the run-time error handler. The
 * fixture swaps the halt for an exception, so a test can look at the code after a call that never
 * returns. The console form is tested in a forked child that really exits, with its output caught
 * through a pipe.
 */
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/cp437.h"
#include "platform/halt.h"

using namespace platform;

namespace {

struct Halted {
  int code;
};

class RunTimeErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHaltHandler([](int code) { throw Halted{code}; });
  }
  // Both settings are global to the process and would otherwise leak into the next test.
  void TearDown() override {
    SetHaltHandler(nullptr);
    SetRunTimeErrorPresenter(nullptr);
  }
};

TEST_F(RunTimeErrorTest, TextNamesTheCode) {
  EXPECT_EQ(RunTimeErrorText(100), "Laufzeitfehler: 100 Programm gestoppt");
  EXPECT_EQ(RunTimeErrorText(2), "Laufzeitfehler: 2 Programm gestoppt");
  EXPECT_EQ(RunTimeErrorText(203), std::string("Nicht genügend freier Speicher!"_cp));
}

TEST_F(RunTimeErrorTest, PresenterShowsTheTextAndTheProgramEndsAsStopped) {
  std::string shown;
  int calls = 0;
  SetRunTimeErrorPresenter([&](std::string_view text) {
    shown = std::string(text);
    ++calls;
  });
  try {
    RunTimeError(101);
    FAIL() << "returned";
  } catch (const Halted& h) {
    EXPECT_EQ(h.code, kExitStopped);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(shown, "Laufzeitfehler: 101 Programm gestoppt");
}

TEST_F(RunTimeErrorTest, CodeZeroShowsNothing) {
  int calls = 0;
  SetRunTimeErrorPresenter([&](std::string_view) { ++calls; });
  try {
    RunTimeError(0);
  } catch (const Halted& h) {
    EXPECT_EQ(h.code, 0);
  }
  EXPECT_EQ(calls, 0);
}

// Uses no fixture, so no throwing halt handler is set here and the child ends with a real exit
// status.
TEST(RunTimeErrorConsoleTest, WritesTheLineAndExitsAsStopped) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    RunTimeError(30);
  }
  ::close(fds[1]);
  // read gives 0 only once no write end is open, which is why the parent closed its own above.
  // Draining before waitpid keeps the child from blocking on a full pipe.
  std::string out;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kExitStopped);
  EXPECT_EQ(out, "\nLaufzeitfehler: 30 Programm gestoppt\n");
}

}  // namespace
