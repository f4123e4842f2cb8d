// kartei from start to end: start-up, the main loop and the exit sequence.
#pragma once

#include <functional>
#include <string>

#include "shell/command_line.h"

namespace shell {

struct RunHooks {
  // Takes the screen after the version line was written (the terminal back
  // end); false with a reason when that fails.  Empty: stay on the display
  // that is installed (the headless one in tests).
  std::function<bool(std::string& reason)> takeScreen;
  // Gives the screen back after the exit sequence.
  std::function<void()> giveScreenBack;
  // Runs each time changes to the set were brought to disk (at the end of a
  // command, and before the program waits for a key).
  std::function<void()> afterCommand;
};

// Exit statuses of kartei besides 0 (a normal end, also after "Nein" to
// creating a set):
// 1: the work card file set is refused (locked by another program, only
//    some of its store files exist, a file or its directory cannot be read
//    or written, its repair declined, its directory cannot be entered) or
//    the terminal cannot be used; nothing was changed.
inline constexpr int kExitRefused = 1;
// 2: an unknown option; the usage went to standard error.
inline constexpr int kExitUsage = 2;
// 3 (platform::kExitStopped): stopped after a storage or run-time error.
// 128 + N: ended by signal N (SIGHUP 129, SIGTERM 143) through the exit steps
// that need no screen (cards stored, the set closed, the profile written).

int RunKartei(const CommandLine& commandLine, const RunHooks& hooks);

// The steps of the exit sequence that need no screen: the set closed (index
// pages, headers, .INF), the profile written.  Used on SIGHUP / SIGTERM.
void CloseWithoutScreen();

}  // namespace shell
