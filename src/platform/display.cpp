/*
 * Owns the current display and decides when the grid is sent to it. The grid's dirty flag and the
 * time of the last flush control both flush functions.
 */
#include "platform/display.h"

#include <utility>

#include "platform/clock.h"

namespace platform {
namespace {

struct DisplayState {
  std::shared_ptr<Display> display = std::make_shared<HeadlessDisplay>();
  // One interval before zero, so a clock starting at 0 lets the first FlushScreenSoon through.
  std::int64_t lastFlushMs = -kFlushIntervalMs;
};
DisplayState& State() {
  static DisplayState state;
  return state;
}

}  // namespace

Display& TheDisplay() { return *State().display; }

void SetDisplay(std::shared_ptr<Display> display) {
  auto& s = State();
  s.display = display ? std::move(display) : std::make_shared<HeadlessDisplay>();
  s.lastFlushMs = -kFlushIntervalMs;
  // A new display has shown nothing yet, so the next flush must send the grid.
  g_screen.dirty = true;
}

void FlushScreen() {
  auto& s = State();
  s.lastFlushMs = NowMs();
  if (!g_screen.dirty) return;
  s.display->Show(g_screen);
  g_screen.dirty = false;
}

void FlushScreenSoon() {
  if (!g_screen.dirty) return;
  if (NowMs() - State().lastFlushMs < kFlushIntervalMs) return;
  FlushScreen();
}

}  // namespace platform
