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
  for (std::string_view known : {"xterm", "tmux", "screen", "rxvt", "alacritty", "kitty", "foot"})
    if (t.substr(0, known.size()) == known) return true;
  return false;
}

}  // namespace platform::terminal
