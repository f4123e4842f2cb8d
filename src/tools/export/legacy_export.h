// kartexp: the cards of a version-1 card file (S.DAT of 1106-byte records,
// S.CRD title index of key length 68) written to the interchange file D.$$$.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int LegacyRecordLength = 1106;
inline constexpr int LegacyKeyLength = 68;
inline constexpr int LegacyLineCount = 15;

// Runs the export; the storage engine must be started.  Returns the number
// of cards written, -1 when nothing was exported (the message is shown).
std::int32_t ExportLegacyCardFile(std::string_view source, std::string_view destination);
