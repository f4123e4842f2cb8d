// A card in memory: title, 199 content lines and the mark flag, each a text
// of code page 437 bytes with a declared maximum length.
#pragma once

#include <array>
#include <string>

inline constexpr int MaxTitleLength = 68;
inline constexpr int MaxLineLength = 68;
inline constexpr int CardLineCount = 199;

struct Card {
  std::string Title;                              // up to 68 characters
  std::array<std::string, CardLineCount + 1> Lines;  // Lines[1..199]; [0] is unused
  std::string Mark;                               // "*", " " or empty

  // Empty title, lines and mark; the buffers keep their capacity.
  void Clear();
  // Empties lines 1-199 only.
  void ClearLines();
};
