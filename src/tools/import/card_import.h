// kartimp: the cards of the interchange file B.$$$ written into the card
// file B.DAT, B.ZKX, B.CRP; with --csv the cards of B.CSV (csv_file.h),
// whole and with their marks, into B.DAT, B.ZKX, B.CRP and B.TAG.
//
// The interchange file is read in UTF-8 when it is valid UTF-8 holding a
// character of more than one byte, in code page 437 otherwise, unless the
// encoding is given.  A B.CSV is always UTF-8.  Characters code page 437
// cannot hold become "?", counted in one warning line on standard error;
// a CSV card longer than 199 lines or 68 characters a line (or a title longer
// than 68) is cut, and the cut cards are counted in one line too.
//
// The new set is written under temporary names, committed to disk and put
// in place only when the whole file was read (SetReplacement): a failed
// import leaves an existing set as it was.  An old set that holds cards is
// kept under backup names, and one line on standard error says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tools/common/text_encoding.h"

struct ImportOptions {
  bool csv = false;
  std::optional<TextEncoding> encoding;  // none: found from the file
  bool showCount = true;
};

// Runs the import; the storage engine must be started and the tool's fatal
// stop installed (InstallToolStoreFatal).  Returns the number of cards read
// (duplicates included).  A failure shows its message on standard error and
// ends the program (ToolFailure): a missing, unreadable or not regular input
// (ToolBadInput), a set another program has open (ToolSetInUse), a read or
// write error (ToolFailed).  showCount writes the count in place on the
// console.
std::int32_t ImportCardFile(std::string_view argument, const ImportOptions& options);
inline std::int32_t ImportInterchangeFile(std::string_view argument, bool showCount = true) {
  return ImportCardFile(argument, ImportOptions{false, std::nullopt, showCount});
}
