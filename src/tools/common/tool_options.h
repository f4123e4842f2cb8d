// The command line of a console tool: options ("--csv", "-h", ...) anywhere,
// the other arguments in their order.  "--help" / "-h" and "--version" are
// handled by HandleStandardOptions: the text on standard output, exit 0.
// An option the tool does not know ends it with a message and ToolBadInput.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct ToolArguments {
  std::vector<std::string> options;  // as given, in their order
  std::vector<std::string> names;    // everything else, in code page 437
  bool Has(std::string_view option) const;
};

// Splits argv; "--" ends the options.  Known: the tool's own options (the
// standard ones are always known).
ToolArguments ParseToolArguments(int argc, char** argv, std::string_view program,
                                 std::initializer_list<std::string_view> known);

// Prints the usage text (--help, -h) or the version line (--version) and
// ends with exit 0 when one of them is given.
void HandleStandardOptions(const ToolArguments& args, std::string_view usageCp437, std::string_view program);

// "kartexp (Zettelmeister) 2.0"
std::string ToolVersionText(std::string_view program);

// The set argument of a tool ("karten/ADRESSEN", as given on the command
// line): its directory becomes the current one, as for kartei, and its name
// part is returned.  A directory that cannot be entered ends the tool with
// the reason and ToolBadInput.
std::string EnterDirectoryOfSetArgument(std::string_view argument);
