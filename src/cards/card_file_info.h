// The .INF file of a card file set: one 81-byte record naming the form
// template of the card file.
//
//   0   1  FormName length (0-79)
//   1  79  FormName characters; the bytes after the name are not part of
//          it: zero when written, but for the kept counts below
//  80   1  FormInUse: 1 when the cards are shown through the template
//
// Written at a clean close with a name of up to 57 characters, the last 22
// bytes of the name's field keep the counts of the set, so the next open
// need not count its cards:
//  58   2  "ZC"
//  60   4  CardCount (little-endian)
//  64   4  MarkedCount
//  68   8  the fingerprint of the set's files at the close (which files, how
//          long, when last written): the counts hold only while it matches
//  76   4  CRC-32 of bytes 58-75
// A reader that does not know them takes the name and ignores them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int CardFileInfoSize = 81;
inline constexpr int MaxFormNameLength = 79;
inline constexpr int MaxFormNameWithCounts = 57;

struct KeptCounts {
  std::int32_t Cards = 0;
  std::int32_t Marks = 0;
  std::uint64_t Fingerprint = 0;
  bool operator==(const KeptCounts&) const = default;
};

struct CardFileInfo {
  std::string FormName;  // base name of the template file, no extension
  bool FormInUse = false;
  std::optional<KeptCounts> Counts;  // kept by a clean close
};

void PackCardFileInfo(const CardFileInfo& info, unsigned char* out81);
CardFileInfo UnpackCardFileInfo(const unsigned char* in81);

// Reads the record; an input/output error is a run-time error (the program
// ends).  The file must exist.
void ReadCardFileInfo(std::string_view name, CardFileInfo& info);
// Creates (or replaces) the file with the record; errors as above.
void WriteCardFileInfo(std::string_view name, const CardFileInfo& info);
