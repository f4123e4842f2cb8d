// The command line of kartei: "/COLOR" or "/MONO" as first or second
// parameter, "/NOSTAT" anywhere (all in any case); any other first parameter
// names the card file set.  "--help" and "--version" print and end.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace shell {

struct CommandLine {
  bool colour = false;
  bool mono = false;
  bool noStat = false;
  bool help = false;
  bool version = false;
  std::string cardFile;   // the work file name it gives (empty: none)
  std::string directory;  // its directory part, made the current one
};

// args without the program name, code page 437.
CommandLine ParseCommandLine(std::span<const std::string> args);

// A parameter as work file name: the name part upper-cased, cut to 8
// characters, then without its extension.
std::string WorkFileNameFrom(std::string_view parameter);

// The texts of --help and --version (code page 437).
std::string UsageText();
std::string VersionText();

}  // namespace shell
