// A number counted in place on standard error (at column 1 or at a given
// column), shown only when standard error is a terminal: a file or pipe gets
// no progress.  The number is redrawn at most about 30 times a second; the
// value given with final = true is always written.  A number shorter than the
// one before it is followed by blanks that cover the digits left over.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

class ConsoleCounter {
 public:
  // column 1: carriage return, then the number; otherwise a move to the
  // column, the number and one blank.
  explicit ConsoleCounter(int column);
  void Show(std::int64_t value, bool final = false);
  // Whether numbers are shown at all (standard error is a terminal).
  bool Shown() const { return enabled_; }
  // Ends the line of the count when a number was shown.
  void EndLine();

 private:
  int column_;
  bool enabled_;
  bool shown_ = false;
  std::size_t width_ = 0;  // characters written by the last Show
  std::chrono::steady_clock::time_point last_{};
};
