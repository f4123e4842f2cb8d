/*
 * Defines the shared screen grid; a reset also marks it dirty.
 */
#include "platform/screen_grid.h"

namespace platform {

ScreenGrid g_screen;

void ResetScreenGrid() { g_screen = ScreenGrid{}; }

}  // namespace platform
