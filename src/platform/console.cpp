/*
 * Sends code page 437 text to stdout or stderr, as UTF-8 or as plain bytes according to the
 * locale, and converts input lines the other way. Each stream has a static record whose column
 * follows the text written, which lets ConsoleWriteErrorLine see whether a line is still open.
 * Colour sequences go out through Raw, which leaves the column alone. Output waits in the stdio
 * buffers until a flush; both reading functions flush standard output before they wait.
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

// The first variable that is set and not empty decides alone: LC_ALL=C gives false even when LANG
// names UTF-8.
bool LocaleIsUtf8() {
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

// One of the two consoles: its stdio stream, descriptor and the column the
// next character goes to (for ConsoleToColumn when it is no terminal, and to
// know whether a line is open).
struct Stream {
  std::FILE* file;
  int fd;
  int column = 1;
};

Stream& Of(ConsoleStream s) {
  static Stream out{stdout, STDOUT_FILENO};
  static Stream err{stderr, STDERR_FILENO};
  return s == ConsoleStream::Error ? err : out;
}

void Raw(Stream& s, std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), s.file); }

// DOS colour number -> ANSI colour number (DOS blue 1 is ANSI blue 4, ...).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
bool StdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }
bool IsTerminal(ConsoleStream stream) { return ::isatty(Of(stream).fd) == 1; }

void ConsoleWrite(std::string_view text, ConsoleStream to) {
  static const bool utf8 = LocaleIsUtf8();
  Stream& s = Of(to);
  if (utf8)
    Raw(s, cp437::ToUtf8(text));
  else
    Raw(s, text);
  auto nl = text.find_last_of("\r\n");
  // Counted in code page 437 bytes, one per column, not in UTF-8 bytes. "ab\ncd" has its line end
  // at 2 and size 5, so the next column is 3.
  s.column = nl == std::string_view::npos ? s.column + static_cast<int>(text.size())
                                          : static_cast<int>(text.size() - nl);
}

void ConsoleWriteLine(std::string_view text, ConsoleStream to) {
  ConsoleWrite(text, to);
  Stream& s = Of(to);
  Raw(s, "\n");
  s.column = 1;
}

void ConsoleSetColour(std::uint8_t attribute, ConsoleStream to) {
  if (!IsTerminal(to)) return;
  int fg = attribute & 15;
  int bg = (attribute >> 4) & 7;
  bool blink = (attribute & 128) != 0;
  char seq[40];
  // Attribute 31 is foreground 15 on background 1: bright adds "1;", then 37 and 44, giving
  // "0;1;37;44m". The leading 0 clears what an earlier colour left on.
  std::snprintf(seq, sizeof seq, "\x1b[0;%s%d;%d%sm", fg >= 8 ? "1;" : "", 30 + kAnsi[fg & 7],
                40 + kAnsi[bg], blink ? ";5" : "");
  Raw(Of(to), seq);
}

void ConsoleResetColour(ConsoleStream to) {
  if (IsTerminal(to)) Raw(Of(to), "\x1b[0m");
}

void ConsoleCarriageReturn(ConsoleStream to) {
  Stream& s = Of(to);
  Raw(s, "\r");
  s.column = 1;
}

void ConsoleToColumn(int column, ConsoleStream to) {
  Stream& s = Of(to);
  if (IsTerminal(to)) {
    char seq[16];
    std::snprintf(seq, sizeof seq, "\x1b[%dG", column);
    Raw(s, seq);
  } else {
    Raw(s, "\r");
    Raw(s, std::string(static_cast<std::size_t>(column > 1 ? column - 1 : 0), ' '));
  }
  s.column = column;
}

void ConsoleFlush(ConsoleStream to) { std::fflush(Of(to).file); }

void ConsoleWriteErrorLine(std::string_view text) {
  // Standard output is flushed before the message is written, so on a shared terminal the two
  // appear in order.
  for (ConsoleStream s : {ConsoleStream::Output, ConsoleStream::Error}) {
    ConsoleResetColour(s);
    if (Of(s).column != 1) ConsoleWriteLine({}, s);
    ConsoleFlush(s);
  }
  ConsoleWriteLine(text, ConsoleStream::Error);
  ConsoleFlush(ConsoleStream::Error);
}

int ConsoleWidth(ConsoleStream of) {
  winsize ws{};
  if (::ioctl(Of(of).fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

bool ConsoleReadLine(std::string& line) {
  ConsoleFlush(ConsoleStream::Output);
  ConsoleFlush(ConsoleStream::Error);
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
  // The old settings are kept to be put back after the read. Without ICANON the read returns at
  // the first byte instead of at Enter.
  termios raw = old;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Room for several bytes, since one key may send a whole escape sequence whose rest would
  // otherwise stay behind as input.
  char buf[16];
  [[maybe_unused]] auto n = ::read(STDIN_FILENO, buf, sizeof buf);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
}

}  // namespace platform
