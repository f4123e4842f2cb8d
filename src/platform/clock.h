// Time services: a monotonic millisecond count for waits, the time of day and
// the date.  The clock is replaceable so tests set and advance the time
// instead of waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct DateTime {
  int year = 2000, month = 1, day = 1;  // calendar date
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds from an arbitrary start, never going back.
  virtual std::int64_t MonotonicMs() = 0;
  // Local date and time of day.
  virtual DateTime Now() = 0;
  // Sleeps (a fake clock just moves on).
  virtual void SleepMs(int ms) = 0;
};

// The real system clock.
class SystemClock final : public Clock {
 public:
  std::int64_t MonotonicMs() override;
  DateTime Now() override;
  void SleepMs(int ms) override;
};

// A clock that only moves when told to; sleeping advances it.
class FakeClock final : public Clock {
 public:
  std::int64_t MonotonicMs() override { return monotonicMs_; }
  DateTime Now() override;
  void SleepMs(int ms) override { Advance(ms); }

  // Sets date and time of day (the monotonic count is left alone).
  void Set(int year, int month, int day, int hour, int minute, int second);
  void SetTimeOfDay(int hour, int minute, int second);
  // Moves time forward; the date changes after midnight.
  void Advance(std::int64_t ms);

 private:
  std::int64_t monotonicMs_ = 0;
  int year_ = 2000, month_ = 1, day_ = 1;
  std::int64_t msOfDay_ = 0;
};

// The clock in use (a SystemClock unless one is installed).
Clock& TheClock();
// Installs a clock; nullptr puts the system clock back.
void SetClock(std::shared_ptr<Clock> clock);

// Convenience forms on the installed clock.
inline std::int64_t NowMs() { return TheClock().MonotonicMs(); }
inline void SleepMs(int ms) { TheClock().SleepMs(ms); }
// Seconds since midnight (hours * 3600 + minutes * 60 + seconds).
long SecondsSinceMidnight();

}  // namespace platform
