// kartexp --current B and kartexp --csv B: the cards of the current-format
// card file set B (B.DAT, B.ZKX, B.CRP; marks from B.TAG) written as text.
//
// --current writes the interchange file B.$$$ (interchange.h), which holds 15
// lines a card: the cards with more lines are cut there and counted.  --csv
// writes B.CSV (csv_file.h), which holds every card whole.  B must be a
// name kartei can open (set_name.h).  The set is only read (its files opened
// for reading, so a set the user may not write exports too), under a shared
// lock on its .DAT that kartei's lock excludes, so it is never read while
// kartei writes it.  The output is written under a temporary name (B~$.$$$,
// B~$.CSV) and put in place of an older file only when it is complete.  A
// .TAG that is missing or not a sound index gives no marks (one line says
// so); the cards are exported all the same.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/common/text_encoding.h"

enum class CurrentExportForm { Interchange, Csv };

struct CurrentExportResult {
  std::int32_t cards = 0;
  std::int32_t cut = 0;  // cards with more than 15 lines (interchange only)
};

// Starts the storage engine of the current format and the tool's fatal stop.
void StartCurrentCardEngine();

// Runs the export (the engine started).  A failure shows its message on
// standard error and ends the program (ToolFailure): a set that is missing,
// incomplete or not readable (ToolBadInput), in use (ToolSetInUse), a read
// or write error (ToolFailed).  The count of cut cards is shown as a line
// on standard error; showCount writes the card count in place on the
// console.
CurrentExportResult ExportCurrentCardFile(std::string_view argument, CurrentExportForm form, TextEncoding encoding,
                                          bool showCount = true);
