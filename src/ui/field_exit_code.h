// How the last entry field, memo or choice bar was left.
#pragma once

#include <cstdint>

namespace ui {

enum : std::uint8_t {
  kExitDone = 0,
  kExitEsc = 1,
  kExitUp = 2,
  kExitDown = 3,
};

inline std::uint8_t FieldExitCode = kExitDone;

}  // namespace ui
