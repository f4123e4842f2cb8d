// Files that come with the program (the help file): looked for in the
// current directory, then beside the program file, then in the data
// directory the program was installed with (the configured one, then the
// same place relative to the program, for an install moved elsewhere).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The name under which the file can be opened (as given when it is in the
// current directory, else a path in code page 437), "" when none exists.
std::string FindDataFile(std::string_view name);

// The directories searched after the current one; tests replace them
// (empty strings are skipped).
struct DataDirectories {
  std::string programDir;  // the directory of the running program file
  std::string installDir;  // the installed data directory
  std::string movedInstallDir;  // the same, relative to the program's directory
};
DataDirectories DefaultDataDirectories();
void SetDataDirectories(const DataDirectories& dirs);
// The directories searched now (the replaced ones in tests).
DataDirectories CurrentDataDirectories();

}  // namespace platform
