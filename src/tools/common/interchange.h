// The interchange text file (base + ".$$$") between kartexp and kartimp:
// 17 CR LF lines per card — title, mark, lines 1-15 — in title order.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_file.h"

inline constexpr int InterchangeCardLines = 15;
inline constexpr std::size_t InterchangeTitleLength = 68;
inline constexpr std::size_t InterchangeMarkLength = 1;
inline constexpr std::size_t InterchangeLineLength = 68;

// The argument without its extension, its name upper-cased, + ".$$$".
std::string InterchangeFileName(std::string_view argument);

// Writes one card; lines points at its 15 lines.  Returns the writer's error.
int WriteInterchangeCard(platform::TextFileWriter& out, std::string_view title, std::string_view mark,
                         const std::string_view* lines);

// Reads one card into title, mark and lines[0..14], each cut to its field's
// length; lines missing at the end of the file read as empty.  False when the
// file was at its end before the card (or a read error occurred: see
// in.Error()).
bool ReadInterchangeCard(platform::TextFileReader& in, std::string& title, std::string& mark,
                         std::string* lines);
