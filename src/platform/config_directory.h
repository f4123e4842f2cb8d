// Where the user's settings live when the current directory holds none:
// $XDG_CONFIG_HOME/zettelmeister/, or ~/.config/zettelmeister/ when that
// variable is unset, empty or not an absolute path.
#pragma once

#include <string>

namespace platform {

// The directory with its final "/", in code page 437; "" when there is no
// home directory, or when its path holds characters code page 437 cannot
// (the settings then stay in the current directory).  Not created here.
std::string ConfigDirectory();

}  // namespace platform
