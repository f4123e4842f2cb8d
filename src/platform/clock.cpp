/*
 * Supplies the time through a replaceable clock: callers ask TheClock, which gives the installed
 * clock or else the system's. The fake clock keeps a date, the milliseconds of the day and a
 * monotonic count, and moves only when told to. The installed clock is state shared by the whole
 * program.
 */
#include "platform/clock.h"

#include <time.h>

#include <utility>

namespace platform {
namespace {

struct ClockState {
  std::shared_ptr<Clock> installed;
  SystemClock system;
};
// Built at the first call, so it can be used during the start-up of other static objects.
ClockState& State() {
  static ClockState state;
  return state;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, as it indexes the table. By the leap rule 1900 has 28 days in February and
// 2000 has 29.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
constexpr std::int64_t kMsPerDay = 24LL * 3600 * 1000;

}  // namespace

std::int64_t SystemClock::MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

DateTime SystemClock::Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  DateTime d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  // The system may report second 60 for a leap second; it is held at 59.
  d.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  d.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return d;
}

void SystemClock::SleepMs(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // When a signal interrupts the sleep, nanosleep stores the time left in ts, so the next round
  // sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

DateTime FakeClock::Now() {
  DateTime d;
  d.year = year_;
  d.month = month_;
  d.day = day_;
  // 3725040 ms splits into 1 hour, 2 minutes, 5 seconds and 4 hundredths.
  std::int64_t ms = msOfDay_;
  d.hour = static_cast<int>(ms / 3600000);
  d.minute = static_cast<int>(ms / 60000 % 60);
  d.second = static_cast<int>(ms / 1000 % 60);
  d.hundredths = static_cast<int>(ms % 1000 / 10);
  return d;
}

void FakeClock::Set(int year, int month, int day, int hour, int minute, int second) {
  year_ = year;
  month_ = month;
  day_ = day;
  SetTimeOfDay(hour, minute, second);
}

// Moves the time of day only; the date and the monotonic count stay, so intervals measured with
// the latter do not jump.
void FakeClock::SetTimeOfDay(int hour, int minute, int second) {
  msOfDay_ = ((hour * 60LL + minute) * 60 + second) * 1000;
}

void FakeClock::Advance(std::int64_t ms) {
  if (ms <= 0) return;
  monotonicMs_ += ms;
  msOfDay_ += ms;
  // One round per midnight passed. From 31 December 23:59:59, 1000 ms reach a full day: the time
  // becomes 0, day 32 becomes 1, month 13 becomes 1 and the year goes up.
  while (msOfDay_ >= kMsPerDay) {
    msOfDay_ -= kMsPerDay;
    if (++day_ > DaysInMonth(year_, month_)) {
      day_ = 1;
      if (++month_ > 12) {
        month_ = 1;
        ++year_;
      }
    }
  }
}

Clock& TheClock() {
  auto& s = State();
  if (s.installed) return *s.installed;
  return s.system;
}

// A null pointer brings the system clock back. A reference got earlier from TheClock may dangle
// once the old clock is released here.
void SetClock(std::shared_ptr<Clock> clock) { State().installed = std::move(clock); }

long SecondsSinceMidnight() {
  DateTime d = TheClock().Now();
  return (d.hour * 60L + d.minute) * 60 + d.second;
}

}  // namespace platform
