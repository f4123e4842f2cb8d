// The card CSV file B.CSV written by "kartexp --csv B" and read by
// "kartimp --csv B".
//
// Layout (RFC 4180): UTF-8 without byte order mark, records ended by CR LF,
// fields separated by commas.  A field that holds the separator, a double
// quote, a carriage return or a line feed is put in double quotes, a double
// quote inside it doubled; other fields stand as they are.  The first record
// is the header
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
// The reader takes what spreadsheets write too: a byte order mark, a
// semicolon or a tab as the separator (found from the first record), LF or
// CR LF record ends, CR LF inside a quoted field (read as one line break).
// A double quote opens a quoted field only as the field's first character;
// elsewhere it is an ordinary character.  Empty records (empty lines) are no
// records.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view CsvHeader = "Titel,Markierung,Text";
inline constexpr std::size_t CsvColumns = 3;

// The text field of a card (code page 437 lines, count of them): each line
// without its trailing blanks, in UTF-8, joined by line feeds, empty lines at
// the end left out.
std::string CsvText(const std::string* lines, int count);

// One record of the fields (UTF-8), ended by CR LF.
std::string CsvRecord(std::initializer_list<std::string_view> fields, char separator = ',');
std::string CsvRecord(const std::vector<std::string>& fields, char separator = ',');

// The records of a whole file in turn.
class CsvReader {
 public:
  // A byte order mark at the start is passed over.
  explicit CsvReader(std::string_view bytes, char separator = ',');
  // The next record's fields; false at the end of the file, also when the
  // last field's quote is never closed (OpenQuoteLine then says so).
  bool Next(std::vector<std::string>& fields);
  // The line (1-based) on which the record last read begins.
  std::int64_t Line() const { return recordLine_; }
  // The line on which a quoted field opened that the file ends in; 0 when
  // every quote was closed.
  std::int64_t OpenQuoteLine() const { return openQuoteLine_; }

 private:
  std::string_view bytes_;
  char separator_;
  std::size_t pos_ = 0;
  std::int64_t line_ = 1;  // of the byte at pos_
  std::int64_t recordLine_ = 0;
  std::int64_t openQuoteLine_ = 0;
};

// The bytes without a byte order mark at their start.
std::string_view WithoutByteOrderMark(std::string_view bytes);

// Whether the fields are a header the reader knows: Titel, Markierung, Text
// or title, mark, text, in any letter case, blanks around them ignored.
bool IsCsvHeader(const std::vector<std::string>& fields);

// The line on which the first record begins (1 for a file without one).
std::int64_t FirstRecordLine(std::string_view bytes);

// The separator (tab, semicolon or comma) with which the file's first line
// is a header IsCsvHeader knows; none when no separator makes it one.
std::optional<char> HeaderSeparator(std::string_view bytes);

// The separator of a file without header: the first of tab, semicolon and
// comma that splits the first line into CsvColumns fields, else the one
// that gives the most fields (comma when none splits it at all).
char FirstRowSeparator(std::string_view bytes);

// "Komma", "Semikolon" or "Tabulator".
std::string_view SeparatorName(char separator);
