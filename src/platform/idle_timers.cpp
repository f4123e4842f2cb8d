/*
 * Measures idle time with numbered timers that share g_idleTimers. TimerReset only marks a timer
 * as stopped; the next TimerElapsed call starts it, and later calls compare against that start.
 */
#include "platform/idle_timers.h"

#include "platform/clock.h"

namespace platform {

IdleTimerState g_idleTimers;

namespace {

constexpr long kSecondsPerDay = 24L * 3600;

IdleTimer* Timer(int n) {
  if (n < 1 || n > kIdleTimerCount) return nullptr;
  return &g_idleTimers.timers[static_cast<std::size_t>(n - 1)];
}

// Seconds since the start; a timer that runs over midnight keeps counting.
long Elapsed(const IdleTimer& t) {
  // Started at 86390 and read at 5, the difference is -86385; adding 86400 gives 15 seconds.
  long e = SecondsSinceMidnight() - t.startSecond;
  return e < 0 ? e + kSecondsPerDay : e;
}

}  // namespace

void TimerReset(int n) {
  if (IdleTimer* t = Timer(n)) t->started = false;
}

bool TimerElapsed(int n, long seconds) {
  IdleTimer* t = Timer(n);
  if (!t) return false;
  if (!t->started) {
    t->started = true;
    t->startSecond = static_cast<std::int32_t>(SecondsSinceMidnight());
    // No time has passed yet, so only a zero or negative limit is reached.
    return seconds <= 0;
  }
  return Elapsed(*t) >= seconds;
}

long TimerRemaining(int n, long seconds) {
  IdleTimer* t = Timer(n);
  if (!t || !t->started) return 0;
  long left = seconds - Elapsed(*t);
  return left > 0 ? left : 0;
}

}  // namespace platform
