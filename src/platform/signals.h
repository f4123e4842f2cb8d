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

// For tests: records a signal as the handler would.
void SimulateTerminationSignal();

}  // namespace platform
