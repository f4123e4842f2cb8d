// The card CSV file B.CSV written by "kartexp --csv B" and read by
// "kartimp --csv B".
//
// Layout (RFC 4180): UTF-8 without byte order mark, records ended by CR LF,
// fields separated by commas.  A field that holds a comma, a double quote, a
// carriage return or a line feed is put in double quotes, a double quote
// inside it doubled; other fields stand as they are.  The first record is the
// header
//     Titel,Markierung,Text
// and each further record one card, in title order:
//     title     the title as stored (trailing blanks kept)
//     mark      "*" for a marked card, empty otherwise
//     text      the card's lines, each without its trailing blanks, joined by
//               single line feeds; empty lines at the end are left out, so a
//               card without content has an empty text
// Card bytes 1-31 and 127 are written as the symbols a PC shows for them
// (text_encoding.h), so the line feeds of the text are the only ones.
//
// The reader takes what spreadsheets write too: a byte order mark, LF or
// CR LF record ends, CR LF inside a quoted text (read as one line break),
// fewer or more than three fields (missing ones empty, extra ones ignored).
// The first record is always the header and is skipped; empty records are
// skipped.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view CsvHeader = "Titel,Markierung,Text";

// One record of the fields (UTF-8), ended by CR LF.
std::string CsvRecord(std::initializer_list<std::string_view> fields);

// The records of a whole file in turn.
class CsvReader {
 public:
  explicit CsvReader(std::string_view bytes);
  // The next record's fields; false at the end.
  bool Next(std::vector<std::string>& fields);

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};
