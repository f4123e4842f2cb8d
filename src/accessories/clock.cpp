/*
 * Shows the time by hooking DrawClock into the key reader's wait, and gives the screen saver
 * callbacks to suspend and resume it.
 */
#include "accessories/clock.h"

#include "accessories/screen_saver.h"
#include "accessories/time_of_day.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace accessories {

ClockState g_clock;

void StartClock() {
  ClockRemove();
  g_clock = ClockState{};
  // Returns whether the clock was on, so the saver resumes only a clock that it removed itself.
  g_screenSaver.clockPause = [] {
    if (!g_clock.ClockInstalled) return false;
    ClockRemove();
    return true;
  };
  g_screenSaver.clockResume = ClockInstall;
}

void ClockInstall() {
  g_clock.ClockInstalled = true;
  ui::g_keyReader.ClockHook = DrawClock;
  DrawClock();
}

void ClockRemove() {
  g_clock.ClockInstalled = false;
  ui::g_keyReader.ClockHook = nullptr;
}

void SetClockColour(int fg, int bg) { g_clock.ClockColour = static_cast<std::uint8_t>(fg + 16 * bg); }

void DrawClock() { ui::WriteAttrAt(kClockCol, kClockRow, g_clock.ClockColour, TimeOfDayText()); }

}  // namespace accessories
