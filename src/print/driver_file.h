// Driver files: NAME.PRN (the name upper-cased) in the current directory,
// else beside the program file, else in the installed data directory.
#pragma once

#include <string>
#include <string_view>

namespace print {

// Reads the file (829 bytes: the old form, converted; 1004 or more: the first
// 1004 bytes) into the loaded driver, remembers its directory and opens the
// output.  A missing file gives false quietly; a file of another size or a
// read error shows the disk error window and gives false.  The driver in
// memory changes only on success.  Written through WriteFileReplacing.
bool LoadDriver(std::string_view name);
// Writes the 1004 bytes to NAME.PRN in the directory the driver was found in;
// when the file cannot be created there (an installed sample driver), in the
// current directory, which it remembers.  A write error shows the disk error
// window and gives false.
bool SaveDriver(std::string_view name);

// NAME.PRN as the program builds it.
std::string DriverFileName(std::string_view name);

// A driver name that would lead out of the directory ("/", "\" or "..") is
// never used: LoadDriver and SaveDriver refuse it with this message, as
// they refuse a file whose own name is such a name.
std::string DriverNameRefusal(std::string_view name);

}  // namespace print
