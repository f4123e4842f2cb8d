// kartexp: the cards of a version-1 card file (S.DAT of 1106-byte records,
// S.CRD title index of key length 68) written to the interchange file D.$$$.
//
// Both source files are only read, and read without the engine's fatal stop:
// the index is walked and checked page by page (CheckIndexImage of the
// engine's version-1 build) before a card is written.  When it is
// missing or damaged (or names a record that is no card), every intact card
// of the .DAT is written instead, in data-file order, free records left out
// where the free chain is sound.  Each card reaches the output in one write,
// so a stop never leaves a part of a card.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/common/text_encoding.h"

inline constexpr int LegacyRecordLength = 1106;
inline constexpr int LegacyKeyLength = 68;
inline constexpr int LegacyLineCount = 15;

// Runs the export.  Returns the number of cards written.  A failure shows
// its message on standard error and ends the program (ToolFailure); a
// destination given must be a name kartei can open (set_name.h).
// The interchange file is written in the encoding given.
std::int32_t ExportLegacyCardFile(std::string_view source, std::string_view destination,
                                  TextEncoding encoding = TextEncoding::Cp437);
