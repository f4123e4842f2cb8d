// Memory the program may still use.
#pragma once

#include <cstdint>

namespace platform {

// Bytes of memory available to the program (0 when unknown).
std::int64_t FreeMemoryBytes();

}  // namespace platform
