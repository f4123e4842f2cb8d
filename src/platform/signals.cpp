/*
 * Turns termination signals into a request that the program handles at a point of its own
 * choosing. The signal handler only notes the number and writes a byte to a pipe, so a wait on
 * TerminationFd wakes up. CheckTermination, called from normal code, then runs the installed
 * function, which is therefore free to do work that is forbidden inside a signal handler.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {
namespace {

struct SignalState {
  volatile sig_atomic_t requested = 0;  // the first signal's number, 0 for none
  int pipeRead = -1, pipeWrite = -1;
  bool installed = false;
  bool handlerRan = false;
  std::function<void()> handler;
};
SignalState g_signals;

// Hang-up and terminate, and interrupt and quit sent from outside (in raw
// mode Ctrl+C and Ctrl+\ are keys, not signals).
constexpr int kTerminationSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

void OnSignal(int sig) {
  if (g_signals.requested == 0) g_signals.requested = sig;
  if (g_signals.pipeWrite >= 0) {
    // write may change errno, and the interrupted code may be about to read it.
    int saved = errno;
    char b = 1;
    [[maybe_unused]] auto n = ::write(g_signals.pipeWrite, &b, 1);
    errno = saved;
  }
}

void OpenPipe() {
  if (g_signals.pipeRead >= 0) return;
  int fds[2];
  // Non-blocking at both ends: a full pipe cannot hang the signal handler, and the draining loop
  // in RemoveTerminationSignals stops when the pipe is empty.
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_signals.pipeRead = fds[0];
  g_signals.pipeWrite = fds[1];
}

void SetAction(void (*fn)(int)) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a waiting poll returns at once
  for (int sig : kTerminationSignals) sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallTerminationSignals() {
  // The pipe comes first, so a signal arriving right after SetAction already finds it.
  OpenPipe();
  SetAction(OnSignal);
  g_signals.installed = true;
}

void RemoveTerminationSignals() {
  if (g_signals.installed) SetAction(SIG_DFL);
  g_signals.installed = false;
  g_signals.requested = 0;
  g_signals.handlerRan = false;
  if (g_signals.pipeRead >= 0) {
    char buf[64];
    while (::read(g_signals.pipeRead, buf, sizeof buf) > 0) {
    }
  }
}

bool TerminationRequested() { return g_signals.requested != 0; }

int TerminationSignal() { return g_signals.requested; }

int TerminationFd() { return g_signals.pipeRead; }

void SetTerminationHandler(std::function<void()> handler) { g_signals.handler = std::move(handler); }

void CheckTermination() {
  if (!g_signals.requested || g_signals.handlerRan) return;
  // Marked before the call, so a CheckTermination reached from within the handler returns at once.
  g_signals.handlerRan = true;
  if (g_signals.handler) g_signals.handler();
}

// With SIGXFSZ ignored, a write past the file size limit fails with EFBIG instead of killing the
// process.
void IgnoreFileSizeSignal() {
  struct sigaction sa {};
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGXFSZ, &sa, nullptr);
}

void SimulateTerminationSignal(int signal) { OnSignal(signal); }

bool TerminationHandlerInstalled() { return static_cast<bool>(g_signals.handler); }

}  // namespace platform
