/*
 * Starts a program as a child process by fork and exec, and either waits for it and collects its
 * output or returns at once. In a waited run one thread feeds the input, another drains standard
 * error and the calling thread drains standard output; after both threads have ended, the child is
 * reaped and its status read. Without waiting, the caller has to reap the child and close the
 * descriptor it received.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {
[[noreturn]] void Exec(const std::string& path, const std::vector<std::string>& args) {
  // The pointers lead into path and args, so both must live until execv; the closing null pointer
  // marks the end of the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::execv(path.c_str(), argv.data());
  ::_exit(127);
}
}  // namespace

ToolResult RunTool(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                   unsigned long fileSizeLimit) {
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::close(in[1]);
    ::close(out[0]);
    ::close(err[0]);
    if (fileSizeLimit != 0) {
      // Set after the fork, so the limit binds the child and not the test process.
      rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    Exec(path, args);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // Writing on a thread of its own avoids a deadlock: with input larger than the pipe holds, the
  // child could block on its output while this side blocks on the write.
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
  std::thread errReader([&] {
    char buf[4096];
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<std::size_t>(n));
    ::close(err[0]);
  });
  char buf[65536];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  feeder.join();
  errReader.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.exited = WIFEXITED(status);
  // A child ended by a signal has no exit code, so -1 stands in; 127 means that execv failed.
  r.exitCode = r.exited ? WEXITSTATUS(status) : -1;
  return r;
}

int StartTool(const std::string& path, const std::vector<std::string>& args, int* outFd) {
  int out[2] = {-1, -1};
  if (outFd && ::pipe(out) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, STDIN_FILENO);
    ::dup2(outFd ? out[1] : devnull, STDOUT_FILENO);
    if (outFd) ::close(out[0]);
    Exec(path, args);
  }
  if (outFd) {
    ::close(out[1]);
    *outFd = out[0];
  }
  return pid;
}
