// The version of the programs, as the build gives it (the project's
// version in CMakeLists.txt, which the package carries too).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "2.0"
std::string_view ProgramVersion();
// The answer of every program to --version: "kartei (Zettelmeister) 2.0".
std::string VersionLine(std::string_view program);

}  // namespace platform
