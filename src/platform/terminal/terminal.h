// The terminal back end: shows the screen grid with ncursesw on the
// terminal's alternate screen (code page 437 glyphs as their Unicode
// characters, the 16 DOS colours, cursor shapes) and reads keys and mouse
// reports from the terminal in raw mode.  Ctrl+C, Ctrl+S, Ctrl+Q and Ctrl+Z
// are keys like any other.
#pragma once

#include <string>

namespace platform::terminal {

// Takes the terminal and installs the display and input back ends.  False
// (with a reason for the user, code page 437) when standard input or output
// is no terminal or the terminal cannot be used.  The shell's screen comes back at the halt, or
// with StopTerminal.
bool StartTerminal(std::string& reason);
void StopTerminal();

// DOS colour 0-15 -> ANSI colour 0-15 (DOS blue 1 is ANSI blue 4, DOS brown
// 6 is ANSI yellow 3, ...).
int AnsiColour(int dosColour);

}  // namespace platform::terminal
