/*
 * Redraws a number in place on standard error, limiting the rate by time and remembering the last
 * width to wipe leftover digits.
 */
#include "tools/common/console_counter.h"

#include <string>

#include "platform/console.h"

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(33);
constexpr auto kErr = platform::ConsoleStream::Error;
}  // namespace

ConsoleCounter::ConsoleCounter(int column) : column_(column), enabled_(platform::StderrIsTerminal()) {}

void ConsoleCounter::Show(std::int64_t value, bool final) {
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // The first value and a final one pass whatever the time; others inside the interval are
  // dropped, not queued.
  if (shown_ && !final && now - last_ < kRedrawInterval) return;
  shown_ = true;
  last_ = now;
  std::string text = std::to_string(value);
  if (column_ <= 1) {
    platform::ConsoleCarriageReturn(kErr);
  } else {
    platform::ConsoleToColumn(column_, kErr);
    text += ' ';
  }
  const std::size_t width = text.size();
  // After "1000", a 7 gets three blanks; width_ then keeps 1, the width without padding.
  if (width < width_) text.append(width_ - width, ' ');
  width_ = width;
  platform::ConsoleWrite(text, kErr);
  platform::ConsoleFlush(kErr);  // no line end follows: show it now
}

void ConsoleCounter::EndLine() {
  if (shown_) platform::ConsoleWriteLine({}, kErr);
}
