// File-name helpers shared by the programs.  Both "\" and "/" separate
// directories.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Everything from the last "." after the last separator removed.
std::string WithoutExtension(std::string_view name);
// The directory part including its final separator ("" when there is none).
std::string DirectoryPart(std::string_view path);
// The name after the last separator.
std::string NamePart(std::string_view path);
// The directory part as given, the name after it upper-cased (a-z only), as
// DOS keeps the names of the files a program creates.
std::string UpperCaseName(std::string_view path);
// Deletes the file when it exists; true when it is gone afterwards.
bool DeleteIfExists(std::string_view name);

}  // namespace platform
