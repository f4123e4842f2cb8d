// kartimp: the cards of the interchange file B.$$$ written into the card
// file B.DAT, B.ZKX, B.CRP; with --csv the cards of B.CSV (csv_file.h,
// csv_card.h), whole and with their marks, into B.DAT, B.ZKX, B.CRP and B.TAG.
//
// B must be a name kartei can open (set_name.h); anything else is refused
// before a file is touched.
//
// The interchange file is read in UTF-8 when it is valid UTF-8 holding a
// character of more than one byte, in code page 437 otherwise, unless the
// encoding is given.  A B.CSV is UTF-8, or, when it is not valid UTF-8,
// Windows-1252 (as spreadsheets on Windows save it; one line says so); its
// separator (comma,
// semicolon or tab) and its header (Titel,Markierung,Text or
// title,mark,text) are found from its first line, or, with noHeader, the
// first line is a card.  A CSV file without such a header, with a quote that
// is never closed, or with a row of another number of fields than three is
// refused with the line and what was expected, before anything is written
// (ToolBadInput).  Characters code page 437 cannot hold become "?", counted
// in one warning line on standard error; wrapped text lines are counted in
// one warning; a cut title, text cut after line 199 and a mark word not
// known are named with their line.
//
// Rows that cannot become cards (an empty title, one holding a control
// character, a title taken already; in the interchange file only the last)
// are left out, each named with its line on standard error, the count after
// them, and kept in B.REJ (rejected_rows.h); the result counts them.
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
  bool noHeader = false;  // a CSV file whose first line is a card
};

struct ImportResult {
  std::int32_t read = 0;      // cards (rows) read, those left out included
  std::int64_t rejected = 0;  // left out, in B.REJ
};

// Runs the import; the storage engine must be started and the tool's fatal
// stop installed (InstallToolStoreFatal).  A failure shows its message on
// standard error and ends the program (ToolFailure): a name no set can have,
// a missing, unreadable or not regular input, a CSV file refused
// (ToolBadInput), a set another program has open (ToolSetInUse), a read or
// write error (ToolFailed).  showCount writes the count in place on
// standard error when that is a terminal.
ImportResult ImportCardFile(std::string_view argument, const ImportOptions& options);
inline std::int32_t ImportInterchangeFile(std::string_view argument, bool showCount = true) {
  return ImportCardFile(argument, ImportOptions{false, std::nullopt, showCount}).read;
}
