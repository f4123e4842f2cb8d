// The clock in the top right corner: eight cells "hh:mm:ss" at column 73 of
// row 1 in ClockColour.  It is drawn from the key reader's wait, which wakes
// at every full second while the clock is installed; nothing else runs for
// it, so an idle program stays asleep between two seconds.  While a long
// command runs without reading keys the clock stands still.  The screen
// saver removes it for its time and installs it again afterwards.
#pragma once

#include <cstdint>

namespace accessories {

inline constexpr int kClockCol = 73, kClockRow = 1;

struct ClockState {
  bool ClockInstalled = false;
  std::uint8_t ClockColour = 79;  // white on red
};
extern ClockState g_clock;

// Fresh state (removed, default colour); joins the screen saver.
void StartClock();
// Hooks the clock into the key reader's wait and draws it at once.
void ClockInstall();
// Unhooks it; its cells keep what they show until something draws there.
void ClockRemove();
// ClockColour := fg + 16 * bg.
void SetClockColour(int fg, int bg);
// Writes the time of day into the clock's eight cells.
void DrawClock();

}  // namespace accessories
