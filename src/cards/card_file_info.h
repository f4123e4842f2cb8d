// The .INF file of a card file set: one 81-byte record naming the form
// template of the card file.
//
//   0   1  FormName length (0-79)
//   1  79  FormName characters (the rest zero when written)
//  80   1  FormInUse: 1 when the cards are shown through the template
#pragma once

#include <string>
#include <string_view>

inline constexpr int CardFileInfoSize = 81;
inline constexpr int MaxFormNameLength = 79;

struct CardFileInfo {
  std::string FormName;  // base name of the template file, no extension
  bool FormInUse = false;
};

void PackCardFileInfo(const CardFileInfo& info, unsigned char* out81);
CardFileInfo UnpackCardFileInfo(const unsigned char* in81);

// Reads the record; an input/output error is a run-time error (the program
// ends).  The file must exist.
void ReadCardFileInfo(std::string_view name, CardFileInfo& info);
// Creates (or replaces) the file with the record; errors as above.
void WriteCardFileInfo(std::string_view name, const CardFileInfo& info);
