// Console output and line input of the console tools (and of kartei before it
// takes the screen).  Text is code page 437 inside; it is written as UTF-8
// unless the locale names another character set, in which case the bytes go
// out as they are.
//
// Two consoles: standard output (the default) and standard error, each with
// its own current column.  The tools keep standard output for the data they
// were asked for and write their dialogue, messages and progress to standard
// error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class ConsoleStream { Output, Error };

void ConsoleWrite(std::string_view cp437Text, ConsoleStream to = ConsoleStream::Output);
void ConsoleWriteLine(std::string_view cp437Text = {}, ConsoleStream to = ConsoleStream::Output);
// DOS text attribute (foreground + 16 * background, 128 = blink); written as
// ANSI colours only when the stream is a terminal.
void ConsoleSetColour(std::uint8_t attribute, ConsoleStream to = ConsoleStream::Output);
void ConsoleResetColour(ConsoleStream to = ConsoleStream::Output);
// Back to column 1 of the current line (for counts written in place).
void ConsoleCarriageReturn(ConsoleStream to = ConsoleStream::Output);
// To a 1-based column of the current line (a cursor move on a terminal,
// blanks from column 1 otherwise).
void ConsoleToColumn(int column, ConsoleStream to = ConsoleStream::Output);
void ConsoleFlush(ConsoleStream to = ConsoleStream::Output);
// One line on standard error (the messages and errors of the tools).  A
// line left open on either stream (a count written in place) is ended and
// its colour reset first, so the message starts on a line of its own.
void ConsoleWriteErrorLine(std::string_view cp437Text);
// Columns of the terminal of the stream (80 when it is none).
int ConsoleWidth(ConsoleStream of = ConsoleStream::Output);
// One line of standard input without its line end, converted to code page
// 437; false at end of input.
bool ConsoleReadLine(std::string& line);
// Waits for one key press when standard input is a terminal (raw mode for the
// wait); returns at once otherwise.
void ConsoleWaitKey();
bool StdoutIsTerminal();
bool StderrIsTerminal();
bool StdinIsTerminal();
bool IsTerminal(ConsoleStream stream);

}  // namespace platform
