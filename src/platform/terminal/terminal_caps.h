// Questions to the terminal description (kept apart: term.h defines macros
// that clash with ordinary names).
#pragma once

#include <string>

namespace platform::terminal {

// The terminal reports mouse events (xterm style).  Call after newterm.
bool TerminalHasMouse();

// A string capability of the terminal ("rmcup", "Ss", ...), "" when it has
// none.  Call after newterm.
std::string TerminalString(const char* name);
// A parameterised capability string with the parameter filled in, "" for an
// empty capability.
std::string TerminalStringWith(const std::string& capability, int parameter);

}  // namespace platform::terminal
