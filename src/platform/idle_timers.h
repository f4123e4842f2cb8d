// The idle timers: three stop watches counting whole seconds of the time of
// day.  Timer 3 belongs to the key reader (screen saver delay).
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kIdleTimerCount = 3;
inline constexpr int kSaverTimer = 3;

struct IdleTimer {
  bool started = false;
  std::int32_t startSecond = 0;  // seconds since midnight
};

struct IdleTimerState {
  std::array<IdleTimer, kIdleTimerCount> timers{};
};
extern IdleTimerState g_idleTimers;

// Clears timer n's started flag (n 1-3; other numbers are ignored).
void TimerReset(int n);
// True when at least `seconds` passed since timer n was started.  The first
// call after a reset starts the timer and answers false unless seconds is 0.
bool TimerElapsed(int n, long seconds);
// Seconds until TimerElapsed(n, seconds) becomes true (0 when it is already,
// or when the timer is not started yet).
long TimerRemaining(int n, long seconds);

}  // namespace platform
