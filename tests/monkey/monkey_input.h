// A monkey at the keyboard: an input source that makes up keys as kartei
// reads them, weighted towards the real commands (stepping, new and edited
// cards, deleting with "J", marks, title lists, searches, menus, typing).
// Until the given number of keys is used up, no key reaches the program that
// would end it: Alt+X, "E" or Enter on the Exit item of the Datei menu, and
// "J" or Enter on "Programm beenden?" are dropped.  Then it asks the program to end (Esc, Alt+X, Enter, over and
// over) and stops the run when the program does not end.
//
// Lives in the child process that runs kartei; MonkeyReport() tells what it
// did there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/key_input.h"

namespace monkey {

// Exit code of the run when the program did not end after the keys.
inline constexpr int kDidNotEndExitCode = 251;

std::shared_ptr<platform::InputSource> MakeMonkeyInput(long keys, std::uint32_t seed);

// One line per figure: keys typed and dropped, actions, the menu items and
// hot keys the menu engine received, whether the program ended by a halt.
std::string MonkeyReport();

}  // namespace monkey
