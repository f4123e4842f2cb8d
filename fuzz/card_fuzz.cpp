// A card file set with a damaged .DAT, and with sound or damaged .ZKX and
// .CRP, read card by card, looked up and changed.
//
// Input: one mode byte, two 16-bit lengths (little-endian) of the .ZKX and
// .CRP images, the two images, then the .DAT image.  Mode bit 0 set: the
// images are used as they stand; clear: the sound indexes of the seed set
// written at start-up are used and only the .DAT is damaged.
#include <cstdint>
#include <string>
#include <vector>

#include "cards/card.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "fuzz_support.h"
#include "platform/testing/scratch_directory.h"
#include "seed_card_set.h"

namespace {
std::string g_soundZkx, g_soundCrp;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  fuzz::WriteSeedCardSet("B");
  g_soundZkx = platform::ReadFileBytes("B.ZKX");
  g_soundCrp = platform::ReadFileBytes("B.CRP");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t mode = data[0];
  std::size_t zkxLength = data[1] | (data[2] << 8);
  std::size_t crpLength = data[3] | (data[4] << 8);
  data += 5;
  size -= 5;
  if (zkxLength > size) zkxLength = size;
  if (crpLength > size - zkxLength) crpLength = size - zkxLength;
  std::size_t crpSize = crpLength;
  fuzz::ClearScratch();
  if (mode & 1) {
    fuzz::WriteFile("B.ZKX", data, zkxLength);
    fuzz::WriteFile("B.CRP", data + zkxLength, crpLength);
  } else {
    fuzz::WriteFile("B.ZKX", reinterpret_cast<const std::uint8_t*>(g_soundZkx.data()), g_soundZkx.size());
    fuzz::WriteFile("B.CRP", reinterpret_cast<const std::uint8_t*>(g_soundCrp.data()), g_soundCrp.size());
    crpSize = g_soundCrp.size();
  }
  fuzz::WriteFile("B.DAT", data + zkxLength + crpLength, size - zkxLength - crpLength);

  static Card card;
  static std::string found;
  fuzz::Run([&] {
    ResetCardState();
    CardStore& store = g_cards.Store;
    OpenCardStore(store, "B.DAT", "B.ZKX");
    if (!StoreOk) return;
    // No more cards than the title index can hold.
    const long limit = static_cast<long>((crpSize / (PageItems * (TitleKeyLength + 9) + 5) + 1) * PageItems);
    long n = 0;
    card.Clear();
    for (ReadNextCard(store, card, found); StoreOk; ReadNextCard(store, card, found))
      if (++n > limit) __builtin_trap();
    if (mode & 2) {
      RewindCardStore(store);
      card.Clear();
      n = 0;
      for (ReadPrevCard(store, card, found); StoreOk; ReadPrevCard(store, card, found))
        if (++n > limit) __builtin_trap();
    }
    static const char* const titles[] = {"", "Alpha", "Beta", "Lang", "Zeta", "zzz"};
    for (const char* t : titles) {
      card.Title = t;
      ReadCard(store, card, found, (mode & 4) != 0);
    }
    if (mode & 8) {
      for (const char* t : titles) DeleteCard(store, t, true);
      card.Clear();
      card.Title = "Neu";
      card.Lines[1] = "eine Zeile";
      WriteCard(store, card, card.Title, true);
    }
    CloseCardStore(store);
  });
  return 0;
}
