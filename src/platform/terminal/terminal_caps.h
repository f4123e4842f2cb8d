// Questions to the terminal description (kept apart: term.h defines macros
// that clash with ordinary names).
#pragma once

namespace platform::terminal {

// The terminal reports mouse events (xterm style).  Call after newterm.
bool TerminalHasMouse();

}  // namespace platform::terminal
