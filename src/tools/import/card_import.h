// kartimp: the cards of the interchange file B.$$$ written into the new card
// file B.DAT, B.ZKX, B.CRP.
#pragma once

#include <cstdint>
#include <string_view>

// Runs the import; the storage engine must be started.  Returns the number of
// cards read (duplicates included), -1 when B.$$$ does not exist or another
// program has the card file B open (then nothing is created or changed).  showCount writes the count in place on the console.
std::int32_t ImportInterchangeFile(std::string_view argument, bool showCount = true);
