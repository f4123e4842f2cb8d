/*
 * Keeps the editor's lines in g_editor.store, where slot n is line n and slot 0 stays unused.
 * Every change keeps usedBytes equal to the sum of the stored lengths, so a slot is released
 * before it takes new text, and lines move by swapping buffers, which leaves the sum alone.
 * LastLine is kept at 1 or more, and inserting or deleting lines also shifts the block's rows.
 */
#include "editor/text_store.h"

#include <algorithm>

#include "platform/cp437.h"
#include "ui/dialogs.h"

namespace editor {
namespace {

TextStore& Store() { return g_editor.store; }

bool InTable(int n) { return n >= 1 && n <= kTableLines; }

std::string& Slot(int n) { return Store().lines[static_cast<std::size_t>(n)]; }

void Release(int n) {
  std::string& line = Slot(n);
  Store().usedBytes -= static_cast<long>(line.size());
  line.clear();  // the buffer is kept for the next text of this slot
}

// Lines beyond 199 are never shown or stored back: they go at once.
void DropLinesBelowLast() {
  TextStore& s = Store();
  for (int n = kMaxLines + 1; n <= kTableLines; ++n) Release(n);
  if (s.LastLine > kMaxLines) {
    s.LastLine = kMaxLines;
    while (s.LastLine > 1 && Slot(s.LastLine).empty()) --s.LastLine;
  }
}

}  // namespace

void ClearStore() {
  TextStore& s = Store();
  for (auto& line : s.lines) line.clear();
  s.usedBytes = 0;
  s.LastLine = 1;
}

std::span<const std::string> StoreText() {
  return std::span<const std::string>(Store().lines).subspan(1, kTableLines);
}

// Recounts usedBytes from zero; lines the span does not reach are emptied.
void PutStoreText(std::span<const std::string> text) {
  TextStore& s = Store();
  s.usedBytes = 0;
  for (int n = 1; n <= kTableLines; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    std::string& line = Slot(n);
    if (i < text.size()) {
      if (line != text[i]) line = text[i];
    } else {
      line.clear();
    }
    s.usedBytes += static_cast<long>(line.size());
  }
  s.memoryFull = false;
}

TextLine GetLine(int n) {
  TextLine out;
  out.fill(' ');
  if (n >= 1 && n <= kMaxLines) {
    const std::string& line = Slot(n);
    std::copy(line.begin(), line.end(), out.begin());
  }
  return out;
}

std::string_view LineText(int n) {
  if (!InTable(n)) return {};
  return Slot(n);
}

bool IsBlankLine(int n) { return LineText(n).empty(); }

// The result points into the caller's array, so it must not outlive it; a view of a temporary
// GetLine result ends with that statement.
std::string_view TrimmedText(const TextLine& line) {
  std::size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  return {line.data(), n};
}

bool SetLine(int n, std::string_view text) {
  if (!InTable(n)) return false;
  TextStore& s = Store();
  // Working on a copy lets text be a view of the very slot that Release empties further down.
  std::array<char, kLineLength> buf;
  std::size_t len = std::min(text.size(), buf.size());
  std::copy_n(text.begin(), len, buf.begin());
  while (len > 0 && buf[len - 1] == ' ') --len;
  if (len == 0) {
    Release(n);
    if (n == s.LastLine && n > 1) --s.LastLine;
    return true;
  }
  auto end = buf.begin() + static_cast<std::ptrdiff_t>(len);
  // Example: "ab", a mark and "cd" become "ab cd" and one mark. If the last of the 140 places
  // holds a non-blank character, there is no room and the mark is dropped.
  if (std::find(buf.begin(), end, kParagraphMark) != end) {
    std::replace(buf.begin(), end, kParagraphMark, ' ');
    while (len > 0 && buf[len - 1] == ' ') --len;
    if (len < buf.size()) buf[len++] = kParagraphMark;
  }
  // The old text of this line counts as free, since it is about to be replaced: budget 10000, 9000
  // used and 100 in this line leave 1100.
  const long freeAfterRelease = s.MemoryBudget - (s.usedBytes - static_cast<long>(Slot(n).size()));
  if (freeAfterRelease < kMemoryReserve) {
    // The line keeps its text: a change that cannot be stored loses nothing.
    if (!s.memoryFull) {
      s.memoryFull = true;
      ui::OkBox.ShowOk("Textspeicher voll!"_cp);
    }
    return false;
  }
  Release(n);
  Slot(n).assign(buf.data(), len);
  s.usedBytes += static_cast<long>(len);
  s.memoryFull = false;
  if (s.LastLine < n) s.LastLine = n;
  return true;
}

bool SetLine(int n, const TextLine& text) { return SetLine(n, std::string_view(text.data(), text.size())); }

void MoveLine(int from, int to) {
  if (!InTable(from) || !InTable(to) || from == to) return;
  TextStore& s = Store();
  Release(to);
  Slot(to).swap(Slot(from));  // Slot(from) is now the released (empty) buffer
  if (s.LastLine < to) {
    s.LastLine = to;
  } else if (from == s.LastLine && s.LastLine > 1) {
    --s.LastLine;
  }
}

void InsertLines(int a, int n) {
  if (n < 1 || a < 1 || a > kTableLines) return;
  TextStore& s = Store();
  const int last = s.LastLine;
  for (int i = std::min(last + n - 1, kTableLines); i >= a; --i) {
    if (i + n <= kTableLines) {
      Release(i + n);
      Slot(i + n).swap(Slot(i));
    } else {
      Release(i);
    }
  }
  if (a <= last) s.LastLine = std::min(last + n, kTableLines);
  DropLinesBelowLast();
  EditorBlock& b = g_editor.block;
  if (b.r1 >= a && b.r1 < kMaxLines) b.r1 = std::min(b.r1 + n, kMaxLines);
  if (b.r2 >= a && b.r2 < kMaxLines) b.r2 = std::min(b.r2 + n, kMaxLines);
}

void DeleteLines(int a, int n) {
  TextStore& s = Store();
  if (n <= 0 || a < 1 || a > s.LastLine) return;
  if (a + n - 1 > s.LastLine) n = s.LastLine - a + 1;
  // Goes from the top down, the gap closing behind it: deleting 3-4 of 6 lines moves 5 to 3 and 6
  // to 4, then 5 and 6 are released and LastLine is 4.
  for (int i = a; i + n <= s.LastLine; ++i) {
    Release(i);
    Slot(i).swap(Slot(i + n));
  }
  for (int i = s.LastLine - n + 1; i <= s.LastLine; ++i) Release(i);
  s.LastLine = std::max(1, s.LastLine - n);
  EditorBlock& b = g_editor.block;
  if (b.r1 == a && b.r2 == a) {
    b = EditorBlock{};
    return;
  }
  const int lastDeleted = a + n - 1;
  if (b.r1 > a) b.r1 = b.r1 <= lastDeleted ? a : b.r1 - n;
  if (b.r2 >= a) b.r2 = b.r2 <= lastDeleted ? a - 1 : b.r2 - n;
}

}  // namespace editor
