// The storage engine's fatal error window ("TA E!").
#pragma once

#include <cstdint>

namespace ui {

// Draws the window for the code, waits for one key read directly from the
// input (no hot keys, no screen saver) and closes it.
void StoreFatalWindow(std::uint16_t code);

// Makes StoreFatalWindow the engine's fatal window and ErrorTone its tone.
void InstallStoreFatalWindow();

}  // namespace ui
