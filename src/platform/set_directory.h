// A card file set named with a directory part ("karten/ADRESSEN",
// "/home/anna/karten/B.DAT"): kartei and the tools work in that directory as
// if they had been started there, so every file of the set, its marker, its
// temporary and backup files lie beside it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct SetDirectory {
  std::string name;   // the name part of the argument, as given
  std::string error;  // code page 437; empty when the directory was entered
};

// Makes the argument's directory part the current directory (nothing when
// it has none) and gives its name part.  When the directory cannot be
// entered, error says why and the current directory is unchanged.
SetDirectory EnterDirectoryOfSet(std::string_view argument);

}  // namespace platform
