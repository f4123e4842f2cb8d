/*
 * Runs the whole kartei program in a forked child and hands the test what it left behind: exit
 * code, screen, sounds, console output and files. A Scenario owns a temporary directory that is
 * the child's current directory; tests fill it with MakeCardFile and WriteFile before a Run and
 * look at it afterwards. The Run overloads taking keys or a script end in the one taking an input
 * factory, which sets up input, clock, display and speaker in the child. The child's last act is
 * to write a Report to a pipe, which the parent copies into a RunResult. Between runs,
 * restorePending_ and a snapshot directory decide which files the next one starts from.
 */
#include "kartei_scenario.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/kartei_app.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/halt.h"
#include "platform/speaker.h"
#include "frame/disk_space.h"
#include "storage/engine.h"

namespace kartei_test {
namespace {

// Crosses the pipe as raw bytes, so every member must hold its data in place: a std::string here
// would arrive as a pointer into the child's memory.
struct Report {
  int exitCode;
  int errorTones;
  int bells;
  std::array<platform::Cell, platform::kScreenCols * 25> cells;
  std::size_t noteLength;
  char note[4096];
};

// The child's RunOptions::note.
std::function<std::string()>& ChildNote() {
  // Set in the child after the fork, so the test process's own copy stays empty.
  static std::function<std::string()> note;
  return note;
}

[[noreturn]] void SendAndExit(int fd, int exitCode, int tones, int bells) {
  static Report r;
  r = Report{};
  r.exitCode = exitCode;
  r.errorTones = tones;
  r.bells = bells;
  // _exit skips the stdio buffers; output still in stdout's would be missing from the console
  // file.
  std::fflush(stdout);
  if (ChildNote()) {
    const std::string note = ChildNote()();
    // A note longer than 4096 bytes is cut, and it carries no terminating zero; the length travels
    // beside it.
    r.noteLength = std::min(note.size(), sizeof r.note);
    std::memcpy(r.note, note.data(), r.noteLength);
  }
  // Columns and rows count from 1, the array from 0: column 1 of row 2 lands at index 80, column
  // 80 of row 25 at 1999.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= platform::kScreenCols; ++col)
      r.cells[static_cast<std::size_t>((row - 1) * platform::kScreenCols + col - 1)] = platform::g_screen.At(col, row);
  const char* p = reinterpret_cast<const char*>(&r);
  std::size_t left = sizeof r;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::_exit(0);
}

// Runs fn in a child process in dir; the child sends its report on the pipe.
// With a time limit, a child still running then is killed and hung is set.
template <typename Fn>
Report InChild(const std::string& dir, Fn fn, int timeoutSeconds = 0, bool* hung = nullptr) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // 90, 91 and 92 mark a child that ended without a report. The failure message prints the raw
    // wait status, where 90 appears as 23040 (90 * 256).
    if (::chdir(dir.c_str()) != 0) ::_exit(90);
    fn(fds[1]);
    ::_exit(91);
  }
  ::close(fds[1]);
  static Report r;
  // The static buffer still holds the previous child's report; -1 remains as exit code when
  // nothing arrives.
  r = Report{};
  r.exitCode = -1;
  char* p = reinterpret_cast<char*>(&r);
  std::size_t got = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool killed = false;
  // A read may deliver only part of the report, so parts are joined until it is complete or the
  // pipe ends. The end is seen only because the parent has closed its own write end. Reading comes
  // before waitpid, so a child blocked on a full pipe cannot stall both.
  while (got < sizeof r) {
    if (timeoutSeconds > 0) {
      // Worked out again on each pass, so a report arriving in pieces does not extend the limit.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd pfd{fds[0], POLLIN, 0};
      if (left.count() <= 0 || ::poll(&pfd, 1, static_cast<int>(left.count())) == 0) {
        ::kill(pid, SIGKILL);
        killed = true;
        break;
      }
    }
    ssize_t n = ::read(fds[0], p + got, sizeof r - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (hung) *hung = killed;
  if (!killed) {
    EXPECT_EQ(got, sizeof r) << "the child ended without a report (status " << status << ")";
  }
  return r;
}

}  // namespace

// Stops at column 80 but does not check the row. The count is in screen cells, not bytes: nine "─"
// give a string of 27 bytes.
std::string RunResult::Cells(int col, int row, int count) const {
  std::string out;
  for (int c = col; c < col + count && c <= platform::kScreenCols; ++c)
    cp437::AppendUtf8(out, platform::ShownCharacter(cells[static_cast<std::size_t>((row - 1) * 80 + c - 1)]));
  return out;
}

std::string RunResult::Row(int row) const { return Cells(1, row, 80); }

// Foreground plus 16 times background: 113 is foreground 1 on background 7.
std::uint8_t RunResult::Colour(int col, int row) const {
  return cells[static_cast<std::size_t>((row - 1) * 80 + col - 1)].attr;
}

Scenario::Scenario() {
  char tmpl[] = "/tmp/ks-XXXXXX";
  char* d = ::mkdtemp(tmpl);
  root_ = d ? d : "/tmp";
  // With XDG_CONFIG_HOME at root_, kartei's settings directory is root_/zettelmeister, which is
  // this directory itself. Tests that need the two apart set RunOptions::configHome.
  dir_ = root_ + "/zettelmeister";
  std::error_code ec;
  std::filesystem::create_directory(dir_, ec);
  // A run as another user (RunOptions::runAsUser) reaches the directory
  // through ROOT too.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                          std::filesystem::perms::others_exec, ec);
  // Several scenarios in one test each save the value they found; destroyed in reverse order, they
  // bring back the first one.
  if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
    hadConfigHome_ = true;
    previousConfigHome_ = previous;
  }
  ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
}

Scenario::~Scenario() {
  if (hadConfigHome_)
    ::setenv("XDG_CONFIG_HOME", previousConfigHome_.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  std::error_code ec;
  // When mkdtemp failed, root_ is /tmp itself, which must not be deleted.
  if (root_ != "/tmp") std::filesystem::remove_all(root_, ec);
}

void Scenario::MakeCardFile(const std::string& base, const std::vector<std::string>& titles) const {
  SettleFiles();
  // The storage engine is started in a child, so none of its state stays in the test process. An
  // empty title list gives an empty set.
  InChild(dir_, [&](int fd) {
    StartStorageEngine();
    CardStore store;
    CreateCardStore(store, base + ".DAT", base + ".ZKX");
    Card card;
    for (const auto& t : titles) {
      card.Clear();
      card.Title = cp437::FromUtf8(t);
      card.Lines[1] = cp437::FromUtf8("Inhalt von " + t);
      WriteCard(store, card, card.Title, false);
    }
    CloseCardStore(store);
    SendAndExit(fd, StoreOk ? 0 : 1, 0, 0);
  });
}

void Scenario::WriteFile(const std::string& name, const std::string& bytes) const {
  // Settling first matters: a restore left pending would wipe the new file at the next run.
  SettleFiles();
  std::ofstream(Path(name), std::ios::binary) << bytes;
}

// Does not settle, so it shows what a stopped run left. A missing file reads as an empty string.
std::string Scenario::ReadFile(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Scenario::Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

RunResult Scenario::Run(std::vector<std::string> args, std::initializer_list<int> keys,
                        const RunOptions& options) const {
  std::vector<int> codes(keys);
  return Run(std::move(args), [codes](platform::ScriptedInput& in) {
    for (int c : codes) in.PushCode(c);
  }, options);
}

namespace fs = std::filesystem;

// Beside dir_ rather than in it, so that tests listing the directory do not see it; the destructor
// removes it with root_.
std::string Scenario::SnapshotDir() const { return dir_ + ".before"; }

void Scenario::SettleFiles() const {
  if (!restorePending_) return;
  restorePending_ = false;
  for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
  fs::copy(SnapshotDir(), dir_, fs::copy_options::recursive);
}

RunResult Scenario::Run(std::vector<std::string> args,
                        const std::function<void(platform::ScriptedInput&)>& script,
                        const RunOptions& options) const {
  // The script runs in the child: variables it changes keep their old values in the test.
  return Run(std::move(args), [&script]() -> std::shared_ptr<platform::InputSource> {
    auto input = std::make_shared<platform::ScriptedInput>();
    script(*input);
    return input;
  }, options);
}

RunResult Scenario::Run(std::vector<std::string> args,
                        const std::function<std::shared_ptr<platform::InputSource>()>& makeInput,
                        const RunOptions& options) const {
  // Settle before the snapshot, or the half-written files of a stopped run would become the new
  // starting point. The old snapshot goes first because fs::copy fails on files that already
  // exist.
  SettleFiles();
  fs::remove_all(SnapshotDir());
  fs::copy(dir_, SnapshotDir(), fs::copy_options::recursive);
  const std::string consoleFile = dir_ + ".console", errorFile = dir_ + ".errors";
  bool hung = false;
  Report rep = InChild(dir_, [&](int fd) {
    static int tones = 0, bells = 0;
    // Opened before the change of user, since only the owner may create files in root_.
    int console = ::open(consoleFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (console >= 0) ::dup2(console, STDOUT_FILENO);
    int errors = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors >= 0) ::dup2(errors, STDERR_FILENO);
    ::setenv("XDG_CONFIG_HOME", options.configHome.empty() ? root_.c_str() : options.configHome.c_str(), 1);
    if (options.runAsUser >= 0 && ::geteuid() == 0) {
      // Group before user: once root is given up, setgid would be refused.
      if (::setgid(static_cast<gid_t>(options.runAsUser)) != 0 || ::setuid(static_cast<uid_t>(options.runAsUser)) != 0)
        ::_exit(92);
    }
    ChildNote() = options.note;
    platform::SetInput(makeInput());
    auto clock = std::make_shared<platform::FakeClock>();
    clock->Set(2024, 3, 5, 10, 0, 0);
    platform::SetClock(clock);
    auto display = std::make_shared<platform::HeadlessDisplay>();
    display->displayType = options.displayType;
    platform::SetDisplay(display);
    if (options.tones)
      platform::SetSpeakerHooks({[] { ++bells; }, [](int hz, int) {
                                   // Only tones of 600 Hz count as error tones; others are
                                   // ignored.
                                   if (hz == 600) ++tones;
                                 }});
    else
      platform::SetSpeakerHooks({[] { ++bells; }, nullptr});
    if (options.freeDiskBytes >= 0) {
      std::int64_t free = options.freeDiskBytes;
      shell::SetFreeDiskBytesSource([free] { return free; });
    }
    // Must be in place before KarteiMain: a halt inside the program then reports just as a normal
    // return does below.
    platform::SetHaltHandler([fd](int code) { SendAndExit(fd, code, tones, bells); });
    std::vector<std::string> argv_store{"kartei"};
    for (auto& a : args) argv_store.push_back(a);
    // These point into argv_store, which must not grow from here on. The closing null is not
    // counted in argc.
    std::vector<char*> argv;
    for (auto& a : argv_store) argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = app::KarteiMain(static_cast<int>(argv_store.size()), argv.data(), app::Screen::Installed);
    SendAndExit(fd, rc, tones, bells);
  }, options.timeoutSeconds, &hung);
  RunResult r;
  r.hung = hung;
  r.note.assign(rep.note, rep.noteLength);
  r.exitCode = rep.exitCode;
  r.scriptRanDry = rep.exitCode == platform::kScriptExhaustedExitCode;
  // A run stopped where it waits for a key did not end: its half-written
  // files can be looked at, but the next run starts from the files as they
  // were before it.
  restorePending_ = r.scriptRanDry;
  r.errorTones = rep.errorTones;
  r.bells = rep.bells;
  r.cells = rep.cells;
  for (auto [file, text] : {std::pair{&consoleFile, &r.console}, std::pair{&errorFile, &r.errors}}) {
    std::ifstream in(*file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    *text = ss.str();
    std::error_code ec;
    fs::remove(*file, ec);
  }
  // A child that ended without its report may have said why (a sanitizer).
  if (rep.exitCode == -1 && !hung) std::cerr << r.errors;
  return r;
}

}  // namespace kartei_test
