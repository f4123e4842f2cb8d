// Hang-up, terminate, interrupt and quit signals.  The handler only records
// the signal (a flag and a byte in a pipe, so a poll on TerminationFd() wakes
// up); the program acts on it at its next safe point by calling
// CheckTermination().
#pragma once

#include <functional>

namespace platform {

// Catches SIGHUP, SIGTERM, SIGINT and SIGQUIT from now on.  Safe to call
// more than once.
void InstallTerminationSignals();
// Puts the default actions back and forgets a recorded signal.
void RemoveTerminationSignals();

// True once a signal came (and until RemoveTerminationSignals).
bool TerminationRequested();
// The number of the first signal that came (SIGHUP, SIGTERM, ...); 0 when
// none came.  A program it ends exits with 128 + that number, as the shell
// reports a process the signal killed.
int TerminationSignal();
// Read end of the wake-up pipe, -1 before InstallTerminationSignals.
int TerminationFd();

// What CheckTermination runs once when a signal came.  It is expected to end
// the program (platform::Halt).
void SetTerminationHandler(std::function<void()> handler);
// Runs the handler when a signal was recorded and the handler did not run yet.
void CheckTermination();
bool TerminationHandlerInstalled();

// From now on a write beyond the file-size limit (ulimit -f) fails with an
// error (code 39) instead of ending the program by SIGXFSZ.
void IgnoreFileSizeSignal();

// Records a signal as the handler would: for tests, and for the terminal
// that went away (a hang-up).
void SimulateTerminationSignal(int signal);

}  // namespace platform
