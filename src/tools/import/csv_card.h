// One record of a card CSV file (csv_file.h) made into a card, as a
// spreadsheet user expects it:
// - the title is taken as it stands (at most 68 characters kept); an empty
//   or blank title, or one holding a control character (codes 0-31, 127),
//   cannot become a card;
// - the mark is true for "*", "x", "ja", "j", "yes", "1", "true", false for
//   an empty field, "nein", "no", "0" (any letter case, blanks around them
//   ignored); anything else is noted and reads as false;
// - each text line longer than 68 characters is wrapped at the last blank
//   that fits (a word longer than 68 is cut there), its continuation on the
//   next card line; lines past 199 are left out and noted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.h"

enum class MarkWord { Marked, Unmarked, Unknown };
MarkWord ReadMarkWord(std::string_view field);

// Why a record cannot become a card.
enum class RowProblem { None, EmptyTitle, ControlCharacter };

// What had to be changed on the way.
struct CsvCardNotes {
  bool titleCut = false;      // the title had more than 68 characters
  bool linesCut = false;      // text past line 199 left out
  bool markUnknown = false;   // the mark field is none of the words above
  int wrappedLines = 0;       // text lines of more than 68 characters wrapped
  unsigned char control = 0;  // the control character of a ControlCharacter title
};

// Fills the card from the fields title, mark and text (UTF-8; at least
// these three).  A problem leaves the card as it is.  unmapped counts the
// characters code page 437 lacks (they become "?").
RowProblem CsvCard(const std::vector<std::string>& fields, Card& card, CsvCardNotes& notes, std::int64_t& unmapped);
