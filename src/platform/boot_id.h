// Which start of the machine this run belongs to.  The id changes with every
// start, so a program that finds the id it noted itself knows the system's
// file cache lived on since: whatever it wrote then is still what the files
// read, committed or not.
#pragma once

#include <string>

namespace platform {

// The system's id of this start ("" when it has none to give).
std::string BootId();

// For tests that play a start after a power cut: BootId gives this one
// instead ("" gives the system's again).
void PretendBootIdForTesting(std::string id);

}  // namespace platform
