/*
 * Cuts lines off the front of the text until the rest fits the width.
 */
#include "platform/wrap_text.h"

namespace platform {

std::vector<std::string> WrapText(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  if (width == 0) width = 1;
  while (!text.empty()) {
    if (text.size() <= width) {
      lines.emplace_back(text);
      break;
    }
    // The search includes index width itself, so "eins zwei drei vier" at 9 breaks at the blank
    // behind "zwei" and keeps all nine characters.
    std::size_t cut = text.rfind(' ', width);
    std::size_t next = cut + 1;
    if (cut == std::string_view::npos || text.find_first_not_of(' ') >= cut) {
      cut = width;  // no blank after a word to break at: break the word
      next = width;
    }
    std::string_view line = text.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(next);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

}  // namespace platform
