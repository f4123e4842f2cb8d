// LPT1 and LPT2 without a port device: the job goes to the spooler command
// (a stand-in "lp" on PATH that keeps what it receives).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "print/card_layouts.h"
#include "print/print_jobs.h"
#include "print/print_test_support.h"
#include "print/printer_status.h"
#include "ui/key_codes.h"

namespace print {
namespace {

using testing::PrintTest;

// Runs print jobs against a shell script named lp and reads back what it was given. SetUp
// redirects PATH, TMPDIR and the port configuration into the scratch directory; TearDown puts the
// two environment variables back, since they outlive a single test.
class Spooler : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    std::filesystem::create_directory("bin");
    WriteSpooler(0);
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", (scratch.Path() + "/bin:" + oldPath_).c_str(), 1);
    ::unsetenv("ZM_LPT2");
    const char* tmp = std::getenv("TMPDIR");
    oldTmp_ = tmp ? tmp : "";
    std::filesystem::create_directory("tmp");
    ::setenv("TMPDIR", (scratch.Path() + "/tmp").c_str(), 1);
    platform::PrinterPortConfig c = platform::ThePrinterPortConfig();
    c.spooler = "lp";
    // With no status function the answer follows from the channel: the tests below expect 144 with
    // a spooler and 8 without one.
    c.status = nullptr;
    platform::SetPrinterPortConfig(c);
    shell::CurrentCard.Title = "Spool";
    for (int n = 1; n <= 5; ++n) shell::CurrentCard.Lines[static_cast<std::size_t>(n)] = "Zeile .BF" + std::to_string(n);
    shell::g_app.settings.CardSize = 0;
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("ZM_LPT2");
    // An unset TMPDIR was saved as empty text, so empty means unsetting it again.
    if (oldTmp_.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    PrintTest::TearDown();
  }
  // The stand-in: one line of arguments per job in ARGS, the bytes of the
  // job appended to JOBS; it ends with the given exit code.
  void WriteSpooler(int exitCode) {
    const std::string dir = scratch.Path();
    // The empty for loop walks over the arguments and leaves the last one in f, which is the path
    // of the collected file. ARGS and JOBS are named by absolute path, so the script's working
    // directory does not matter.
    platform::WriteFileBytes("bin/lp", "#!/bin/sh\necho \"$*\" >> " + dir + "/ARGS\nfor f; do :; done\ncat \"$f\" >> " +
                                           dir + "/JOBS\nexit " + std::to_string(exitCode) + "\n");
    ::chmod("bin/lp", 0755);
  }
  std::string DriverFor(int destination) {
    // The literal is split because a hex escape takes every hex digit that follows: "\x1bE" would
    // read E as part of the number.
    UseDriver(destination, {{8, "\x1b" "E"}});
    PrintCurrentCard();
    return Output();
  }
  std::string oldPath_, oldTmp_;
};

TEST_F(Spooler, OneJobArrivesAsOneRawByteStreamLikeTheFile) {
  // The same card printed to a file destination gives the expected bytes, so the test needs no
  // copy of the page layout.
  const std::string file = DriverFor(4);
  ASSERT_FALSE(file.empty());
  UseDriver(1, {{8, "\x1b" "E"}});
  EXPECT_EQ(platform::CurrentPrinterChannel(), platform::PrinterChannel::Spooler);
  EXPECT_EQ(PrinterStatus(), 144);
  PrintCurrentCard();
  EXPECT_EQ(platform::ReadFileBytes("JOBS"), file);
  const std::string args = platform::ReadFileBytes("ARGS");
  const std::string prefix = "-s -o raw -- " + scratch.Path() + "/tmp/zmdruck_";
  EXPECT_EQ(args.substr(0, prefix.size()), prefix) << args;
  EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 1);
  // The collected file is gone.
  EXPECT_TRUE(std::filesystem::is_empty("tmp"));
}

TEST_F(Spooler, EachJobIsOneCallAndAnEmptyJobNone) {
  UseDriver(1);
  PrintCurrentCard();
  PrintCurrentCard();
  const std::string two = platform::ReadFileBytes("ARGS");
  EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 2);
  // The count stays at 2: PrintCurrentCard has already handed over its own job, and ending an
  // empty one makes no call.
  EndPrintJob();  // nothing collected since
  const std::string args = platform::ReadFileBytes("ARGS");
  EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 2);
}

TEST_F(Spooler, Lpt2UsesTheQueueOfZmLpt2) {
  ::setenv("ZM_LPT2", "buero; rm -rf x", 1);
  UseDriver(2);
  PrintCurrentCard();
  // The queue name must arrive as plain text. Had a shell parsed it, the semicolon would have
  // ended the command and the rest would be missing from ARGS.
  EXPECT_EQ(platform::ReadFileBytes("ARGS").substr(0, 31), "-s -o raw -dbuero; rm -rf x -- ");
  ::unsetenv("ZM_LPT2");
  // The script appends to ARGS, so the old line must go before the next one can be compared from
  // position 0. UseDriver is not repeated, which shows that the variable is read again for the
  // later job.
  std::filesystem::remove("ARGS");
  PrintCurrentCard();
  EXPECT_EQ(platform::ReadFileBytes("ARGS").substr(0, 13), "-s -o raw -- ");
}

TEST_F(Spooler, ARefusedJobIsReported) {
  WriteSpooler(1);
  UseDriver(1);
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  PrintCurrentCard();
  EXPECT_NE(seen.find("Der Druckauftrag wurde vom Drucksystem nicht angenommen"), std::string::npos) << seen;
}

TEST_F(Spooler, WithoutTheCommandThePortIsOffLine) {
  std::filesystem::remove("bin/lp");
  platform::PrinterPortConfig c = platform::ThePrinterPortConfig();
  c.spooler = "zm-no-such-spooler";
  platform::SetPrinterPortConfig(c);
  UseDriver(1);
  EXPECT_EQ(platform::CurrentPrinterChannel(), platform::PrinterChannel::Nowhere);
  EXPECT_EQ(PrinterStatus(), 8);
}

// One injected write fault must cost neither the title nor the closing form feed, and the job must
// still reach the spooler.
TEST_F(Spooler, WriteFaultsOnTheCollectedFileDropOnlyThatLine) {
  UseDriver(1);
  platform::FileFaults::Fail(platform::FileOp::Write, 2);
  PrintCurrentCard();
  const std::string jobs = platform::ReadFileBytes("JOBS");
  EXPECT_NE(jobs.find("Spool\r\n"), std::string::npos);
  EXPECT_EQ(jobs.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(jobs.back(), '\f');
}

}  // namespace
}  // namespace print
