// kartei in a child process on the headless display with a key script, for
// runs that are killed: after every command that changed the set, once it is
// on disk, the cards as kartei has them go to the file state.<k> in the log
// directory (k = 1, 2, ...; each file put in place whole).  The last file is
// what was confirmed when the child died.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "platform/key_input.h"

namespace crash_test {

using Script = std::function<void(platform::ScriptedInput&)>;

// Starts the run in dir on the set base; returns the child's pid.
pid_t StartLoggedRun(const std::string& dir, const std::string& base, const std::string& logDir,
                     const Script& script);

// The highest k logged so far (0 when none).
int LastLogged(const std::string& logDir);

}  // namespace crash_test
