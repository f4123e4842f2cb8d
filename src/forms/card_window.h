// The card window on the main screen: frame (4,3)-(75,22), the mark at
// column 6 of row 4, the title on row 5 (68 columns), a separator on row 6
// and the content on rows 7-21, columns 6-73.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "cards/card.h"

namespace forms {

// Parts of a card, by code.
enum CardPart : int {
  kPartTitle = 1,
  kPartContent = 2,
  kPartMark = 17,
};

struct CardWindowState {
  // Frame colours: black on cyan, 7 on 0 on a monochrome display.
  std::uint8_t fore = 0, back = 3;
  bool open = false;
};
extern CardWindowState g_cardWindow;

// Colours after the display type; the memo settings the card window edits
// with (word wrap, Enter on the last row ends, Up and Down leave).
void ResetCardWindow();
void SetCardWindowColours(int fg, int bg);

// Empty title, content lines 1-15 made of 68 blanks, empty mark; lines 16-199
// are left as they are.
void BlankCard(Card& card);

// Opens the framed window, draws the separator and all parts of the card.
void OpenCardWindow(const Card& card);
void CloseCardWindow();

// Draws the listed parts, in the order given.  While FormInUse the content
// is the template's mask in the card window colours with the field values
// (black on light grey) at their places; a template without fields shows
// the card's lines 1-15 on light grey instead.
void ShowCardParts(const Card& card, std::initializer_list<int> parts);

// Lets the user edit the listed parts in turn: the title (68 free
// characters), the mark (one character), the content (the text editor, or
// while FormInUse the template's fields one after the other under
// " Formulareditor ": Up goes to the previous field, Enter and Down to the
// next, Down on the last ends the content, Esc ends it at once).
// After a part, Esc (FieldExitCode 1) ends the list and Up (2) goes back to
// the previous part; FieldExitCode is 1 at the end when Esc left a title or
// mark field.  Content lines 1-15 come back padded to 68; the caller stores
// the card, unless false comes back: the user threw the text editor's
// changes away (Ctrl-K Q), and the content is as it came in.
bool EditCardParts(Card& card, std::initializer_list<int> parts);

}  // namespace forms
