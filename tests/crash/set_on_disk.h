// A card file set as it lies on disk, read without the storage engine (so a
// running kartei in the same process is not disturbed): title -> the card's
// mark and lines, as one text.
#pragma once

#include <map>
#include <string>

namespace crash_test {

using SetState = std::map<std::string, std::string>;

// Empty when the set cannot be read.  Titles and lines in code page 437.
SetState ReadSetOnDisk(const std::string& dir, const std::string& base);

// The state as text, one line per card, for files and failure messages.
std::string ToText(const SetState& state);
SetState FromText(const std::string& text);

}  // namespace crash_test
