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

// Exit code 1: the work card file set is refused (locked by another program,
// or only some of its store files exist); nothing was changed.
inline constexpr int kExitRefused = 1;

int RunKartei(const CommandLine& commandLine, const RunHooks& hooks);

// The steps of the exit sequence that need no screen: the set closed (index
// pages, headers, .INF), the profile written.  Used on SIGHUP / SIGTERM.
void CloseWithoutScreen();

}  // namespace shell
