#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/halt.h"

extern char** environ;

namespace platform {
namespace {

struct PortState {
  PrinterPortConfig config;
  PrinterChannel channel = PrinterChannel::Closed;
  int port = 0;
  FileHandle out;
  std::string spoolPath;  // the job collected for the spooler ("" before its first byte)
  // File destinations: out writes the file beside the target; placed is the
  // file last put in the target's place, kept open so the next job's file
  // beside starts from it.  pending: out holds bytes (or the empty start)
  // not put in place yet.
  std::string target;
  FileHandle placed;
  bool pending = false;
  bool haltStep = false;
  int failedWrites = 0;
};

PortState& State() {
  static PortState s;
  return s;
}

// The spooler's program file, "" when it is not there.
std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  // A name with a slash is taken as a path, and PATH is not searched.
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= dirs.size()) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    std::string dir = dirs.substr(from, to - from);
    // An empty entry in PATH means the current directory: "/bin::/usr/bin" and "lp" try /bin/lp,
    // ./lp and then /usr/bin/lp.
    std::string file = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (::access(file.c_str(), X_OK) == 0) return file;
    from = to + 1;
  }
  return "";
}

bool StartSpoolFile(PortState& s) {
  const char* tmp = std::getenv("TMPDIR");
  // mkstemp replaces the six X in place, so it needs a writable buffer, and pattern holds the real
  // file name afterwards.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zmdruck_XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  s.out.fd = fd;
  s.spoolPath = pattern;
  return true;
}

// Runs the spooler on the collected file and waits for it; 0 when it took
// the job.
int HandToSpooler(const PortState& s) {
  const std::string program = FindProgram(s.config.spooler);
  if (program.empty()) return 29;
  std::vector<std::string> args = {s.config.spooler, "-s", "-o", "raw"};
  if (s.port == 1) {
    const char* queue = std::getenv("ZM_LPT2");
    if (queue && *queue) args.push_back(std::string("-d") + queue);
  }
  args.push_back("--");
  args.push_back(s.spoolPath);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must be complete before this loop and live
  // until posix_spawn returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 29;
  int status = 0;
  // A signal may interrupt the wait, which is then taken up again; otherwise EndPrinterJob could
  // remove the file while the spooler still runs.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 29;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 29;
}

// A link, a directory or a device at the target's name is not written through.
bool TargetRefused(const std::string& target) {
  if (IsSymbolicLink(target)) return true;
  const FileKind kind = KindOfFile(target);
  return kind != FileKind::Missing && kind != FileKind::Regular;
}

// A new file beside the target, made anew (one left by a stopped run goes
// first; anything else of its name makes the creation fail).
int StartFileBeside(PortState& s) {
  const std::string beside = PrinterFileBeside(s.target);
  if (KindOfFile(beside) == FileKind::Regular && !IsSymbolicLink(beside)) DeleteFile(beside);
  return CreateNewFile(beside, s.out);
}

// The next job's file beside, holding what the file put in place holds.
bool ContinueFromPlaced(PortState& s) {
  if (StartFileBeside(s) != 0) return false;
  constexpr std::size_t kChunk = 64 * 1024;
  std::string buffer(kChunk, '\0');
  const std::int64_t size = FileSize(s.placed);
  bool ok = size >= 0;
  for (std::int64_t at = 0; ok && at < size; at += static_cast<std::int64_t>(kChunk)) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(size - at, static_cast<std::int64_t>(kChunk)));
    ok = ReadAt(s.placed, at, buffer.data(), n) && WriteStream(s.out, buffer.data(), n);
  }
  if (!ok) {
    CloseFile(s.out);
    DeleteFile(PrinterFileBeside(s.target));
    s.out = FileHandle{};
    return false;
  }
  CloseFile(s.placed);
  s.placed = FileHandle{};
  return true;
}

// Commits the file beside and renames it over the target, then commits
// the directory; the file stays open as the one placed.
int PutFileInPlace(PortState& s) {
  if (!s.pending || !s.out.IsOpen()) return 0;
  if (TargetRefused(s.target)) return kPrinterFileRefused;
  int rc = CommitFile(s.out);
  if (rc == 0) rc = ReplaceFile(PrinterFileBeside(s.target), s.target);
  if (rc != 0) return rc;
  s.pending = false;
  if (s.placed.IsOpen()) CloseFile(s.placed);
  s.placed = s.out;
  s.out = FileHandle{};
  return CommitDirectoryOf(s.target);
}

bool WriteToChannel(PortState& s, std::string_view bytes) {
  switch (s.channel) {
    case PrinterChannel::File:
      if (!s.out.IsOpen() && !ContinueFromPlaced(s)) return false;
      s.pending = true;
      return WriteStream(s.out, bytes.data(), bytes.size());
    case PrinterChannel::Spooler:
      if (!s.out.IsOpen() && !StartSpoolFile(s)) return false;
      [[fallthrough]];
    case PrinterChannel::Device:
      return WriteStream(s.out, bytes.data(), bytes.size());
    default:
      return false;
  }
}

}  // namespace

std::string PrinterFileBeside(std::string_view fileName) {
  std::string beside(fileName);
  if (!beside.empty()) beside.back() = '$';
  return beside;
}

void SetPrinterPortConfig(const PrinterPortConfig& config) { State().config = config; }

const PrinterPortConfig& ThePrinterPortConfig() { return State().config; }

int OpenPrinterOutput(int destination, std::string_view fileName) {
  ClosePrinterOutput();
  PortState& s = State();
  s.failedWrites = 0;
  if (destination == 3 || destination == 4) {
    if (!s.haltStep) {  // what is printed reaches its file also when the program is stopped
      s.haltStep = true;
      AtHalt([] {
        State().haltStep = false;
        ClosePrinterOutput();
      });
    }
    s.target.assign(fileName);
    int rc = TargetRefused(s.target) ? kPrinterFileRefused : StartFileBeside(s);
    s.channel = rc == 0 ? PrinterChannel::File : PrinterChannel::Nowhere;
    s.pending = rc == 0;
    return rc;
  }
  s.port = destination == 2 ? 1 : 0;
  const std::string& device = s.config.devices[s.port];
  if (!device.empty() && OpenFileForWriting(device, s.out) == 0) {
    s.channel = PrinterChannel::Device;
  } else {
    s.out = FileHandle{};
    s.channel = FindProgram(s.config.spooler).empty() ? PrinterChannel::Nowhere : PrinterChannel::Spooler;
  }
  return 0;
}

PrinterChannel CurrentPrinterChannel() { return State().channel; }

bool WritePrinterBytes(std::string_view bytes) {
  PortState& s = State();
  if (bytes.empty()) return true;
  const bool written = WriteToChannel(s, bytes);
  if (!written) ++s.failedWrites;
  return written;
}

int FailedPrinterWrites() { return State().failedWrites; }

int PrinterPortStatus(int port) {
  PortState& s = State();
  if (s.config.status) return s.config.status(port);
  switch (s.channel) {
    case PrinterChannel::Device: {
      int status = 0;
      if (::ioctl(s.out.fd, LPGETSTATUS, &status) != 0) return kPrinterOffLine;
      return status & 0xFF;
    }
    case PrinterChannel::Spooler:
    case PrinterChannel::File:
      return kPrinterReady;
    default:
      return kPrinterOffLine;
  }
}

int EndPrinterJob() {
  PortState& s = State();
  s.failedWrites = 0;
  if (s.channel == PrinterChannel::File) return PutFileInPlace(s);
  if (s.channel != PrinterChannel::Spooler || s.spoolPath.empty()) return 0;
  int rc = CloseFile(s.out);
  if (rc == 0) rc = HandToSpooler(s);
  ::unlink(s.spoolPath.c_str());
  s.spoolPath.clear();
  s.out = FileHandle{};
  return rc;
}

void ClosePrinterOutput() {
  PortState& s = State();
  EndPrinterJob();  // a file refused stays beside it, with all that was printed
  if (s.out.IsOpen()) CloseFile(s.out);
  if (s.placed.IsOpen()) CloseFile(s.placed);
  s.out = FileHandle{};
  s.placed = FileHandle{};
  s.pending = false;
  s.channel = PrinterChannel::Closed;
}

}  // namespace platform
