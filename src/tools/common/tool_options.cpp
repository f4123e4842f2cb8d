/*
 * Splits a command line into options and names, answers the standard options and moves to the
 * directory of a set argument. ParseToolArguments has to run first, since the other functions work
 * on what it collects. It also refuses unknown options, so one of them ends the tool even when
 * --help or --version stands beside it.
 */
#include "tools/common/tool_options.h"

#include <algorithm>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_names.h"
#include "platform/halt.h"
#include "platform/set_directory.h"
#include "platform/version.h"
#include "tools/common/tool_failure.h"

namespace {

constexpr std::string_view kStandard[] = {"--help", "-h", "--version"};

}  // namespace

bool ToolArguments::Has(std::string_view option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

ToolArguments ParseToolArguments(int argc, char** argv, std::string_view program,
                                 std::initializer_list<std::string_view> known) {
  ToolArguments args;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Only the first "--" is dropped: "a -- -b --" gives the names a, -b and --.
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      // The whole argument has to match, so "--csv=x" is refused even where "--csv" is known. A
      // lone "-" and an empty argument never get here; they count as names.
      const bool isKnown = std::find(std::begin(kStandard), std::end(kStandard), a) != std::end(kStandard) ||
                           std::find(known.begin(), known.end(), a) != known.end();
      if (!isKnown)
        ToolFailure(std::string("Fehler: Unbekannte Option "_cp) + cp437::FromUtf8(a) +
                        std::string(". Eine Übersicht gibt \""_cp) + std::string(program) + " --help\".",
                    ToolBadInput);
      args.options.emplace_back(a);
    } else {
      args.names.push_back(cp437::FromUtf8(a));
    }
  }
  return args;
}

std::string ToolVersionText(std::string_view program) { return platform::VersionLine(program); }

std::string EnterDirectoryOfSetArgument(std::string_view argument) {
  const platform::SetDirectory where = platform::EnterDirectoryOfSet(cp437::FromUtf8(argument));
  if (!where.error.empty()) ToolFailure(std::string("Fehler: "_cp) + where.error, ToolBadInput);
  return platform::NamePart(argument);
}

void HandleStandardOptions(const ToolArguments& args, std::string_view usage, std::string_view program) {
  if (args.Has("--help") || args.Has("-h")) {
    platform::ConsoleWrite(usage);
    platform::Halt(ToolSucceeded);
  }
  if (args.Has("--version")) {
    platform::ConsoleWriteLine(ToolVersionText(program));
    platform::Halt(ToolSucceeded);
  }
}
