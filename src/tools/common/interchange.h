// The interchange text file (base + ".$$$") between kartexp and kartimp:
// 17 CR LF lines per card — title, mark, lines 1-15 — in title order, in
// code page 437 or UTF-8 (text_encoding.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_file.h"
#include "tools/common/text_encoding.h"

inline constexpr int InterchangeCardLines = 15;
inline constexpr std::size_t InterchangeTitleLength = 68;
inline constexpr std::size_t InterchangeMarkLength = 1;
inline constexpr std::size_t InterchangeLineLength = 68;

// The argument without its extension, its name upper-cased, + ".$$$".
std::string InterchangeFileName(std::string_view argument);

// Writes one card; lines points at its 15 lines.  Returns the writer's error.
int WriteInterchangeCard(platform::TextFileWriter& out, std::string_view title, std::string_view mark,
                         const std::string_view* lines, TextEncoding encoding = TextEncoding::Cp437);

// UTF-8 when the file (up to a Ctrl+Z) is valid UTF-8 holding a character of
// more than one byte, code page 437 otherwise (also when it cannot be read).
TextEncoding DetectInterchangeEncoding(std::string_view name);

// Reads one card into title, mark and lines[0..14], each cut to its field's
// length (in characters); lines missing at the end of the file read as
// empty.  In UTF-8 a character code page 437 lacks becomes "?" and is counted
// in unmapped.  False when the file was at its end before the card (or a read
// error occurred: see in.Error()).
bool ReadInterchangeCard(platform::TextFileReader& in, std::string& title, std::string& mark,
                         std::string* lines, TextEncoding encoding, std::int64_t& unmapped);
// The code page 437 form.
inline bool ReadInterchangeCard(platform::TextFileReader& in, std::string& title, std::string& mark,
                                std::string* lines) {
  std::int64_t unmapped = 0;
  return ReadInterchangeCard(in, title, mark, lines, TextEncoding::Cp437, unmapped);
}
