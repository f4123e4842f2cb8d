// Drawing a card's content in the text area of the card window (rows 7-21,
// columns 6-73, black on light grey) the way the text editor shows it: the
// paragraph mark (character 255) after the last non-blank character of a
// line shows as "«".
#pragma once

#include <array>
#include <string>

#include "cards/card.h"

namespace editor {

inline constexpr int kTextTop = 7;      // first screen row of the text area
inline constexpr int kTextRows = 15;
inline constexpr int kTextLeft = 6;     // first screen column
inline constexpr int kTextWidth = 68;
inline constexpr char kParagraphMark = static_cast<char>(255);
inline constexpr char kParagraphShown = static_cast<char>(174);

using CardLines = std::array<std::string, CardLineCount + 1>;  // [1..199]

// First line shown when line n is to be visible: n - 7, kept within 1-185.
int ScrollTop(int n);

// Draws the lines so that line n is visible; returns the screen row of line
// n within the text area (1-15).
int ShowText(const CardLines& lines, int n);

}  // namespace editor
