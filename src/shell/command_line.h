// The command line of kartei: "/COLOR" or "/MONO" as first or second
// parameter, "/NOSTAT" anywhere (all in any case); any other first parameter
// names the card file set, with a directory part that kartei works in.
// "--help" / "-h" and "--version" print and end.  Any other parameter that
// starts with "-", or is "/" followed by letters only, is an unknown option.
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
  std::string setArgument;    // the first parameter when it names the set, as given
  std::string cardFile;       // the work file name it gives (empty: none)
  std::string unknownOption;  // the first unknown option, as given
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
