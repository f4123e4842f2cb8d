// The screen saver: a blank screen with a blinking note that the program
// still runs and a wandering heart, until a key or click (which is
// discarded).  The key reader starts it after the idle delay and on Ctrl+X.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace accessories {

inline constexpr int kSaverSlot = 10;

struct ScreenSaverState {
  std::minstd_rand random{20240101u};
  int passMs = 10;           // one pass of the wait
  int heartChance = 1000;    // the heart moves with a chance of 1 in this per pass
  int heartCol = 1, heartRow = 1;
  bool running = false;
  // The clock joins here: stop it for the saver (true when it was on), and
  // start it again afterwards.
  std::function<bool()> clockPause;
  std::function<void()> clockResume;
};
extern ScreenSaverState g_screenSaver;

void ScreenSaver();

// Makes ScreenSaver the key reader's saver.
void InstallScreenSaver();

}  // namespace accessories
