/*
 * Empties a card's texts in place, so it can be reused.
 */
#include "cards/card.h"

void Card::Clear() {
  Title.clear();
  ClearLines();
  Mark.clear();
}

void Card::ClearLines() {
  for (auto& line : Lines) line.clear();
}
