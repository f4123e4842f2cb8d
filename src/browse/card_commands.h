// The commands of the "Karte" menu and their hot keys: edit, create, delete,
// restore, duplicate and retitle the current card.  Each leaves the card
// window showing the card that is current afterwards.
#pragma once

#include <string>

#include "cards/card.h"

namespace browse {

// Copies the commands keep while they run; reused from one command to the
// next so a command does not allocate its cards.
struct CardCommandState {
  Card kept;     // the current card as it was before the command
  Card scratch;  // the card a look-up or a step reads into
  std::string found;
  std::string typed;  // a title as the user typed it
  int editing = 0;    // commands running that edit a card and then store it
};
extern CardCommandState g_cardCommands;

// True while a command edits a card that it will store afterwards: ending
// the program from outside then waits until that card is stored.
bool EditingCard();

// F2, Ctrl+Enter: edit the content and store the card again (also after Esc).
void EditCard();
// Ins, F4 (false); the first card of an empty card file (true), which does
// not return before a card with a non-empty title is stored (a disk-space
// warning is shown but does not stop it).
void NewCard(bool firstCardMode);
// Deletes the current card without a question; the next card (or the first,
// or the first-card question) becomes current.
void DeleteCurrentCard();
// Del, F8: asks "Aktuelle Karteikarte löschen ?" and deletes on "Ja".
void AskDeleteCurrentCard();
// Adds the card deleted last back to the card file.
void RestoreCard();
// Adds a copy of the current card under a new title.
void DuplicateCard();
// Stores the current card under a new title; its mark goes with it.
void RetitleCard();

// A title as typed: cut to 68 characters and without trailing blanks.
void CutTitle(std::string& title);

}  // namespace browse
