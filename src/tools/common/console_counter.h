// A number counted in place on the console line (at column 1 or at a given
// column).  The number is redrawn at most about 30 times a second; the value
// given with final = true is always written.  A number shorter than the one
// before it is followed by blanks that cover the digits left over.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

class ConsoleCounter {
 public:
  // column 1: carriage return, then the number; otherwise a move to the
  // column, the number and one blank.
  explicit ConsoleCounter(int column) : column_(column) {}
  void Show(std::int64_t value, bool final = false);

 private:
  int column_;
  bool shown_ = false;
  std::size_t width_ = 0;  // characters written by the last Show
  std::chrono::steady_clock::time_point last_{};
};
