/*
 * Works on one TextLine at a time, with columns counted from 1 outside and array offsets one lower
 * inside. The editing functions keep the line at exactly 140 characters and pad with blanks.
 * JustifyLine relies on CompressLine to leave single gaps and on InsertChars to widen them.
 */
#include "editor/line_tools.h"

#include <algorithm>

namespace editor {
namespace {

constexpr int kCentreWidth = 68;

bool BlankAt(const TextLine& t, int col) { return t[static_cast<std::size_t>(col - 1)] == ' '; }

}  // namespace

bool WordAt(const TextLine& text, int col, int& first, int& last) {
  int len = kLineLength;
  while (len > 0 && BlankAt(text, len)) --len;
  if (col < 1 || col > len || BlankAt(text, col)) return false;
  first = col;
  while (first > 1 && !BlankAt(text, first - 1)) --first;
  last = col;
  while (last < len && !BlankAt(text, last + 1)) ++last;
  return true;
}

void DeleteChars(TextLine& text, int col, int count) {
  if (col < 1 || col > kLineLength || count <= 0) return;
  // Clipped to what is left of the line: column 139 with count 5 removes 2 characters.
  count = std::min(count, kLineLength - (col - 1));
  auto first = text.begin() + (col - 1);
  std::copy(first + count, text.end(), first);
  std::fill(text.end() - count, text.end(), ' ');
}

void InsertChars(TextLine& text, int col, std::string_view chars) {
  if (col < 1 || col > kLineLength) return;
  const int n = std::min(static_cast<int>(chars.size()), kLineLength - (col - 1));
  if (n <= 0) return;
  auto first = text.begin() + (col - 1);
  // Source and target overlap and the text moves right, so copying starts at the end; a forward
  // copy would overwrite characters not yet read.
  std::copy_backward(first, text.end() - n, text.end());
  std::copy_n(chars.begin(), n, first);
}

int CompressLine(TextLine& text, int first) {
  TextLine out;
  out.fill(' ');
  int put = std::clamp(first, 1, kLineLength) - 1;
  int longWords = 0;
  int i = 0;
  while (i < kLineLength) {
    while (i < kLineLength && text[static_cast<std::size_t>(i)] == ' ') ++i;
    const int start = i;
    while (i < kLineLength && text[static_cast<std::size_t>(i)] != ' ') ++i;
    const int len = i - start;
    if (len == 0) break;
    if (len >= 2) ++longWords;
    // Once put reaches 140 there is no room left: later words are dropped but still counted.
    const int room = std::max(0, std::min(len, kLineLength - put));
    std::copy_n(text.begin() + start, room, out.begin() + put);
    put = std::min(put + len + 1, kLineLength);
  }
  text = out;
  return longWords;
}

void JustifyLine(TextLine& text, int width) {
  const int longWords = CompressLine(text, 1);
  // At most 139, so that a column beyond the width exists for the checks below. The early returns
  // leave the line compressed.
  width = std::clamp(width, 1, kLineLength - 1);
  if (longWords < 2) return;
  for (int c = width + 1; c <= kLineLength; ++c)
    if (!BlankAt(text, c)) return;
  if (std::find(text.begin(), text.end(), kParagraphMark) != text.end()) return;
  // Each pass goes from right to left and widens each gap by one blank until column width is
  // filled. "aa bb cc" to width 11 needs three: before cc, before bb, then before cc again in a
  // second pass.
  for (int pass = 0; pass < width && BlankAt(text, width); ++pass) {
    for (int i = width + 1; i >= 2 && BlankAt(text, width); --i) {
      if (!BlankAt(text, i) && BlankAt(text, i - 1)) InsertChars(text, i - 1, " ");
    }
  }
}

void CentreLine(TextLine& text) {
  std::string_view raw(text.data(), text.size());
  const std::size_t first = raw.find_first_not_of(' ');
  TextLine out;
  out.fill(' ');
  if (first != std::string_view::npos) {
    const std::size_t last = raw.find_last_not_of(' ');
    const int len = static_cast<int>(last - first + 1);
    // One blank before and one after while shorter than 68: an odd length
    // ends up 69 long.
    int front = 0;
    for (int total = len; total < kCentreWidth; total += 2) ++front;
    front = std::min(front, kLineLength - len);
    std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(first), len, out.begin() + front);
  }
  text = out;
}

}  // namespace editor
