// A small sound card file set: the start of the card harness's inputs and
// the indexes it puts beside a damaged .DAT.
#pragma once

#include <string>
#include <string_view>

#include "cards/card.h"
#include "cards/card_store.h"

namespace fuzz {

// Writes base.DAT, base.ZKX and base.CRP with a few cards, one of them long
// enough for several chunks.
inline void WriteSeedCardSet(std::string_view base) {
  static CardStore store;
  const std::string b(base);
  CreateCardStore(store, b + ".DAT", b + ".ZKX");
  static Card card;
  static const char* const titles[] = {"Alpha", "Beta", "Gamma", "Lang", "Zeta"};
  for (const char* t : titles) {
    card.Clear();
    card.Title = t;
    card.Mark = "*";
    const int lines = std::string_view(t) == "Lang" ? 60 : 3;
    for (int i = 1; i <= lines; ++i) card.Lines[i] = std::string(t) + " Zeile " + std::to_string(i);
    WriteCard(store, card, card.Title, false);
  }
  CloseCardStore(store);
}

}  // namespace fuzz
