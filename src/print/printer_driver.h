// The printer driver: where printed output goes, the page geometry, 21 dot
// commands with the control codes they stand for, and a character
// translation table.  Kept in a file named after the driver + ".PRN".
//
// File layout (one record of 1004 bytes; strings are a length byte followed
// by their maximum number of bytes, the bytes after the text written as 0):
//
//   offset size  field
//      0     9   name          length + up to 8 characters; empty: no driver
//      9     1   destination   1 port 1, 2 port 2, 3 text file without codes,
//                              4 text file with codes
//     10     1   pageLength    lines per page (72)
//     11     1   startColumn   blanks in front of every printed line (0)
//     12     1   perforation   lines left blank at the end of a page (6)
//     13   735   commands      21 entries of 35 bytes:
//                                +0  4  dot        length + 3 (".BF")
//                                +4 21  label      length + up to 20
//                               +25  9  codes      the control bytes
//                               +34  1  codeCount  codes used, 0-9
//    748   256   charTable     output byte for each input byte
//
// The old form is 829 bytes: the same with only 16 entries (offsets 13-572)
// and charTable at offset 573.  A length byte above its maximum is read as
// the maximum; a codeCount above 9 as 9.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace print {

inline constexpr std::size_t kDriverFileSize = 1004;
inline constexpr std::size_t kOldDriverFileSize = 829;
inline constexpr int kCommandCount = 21;
inline constexpr int kOldCommandCount = 16;
inline constexpr int kMaxCodes = 9;
inline constexpr std::size_t kMaxDriverName = 8;
inline constexpr std::size_t kMaxLabel = 20;

// Entries with a fixed role.
inline constexpr int kEntryNormal = 1;  // sent at the start of every print job
inline constexpr int kEntryEliteOn = 2;
inline constexpr int kEntryEliteOff = 3;
inline constexpr int kEntryControlOn = 16;
inline constexpr int kEntryControlOff = 17;

struct DotCommand {
  std::string dot;    // 3 characters, ".BF"; shorter without trailing blanks: inactive
  std::string label;  // up to 20 characters
  std::array<std::uint8_t, kMaxCodes> codes{};
  std::uint8_t codeCount = 0;

  bool Active() const;
};

struct PrinterDriver {
  std::string name;
  std::uint8_t destination = 1;
  std::uint8_t pageLength = 72;
  std::uint8_t startColumn = 0;
  std::uint8_t perforation = 6;
  std::array<DotCommand, kCommandCount> commands;  // [0] is entry 1
  std::array<std::uint8_t, 256> charTable{};

  DotCommand& Entry(int n) { return commands[static_cast<std::size_t>(n - 1)]; }
  const DotCommand& Entry(int n) const { return commands[static_cast<std::size_t>(n - 1)]; }
};

// Entry n (1-21) as a new driver has it: its dot and label, no codes.
DotCommand DefaultEntry(int n);
// Empty name, destination 1, page 72, start column 0, perforation 6,
// identity table, the default entries.
void ResetDriver(PrinterDriver& d);

std::string PackDriver(const PrinterDriver& d);  // 1004 bytes
PrinterDriver UnpackDriver(std::string_view bytes1004);
// The 829-byte form converted: entries 1-15 keep dot and codes with their
// default labels, entries 16-21 are the defaults.
PrinterDriver UnpackOldDriver(std::string_view bytes829);

}  // namespace print
