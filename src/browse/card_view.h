// The card on screen and stepping through the card file in title order.
#pragma once

#include <functional>

namespace browse {

struct CardViewState {
  // Replaces the first-card entry of AskFirstCard (the new-card command in
  // its first-card mode) when installed.
  std::function<void()> EnterFirstCard;
};
extern CardViewState g_cardView;

// Title, content and mark of the current card drawn again (an open
// pull-down is taken away meanwhile).
void RedrawCard();
// Only the mark indicator.
void RedrawMark();

// PgDn / PgUp: the next or previous card, or the error tone at the ends.
void ShowNextCard();
void ShowPreviousCard();
// The first or last card becomes current; the caller redraws.
void ShowFirstCard();
void ShowLastCard();

// The card file holds no card: tells the user and lets them enter one.
// On the message and in the first card's title field, Alt+X ends the
// program instead (ExitRequested) and Esc asks "Programm beenden?" first;
// the caller then finds no card.
void AskFirstCard();
// "Programm beenden?" with Ja/Nein: true, with ExitRequested set, on "Ja",
// and without the question while the program is ended from outside.
bool ProgramEndConfirmed();

}  // namespace browse
