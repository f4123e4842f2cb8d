/*
 * Forks a child, connects its standard streams to pipes, a pseudo-terminal or /dev/null, and
 * replaces it with the tool through execv. The waiting variants share one function that feeds the
 * input and drains both outputs at the same time, then reaps the child and reports how it ended.
 * StartTool returns at once instead and leaves the descriptors and the reaping to its caller. The
 * child inherits the current directory, so a test prepares files there, runs the tool and looks at
 * what it left.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {
// Runs in the child only. The argument pointers borrow from the caller's strings, which live until
// execv replaces the process. If execv fails, _exit ends the child without running the exit
// handlers or flushing the buffers it copied from the test process, and the caller sees exit code
// 127.
[[noreturn]] void Exec(const std::string& path, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::execv(path.c_str(), argv.data());
  ::_exit(127);
}

// A pseudo-terminal of 80 x 25 without output processing; false when none
// can be had.  Both ends are opened here: the slave stays open until the
// child has it, so the master never sees a hang-up before the child writes.
bool OpenTerminal(int& master, int& slave) {
  // O_CLOEXEC keeps this descriptor out of the tool; the copies made by dup2 do not carry the
  // flag, so the tool's standard error stays open.
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
  const char* name = ::ptsname(master);
  slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (slave < 0) return false;
  termios t{};
  if (::tcgetattr(slave, &t) == 0) {
    // With OPOST on, the terminal could turn "\n" into "\r\n", and an expected "\r3\n" would not
    // be found.
    t.c_oflag &= static_cast<tcflag_t>(~OPOST);
    ::tcsetattr(slave, TCSANOW, &t);
  }
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  ::ioctl(slave, TIOCSWINSZ, &ws);
  return true;
}

// Everything the fd delivers until its end (or, for a terminal, EIO).
std::string ReadAll(int fd) {
  std::string all;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return all;
}

constexpr int kNobody = 65534;

ToolResult Run(const std::string& path, const std::vector<std::string>& args, const std::string& input,
               unsigned long fileSizeLimit, bool terminal, bool unprivileged = false) {
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
  // Either way err[0] is the end to read and err[1] the child's end, so the code below need not
  // tell a terminal from a pipe.
  if (terminal ? !OpenTerminal(err[0], err[1]) : ::pipe(err) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    if (fileSizeLimit != 0) {
      rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The group goes first: once the user is changed, the process has no right left to change its
    // group.
    if (unprivileged && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(126);
    Exec(path, args);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Input and standard error get threads of their own because a pipe holds only so much: a tool
  // blocked on a full one would otherwise wait for the test while the test waits for it.
  std::thread feeder([&] {
    std::size_t done = 0;
    while (done < input.size()) {
      ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(in[1]);
  });
  ToolResult r;
  std::thread errReader([&] { r.err = ReadAll(err[0]); });
  // Ends only when no process holds the writing end any more, hence the closing of the parent's
  // copies above.
  r.out = ReadAll(out[0]);
  feeder.join();
  errReader.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A tool killed by a signal has exited false and exitCode -1.
  r.exited = WIFEXITED(status);
  r.exitCode = r.exited ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace

ToolResult RunTool(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                   unsigned long fileSizeLimit) {
  return Run(path, args, input, fileSizeLimit, false);
}

ToolResult RunToolOnTerminal(const std::string& path, const std::vector<std::string>& args, const std::string& input) {
  return Run(path, args, input, 0, true);
}

ToolResult RunToolUnprivileged(const std::string& path, const std::vector<std::string>& args) {
  // The build may lie where that user cannot go (a checkout under a home
  // folder of mode 700): the tool runs from a copy in a folder anyone may
  // enter, removed afterwards.
  std::string folder = (std::filesystem::temp_directory_path() / "zm-tool-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  std::error_code ec;
  // mkdtemp makes the folder with mode 700; 755 lets the other user enter it and run the copy.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                           std::filesystem::perms::others_exec, ec);
  const std::string copy = folder + "/" + std::filesystem::path(path).filename().string();
  std::filesystem::copy_file(path, copy, ec);
  ToolResult r = ec ? ToolResult{} : Run(copy, args, "", 0, false, true);
  std::filesystem::remove_all(folder, ec);
  return r;
}

bool HandToUnprivilegedUser() {
  if (::geteuid() != 0) return true;
  // The directory itself must change hands too, since creating, renaming and removing files needs
  // write permission on it.
  if (::chown(".", kNobody, kNobody) != 0) return false;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec))
    if (::lchown(e.path().c_str(), kNobody, kNobody) != 0) return false;
  return !ec;
}

std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Without outFd the standard output is discarded; without terminalFd the standard error is the
// test's own. The caller closes the descriptors it gets and waits for the process id.
int StartTool(const std::string& path, const std::vector<std::string>& args, int* outFd, int* terminalFd) {
  int out[2] = {-1, -1};
  int term[2] = {-1, -1};
  if (outFd && ::pipe(out) != 0) return -1;
  if (terminalFd && !OpenTerminal(term[0], term[1])) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, STDIN_FILENO);
    ::dup2(outFd ? out[1] : devnull, STDOUT_FILENO);
    if (terminalFd) ::dup2(term[1], STDERR_FILENO);
    if (outFd) ::close(out[0]);
    Exec(path, args);
  }
  // The parent must drop its copy of the writing end, or its reads would never come to an end.
  if (outFd) {
    ::close(out[1]);
    *outFd = out[0];
  }
  if (terminalFd) {
    ::close(term[1]);
    *terminalFd = term[0];
  }
  return pid;
}
