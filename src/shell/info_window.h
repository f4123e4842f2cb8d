// The information window (at start-up, Shift+F10, Config/Info) and the
// closing window at exit.  Their texts are kept complemented (every byte
// inverted) and turned back only when they are written.
#pragma once

#include <cstdint>

namespace shell {

inline constexpr char kVersion[] = "2.0";

void ShowInfoWindow();
void ShowClosingWindow();

// Memory the program may still use, in bytes, at most 999999.
std::int64_t FreeMemoryShown();

}  // namespace shell
