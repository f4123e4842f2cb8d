/*
 * Reads the platform clock once and overwrites the digit pairs of a fixed template, so 9 becomes
 * '0' and '9'.
 */
#include "accessories/time_of_day.h"

#include "platform/clock.h"

namespace accessories {

std::string TimeOfDayText() {
  platform::DateTime t = platform::TheClock().Now();
  std::string s = "00:00:00";
  auto put = [&](std::size_t at, int v) {
    s[at] = static_cast<char>('0' + v / 10 % 10);
    s[at + 1] = static_cast<char>('0' + v % 10);
  };
  put(0, t.hour);
  put(3, t.minute);
  put(6, t.second);
  return s;
}

}  // namespace accessories
