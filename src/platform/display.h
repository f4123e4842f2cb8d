// The display back end that shows the screen grid.  The terminal back end
// (platform/terminal) sends the cells that changed; the headless one only
// counts flushes, and tests read the grid directly.
//
// Output rule: drawing changes the grid; FlushScreen() shows it (the key
// reader calls it before it waits), FlushScreenSoon() shows it at most about
// 30 times a second (progress output during long commands).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/screen_grid.h"

namespace platform {

class Display {
 public:
  virtual ~Display() = default;
  // Shows the grid (only what changed since the last call).
  virtual void Show(const ScreenGrid& grid) = 0;
  // 0 monochrome, 4 VGA colour.
  virtual int DisplayType() const = 0;
  // Rows the display can show at most (the grid may be switched up to this).
  virtual int MaxRows() const { return kMaxScreenRows; }
};

// Shows nothing; tests read g_screen.
class HeadlessDisplay final : public Display {
 public:
  void Show(const ScreenGrid&) override { ++flushes; }
  int DisplayType() const override { return displayType; }

  int displayType = 4;
  int flushes = 0;
};

// The display in use (a HeadlessDisplay until one is installed).
Display& TheDisplay();
void SetDisplay(std::shared_ptr<Display> display);

// Shows the grid now if it changed.
void FlushScreen();
// Shows the grid if it changed and the last flush is at least kFlushIntervalMs
// ago; otherwise leaves it for a later flush.
inline constexpr int kFlushIntervalMs = 33;
void FlushScreenSoon();

}  // namespace platform
