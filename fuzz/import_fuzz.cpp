// kartimp on a damaged interchange file B.$$$; the card file it writes is
// then read back card by card.
#include <cstdint>
#include <string>

#include "cards/card.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "fuzz_support.h"
#include "tools/import/card_import.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearScratch();
  fuzz::WriteFile("B.$$$", data, size);
  static Card card;
  static std::string found;
  std::int32_t count = -2;
  fuzz::Run([&] { count = ImportInterchangeFile("B", false); });
  if (count < 0) return 0;
  // Every line of the file is read at most once: no more cards than lines.
  fuzz::Run([&] {
    ResetCardState();
    CardStore& store = g_cards.Store;
    OpenCardStore(store, "B.DAT", "B.ZKX");
    if (!StoreOk) __builtin_trap();  // kartimp's own result must open
    std::int32_t n = 0;
    card.Clear();
    for (ReadNextCard(store, card, found); StoreOk; ReadNextCard(store, card, found))
      if (++n > count) __builtin_trap();
    CloseCardStore(store);
  });
  return 0;
}
