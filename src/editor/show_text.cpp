#include "editor/show_text.h"

#include <algorithm>

#include "ui/screen_kit.h"

namespace editor {
namespace {

// One line as the editor keeps it: trailing blanks cut and, when it carries
// paragraph marks, all of them blanked and one put after the last non-blank
// character; then shown with the mark as "«", cut or padded to the width.
void LayOutLine(const std::string& text, std::array<char, kTextWidth>& out) {
  out.fill(' ');
  std::size_t end = text.find_last_not_of(' ');
  if (end == std::string::npos) return;
  bool mark = text.find(kParagraphMark) != std::string::npos;
  std::size_t last = 0;  // one past the last character that is neither blank nor a mark
  for (std::size_t i = 0; i <= end; ++i)
    if (text[i] != ' ' && text[i] != kParagraphMark) last = i + 1;
  std::size_t n = std::min<std::size_t>(mark ? last : end + 1, kTextWidth);
  for (std::size_t i = 0; i < n; ++i) out[i] = text[i] == kParagraphMark ? ' ' : text[i];
  if (mark && last < kTextWidth) out[last] = kParagraphShown;
}

}  // namespace

int ScrollTop(int n) {
  int top = n - 7;
  while (top + 14 >= 200) --top;
  while (top <= 0) ++top;
  return top;
}

int ShowText(const CardLines& lines, int n) {
  const int top = ScrollTop(n);
  std::array<char, kTextWidth> row;
  for (int r = 0; r < kTextRows; ++r) {
    int line = top + r;
    if (line >= 1 && line <= CardLineCount) {
      LayOutLine(lines[static_cast<std::size_t>(line)], row);
    } else {
      row.fill(' ');
    }
    ui::WriteAt(kTextLeft, kTextTop + r, 0, 7, std::string_view(row.data(), row.size()));
  }
  return n - top + 1;
}

}  // namespace editor
