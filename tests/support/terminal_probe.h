// Start of the small programs that tmux tests run on the real terminal: the
// log file named on the command line gets "pid <n>" first, then the terminal
// back end, the screen toolkit and the key reader are started.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/terminal/terminal.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace zm_test {

// The open log file, or nullptr when the program cannot run (exitCode says
// why: 2 no log file, 3 no terminal).
inline std::FILE* StartTerminalProbe(int argc, char** argv, int& exitCode) {
  exitCode = 2;
  if (argc < 2) return nullptr;
  std::FILE* log = std::fopen(argv[1], "w");
  if (!log) return nullptr;
  std::fprintf(log, "pid %d\n", static_cast<int>(::getpid()));
  std::fflush(log);
  std::string reason;
  if (!platform::terminal::StartTerminal(reason)) {
    std::fprintf(log, "no terminal: %s\n", reason.c_str());
    std::fclose(log);
    exitCode = 3;
    return nullptr;
  }
  ui::StartScreenKit();
  ui::StartKeyReader();
  ui::SaverEnabled = false;
  exitCode = 0;
  return log;
}

}  // namespace zm_test
