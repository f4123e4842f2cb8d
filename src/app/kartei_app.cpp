/*
 * Turns the command line into an early exit or a full run: an unknown option, help, version or a
 * set directory that cannot be entered ends with console text before any screen hook is set up.
 */
#include "app/kartei_app.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/set_directory.h"
#include "platform/terminal/terminal.h"
#include "shell/command_line.h"
#include "shell/kartei.h"

namespace app {

int KarteiMain(int argc, char** argv, Screen screen) {
  std::vector<std::string> args;
  // Starts at 1 to skip the program name; the parser and everything after it get CP437, not UTF-8.
  for (int i = 1; i < argc; ++i) args.push_back(cp437::FromUtf8(argv[i]));
  shell::CommandLine cl = shell::ParseCommandLine(args);
  // Tested before help and version, so an unknown option wins when several are set.
  if (!cl.unknownOption.empty()) {
    platform::ConsoleWriteErrorLine("Fehler: Unbekannte Option \"" + cl.unknownOption + "\".");
    platform::ConsoleWriteErrorLine(shell::UsageText());
    return shell::kExitUsage;
  }
  if (cl.help) {
    platform::ConsoleWriteLine(shell::UsageText());
    return 0;
  }
  if (cl.version) {
    platform::ConsoleWriteLine(shell::VersionText());
    return 0;
  }
  // kartei works in the set's directory as if it had been started there.
  if (const platform::SetDirectory where = platform::EnterDirectoryOfSet(cl.setArgument); !where.error.empty()) {
    platform::ConsoleWriteErrorLine(where.error);
    return shell::kExitRefused;
  }
  // Both hooks stay empty for Screen::Installed, so RunKartei gets no callback that touches the
  // terminal.
  shell::RunHooks hooks;
  if (screen == Screen::Terminal) {
    hooks.takeScreen = [](std::string& reason) { return platform::terminal::StartTerminal(reason); };
    hooks.giveScreenBack = [] { platform::terminal::StopTerminal(); };
  }
  return shell::RunKartei(cl, hooks);
}

}  // namespace app
