// Marking cards by hand, stepping through the marked cards, removing all
// marks, deleting the marked cards, and the card walk other commands use to
// go through all cards or the marked ones.  Marks live in the mark index
// (.TAG); marking by search word is in search.h.
#pragma once

#include <string>
#include <string_view>

#include "cards/card.h"

namespace browse {

struct MarkingState {
  Card kept;  // the current card as it was before the command
  std::string key;
  std::string found;
};
extern MarkingState g_marking;

// "+" and "-": the current card marked or unmarked, its indicator redrawn.
void MarkCurrent();
void UnmarkCurrent();
// Asks first; every marked card is unmarked.
void UnmarkAll();
// The next or previous marked card in title order from the current card, or
// the error tone and the current card stays.
void ShowNextMarked();
void ShowPreviousMarked();
// Asks first; deletes every marked card (the last one deleted can be
// restored).
void DeleteMarked();
// True when a card is marked, else the message "Es sind keine Karten
// markiert!".
bool NeedMarks();

// The marked title after (forward) or before `from` in title order whose
// card exists; false when there is none.
bool FindMarkedTitle(std::string_view from, bool forward, std::string& title);

// A walk through the cards in title order for other commands: all cards or
// the marked ones.  NextCardInWalk reads the next card into CurrentCard;
// StoreOk tells whether one was delivered.
void StartCardWalk(bool markedOnly);
void NextCardInWalk(bool markedOnly);

}  // namespace browse
