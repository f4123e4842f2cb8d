/*
 * Sends code page 437 text to standard output or standard error and reads lines or a key from
 * standard input. The locale decides once per process whether text is converted to UTF-8 or passed
 * through as bytes. The write functions keep the current column in ColumnNow, and the error writer
 * relies on it to end a half-written line before it prints. Both error output and input flush
 * standard output first, so prompts and messages appear in order.
 */
#include "platform/console.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/cp437.h"

namespace platform {
namespace {

bool LocaleIsUtf8() {
  // The first variable that is set and not empty decides, in the order the C library uses; later
  // ones are not looked at.
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      std::string s(v);
      for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos ||
             s == "c.utf-8";
    }
  }
  return true;  // no locale set: today's terminals speak UTF-8
}

void Raw(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// DOS colour number -> ANSI colour number (DOS blue 1 is ANSI blue 4, ...).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ColumnNow = 1;  // for ConsoleToColumn when output is not a terminal

}  // namespace

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

void ConsoleWrite(std::string_view text) {
  static const bool utf8 = LocaleIsUtf8();
  if (utf8)
    Raw(cp437::ToUtf8(text));
  else
    Raw(text);
  auto nl = text.find_last_of("\r\n");
  // Without a line end the column grows by the text length; otherwise it counts from the last one.
  // "ab\ncd" has size 5 and its line end at 2, which gives column 3.
  ColumnNow = nl == std::string_view::npos ? ColumnNow + static_cast<int>(text.size())
                                           : static_cast<int>(text.size() - nl);
}

void ConsoleWriteLine(std::string_view text) {
  ConsoleWrite(text);
  Raw("\n");
  ColumnNow = 1;
}

void ConsoleSetColour(std::uint8_t attribute) {
  if (!StdoutIsTerminal()) return;
  int fg = attribute & 15;
  int bg = (attribute >> 4) & 7;
  bool blink = (attribute & 128) != 0;
  char seq[40];
  // The leading 0 clears the previous bold and blink. Attribute 0x1E (14 on 1) becomes
  // "0;1;33;44": bright adds the 1, colour 6 maps to 3 and blue 1 to 4.
  std::snprintf(seq, sizeof seq, "\x1b[0;%s%d;%d%sm", fg >= 8 ? "1;" : "", 30 + kAnsi[fg & 7],
                40 + kAnsi[bg], blink ? ";5" : "");
  Raw(seq);
}

void ConsoleResetColour() {
  if (StdoutIsTerminal()) Raw("\x1b[0m");
}

void ConsoleCarriageReturn() {
  Raw("\r");
  ColumnNow = 1;
}

void ConsoleToColumn(int column) {
  if (StdoutIsTerminal()) {
    char seq[16];
    std::snprintf(seq, sizeof seq, "\x1b[%dG", column);
    Raw(seq);
  } else {
    Raw("\r");
    Raw(std::string(static_cast<std::size_t>(column > 1 ? column - 1 : 0), ' '));
  }
  ColumnNow = column;
}

void ConsoleFlush() { std::fflush(stdout); }

void ConsoleWriteErrorLine(std::string_view text) {
  ConsoleResetColour();
  if (ColumnNow != 1) ConsoleWriteLine();
  // Standard output is buffered apart from standard error, so it is flushed before the message is
  // written.
  ConsoleFlush();
  static const bool utf8 = LocaleIsUtf8();
  std::string bytes = utf8 ? cp437::ToUtf8(text) : std::string(text);
  bytes += '\n';
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

int ConsoleWidth() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

bool ConsoleReadLine(std::string& line) {
  ConsoleFlush();
  std::string raw;
  if (!std::getline(std::cin, raw)) return false;
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  static const bool utf8 = LocaleIsUtf8();
  line = utf8 ? cp437::FromUtf8(raw) : raw;
  return true;
}

void ConsoleWaitKey() {
  ConsoleFlush();
  if (!StdinIsTerminal()) return;
  termios old{};
  if (::tcgetattr(STDIN_FILENO, &old) != 0) return;
  termios raw = old;
  // Without ICANON the read returns at the first key instead of waiting for Enter, and without
  // ECHO the key is not shown.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char buf[16];
  [[maybe_unused]] auto n = ::read(STDIN_FILENO, buf, sizeof buf);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
}

}  // namespace platform
