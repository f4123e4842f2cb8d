// The tools that write a card file set take the same lock on its .DAT file as
// kartei, so they never replace or rebuild a set that kartei has open, and a
// kartei started meanwhile is refused.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_lock.h"

// Locks the data file when it exists.  False only when another program
// holds it; a file that is missing or cannot be locked counts as free.
bool LockCardDataFile(platform::FileLock& lock, std::string_view datName);

// "Die Kartei "B" wird bereits von einem anderen Programm bearbeitet!"
std::string CardFileInUseText(std::string_view base);
