// kartrest's record test and rebuild on a damaged B.DAT.  A rebuild that
// reports success must leave a set that passes the set check; its cards are
// then read one by one.
#include <cstdint>
#include <string>

#include "cards/card.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "fuzz_support.h"
#include "restore/set_check.h"
#include "restore/set_rebuild.h"
#include "tools/restore/card_restore.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = 0; at + ChunkRecordLength <= size; at += ChunkRecordLength)
    restore::LooksLikeChunkRecord(data + at);
  fuzz::ClearScratch();
  fuzz::WriteFile("B.DAT", data, size);
  int status = -1;
  fuzz::Run([&] { status = RestoreCardFile("B"); });
  if (status != 0) return 0;
  if (!restore::CheckCardSet("B").sound) __builtin_trap();
  static Card card;
  static std::string found;
  fuzz::Run([&] {
    ResetCardState();
    CardStore& store = g_cards.Store;
    OpenCardStore(store, "B.DAT", "B.ZKX");
    if (!StoreOk) __builtin_trap();  // the rebuilt set must open
    const long limit = static_cast<long>(size / ChunkRecordLength + 1);
    long n = 0;
    card.Clear();
    for (ReadNextCard(store, card, found); StoreOk; ReadNextCard(store, card, found))
      if (++n > limit) __builtin_trap();
    CloseCardStore(store);
  });
  return 0;
}
