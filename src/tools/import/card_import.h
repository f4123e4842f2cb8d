// kartimp: the cards of the interchange file B.$$$ written into the card
// file B.DAT, B.ZKX, B.CRP.
//
// The new set is written under temporary names, committed to disk and put
// in place only when the whole file was read (SetReplacement): a failed
// import leaves an existing set as it was.  An old set that holds cards is
// kept under backup names, and one line on standard error says so.
#pragma once

#include <cstdint>
#include <string_view>

// Runs the import; the storage engine must be started and the tool's fatal
// stop installed (InstallToolStoreFatal).  Returns the number of cards read
// (duplicates included).  A failure shows its message on standard error and
// ends the program (ToolFailure): a missing, unreadable or not regular input
// (ToolBadInput), a set another program has open (ToolSetInUse), a read or
// write error (ToolFailed).  showCount writes the count in place on the
// console.
std::int32_t ImportInterchangeFile(std::string_view argument, bool showCount = true);
