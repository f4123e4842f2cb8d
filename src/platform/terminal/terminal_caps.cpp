/*
 * Queries the loaded terminfo entry through tigetstr and folds its two failure results, null and
 * -1, into an empty string or a plain no.
 */
#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>
#include <string_view>

namespace platform::terminal {

bool TerminalHasMouse() {
  const char* term = std::getenv("TERM");
  if (!term) return false;
  char name[] = "kmous";
  const char* kmous = tigetstr(name);
  if (kmous != nullptr && kmous != reinterpret_cast<const char*>(-1) && *kmous) return true;
  std::string_view t(term);
  // Without a usable kmous the terminal's name decides by its beginning: "xterm-256color" matches
  // "xterm", while "linux" matches nothing.
  for (std::string_view known : {"xterm", "tmux", "screen", "rxvt", "alacritty", "kitty", "foot"})
    if (t.substr(0, known.size()) == known) return true;
  return false;
}

std::string TerminalString(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

std::string TerminalStringWith(const std::string& capability, int parameter) {
  if (capability.empty()) return {};
  const char* s = tiparm(capability.c_str(), parameter);
  return s ? std::string(s) : std::string();
}

}  // namespace platform::terminal
