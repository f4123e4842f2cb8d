// How a card is laid out on paper, with S = CardSize, P = pageLength and
// F = perforation of the driver (a blank line holds one blank, an empty line
// nothing):
//
//   screen copy (a form template in use): Elite on, the card as the card
//     window shows it (title row to the last content row, columns 6-73),
//     Elite off, then S - 17 empty lines when S is 18 or more;
//   fixed size (S != 0): Elite on, the title, 68 x "─", card lines 1 to
//     S - 2 (above 201: lines 1-197 and S - 199 blank lines), Elite off;
//     exactly S lines, pages are not counted;
//   dynamic (S = 0): n = the last card line that is not blank (at least 1).
//     A card that does not fit the rest of the page (P - F - LineOnPage + 1
//     < n + 3, LineOnPage > 1) first fills it with blank lines; then title,
//     rule, lines 1 to n (F blank lines whenever LineOnPage passes P - F) and
//     one blank line, LineOnPage counting along.
#pragma once

#include <string>

#include "cards/card.h"

namespace print {

// width x "─": the rule under a title.
std::string RuleLine(int width = MaxLineLength);

// The current card in the layout the settings choose.
void PrintCard();
void PrintCardFixed(const Card& card, int size);
void PrintCardDynamic(const Card& card);
void PrintCardScreenCopy(int size);

// Each row y1-y2, when the printer is ready: the screen text of columns
// x1-x2 (at most 80, trailing blanks dropped) through PrintLine.  The
// coordinates are inside the current text window (the card window's inside
// while a card is shown: (2, 2) is the title's first column).
void PrintScreenRows(int x1, int y1, int x2, int y2);

}  // namespace print
