// The one way the programs end.  Tests replace the handler to observe a halt.
#pragma once

#include <functional>

namespace platform {

// The exit status of a program stopped by a fatal error (the storage
// engine's stop, a run-time error): the stop is a failure, never 0.
inline constexpr int kExitStopped = 3;

// Ends the program with the exit code (through the installed handler, then
// _exit when the handler returns).  Never returns.
[[noreturn]] void Halt(int exitCode);

// Work to do before the process ends (restore the terminal, ...).  Runs once,
// in reverse order of registration, before the halt handler.
void AtHalt(std::function<void()> step);

// Replaces what Halt finally does (default: flush stdio and _exit).  A test
// handler may throw or longjmp; it must not return normally.
using HaltHandler = std::function<void(int exitCode)>;
void SetHaltHandler(HaltHandler handler);

}  // namespace platform
