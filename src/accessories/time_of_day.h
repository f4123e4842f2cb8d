// The time of the system clock as text.
#pragma once

#include <string>

namespace accessories {

// "hh:mm:ss" with leading zeros.
std::string TimeOfDayText();

}  // namespace accessories
