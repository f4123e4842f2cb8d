// Console output and line input of the console tools (and of kartei before it
// takes the screen).  Text is code page 437 inside; it is written as UTF-8
// unless the locale names another character set, in which case the bytes go
// out as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

void ConsoleWrite(std::string_view cp437Text);
void ConsoleWriteLine(std::string_view cp437Text = {});
// DOS text attribute (foreground + 16 * background, 128 = blink); written as
// ANSI colours only when standard output is a terminal.
void ConsoleSetColour(std::uint8_t attribute);
void ConsoleResetColour();
// Back to column 1 of the current line (for counts written in place).
void ConsoleCarriageReturn();
// To a 1-based column of the current line (a cursor move on a terminal,
// blanks from column 1 otherwise).
void ConsoleToColumn(int column);
void ConsoleFlush();
// One line on standard error (the messages and errors of the tools).  A
// line of standard output left open (a count written in place) is ended and
// its colour reset first, so the message starts on a line of its own.
void ConsoleWriteErrorLine(std::string_view cp437Text);
// Columns of the terminal on standard output (80 when it is none).
int ConsoleWidth();
// One line of standard input without its line end, converted to code page
// 437; false at end of input.
bool ConsoleReadLine(std::string& line);
// Waits for one key press when standard input is a terminal (raw mode for the
// wait); returns at once otherwise.
void ConsoleWaitKey();
bool StdoutIsTerminal();
bool StdinIsTerminal();

}  // namespace platform
