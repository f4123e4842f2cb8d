// The card file set opened with a damaged .TAG (mark index) and .INF beside
// the sound store of the seed set: marks counted, cards read with their
// marks, marks changed, the set closed (which writes the .INF).
//
// Input: one mode byte, the 16-bit length (little-endian) of the .INF image,
// the image, then the .TAG image.  Mode bit 0 set: the .INF is written (else
// there is none); bit 1: the .TAG is written (else there is none); bit 2:
// marks are changed; bit 3: the set is brought up to date on disk before
// it is closed.
#include <cstdint>
#include <string>

#include "cards/card.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "fuzz_support.h"
#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"
#include "seed_card_set.h"

namespace {
std::string g_sound[3];
const char* const kStoreFiles[3] = {"B.DAT", "B.ZKX", "B.CRP"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  fuzz::WriteSeedCardSet("B");
  for (int i = 0; i < 3; ++i) g_sound[i] = platform::ReadFileBytes(kStoreFiles[i]);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t mode = data[0];
  std::size_t infLength = data[1] | (data[2] << 8);
  data += 3;
  size -= 3;
  if (infLength > size) infLength = size;
  fuzz::ClearScratch();
  for (int i = 0; i < 3; ++i)
    fuzz::WriteFile(kStoreFiles[i], reinterpret_cast<const std::uint8_t*>(g_sound[i].data()), g_sound[i].size());
  if (mode & 1) fuzz::WriteFile("B.INF", data, infLength);
  if (mode & 2) fuzz::WriteFile("B.TAG", data + infLength, size - infLength);
  const std::size_t tagSize = size - infLength;

  static Card card;
  static std::string found;
  bool closed = false;
  fuzz::Run([&] {
    ResetCardState();
    if (OpenCardSetFiles("B") != CardSetOpenResult::Opened) return;
    // No more marks than the mark index can hold (or than were added).
    const long limit = static_cast<long>((tagSize / (PageItems * (TitleKeyLength + 9) + 5) + 1) * PageItems) + 8;
    CountCards();
    CountMarks();
    if (MarkedCount > limit) __builtin_trap();
    card.Clear();
    for (ReadNextCard(g_cards.Store, card, found); StoreOk; ReadNextCard(g_cards.Store, card, found))
      if (card.Mark != "*" && card.Mark != " ") __builtin_trap();
    if (mode & 4) {
      static const char* const titles[] = {"Alpha", "Beta", "Lang", "Weg", "zzz"};
      for (const char* t : titles) MarkTitle(t);
      for (const char* t : titles) IsTitleMarked(t);
      UnmarkTitle("Beta");
      UnmarkTitle("nie");
      CountMarks();
      if (MarkedCount > limit) __builtin_trap();
    }
    if (mode & 8) CommitCardFileSet(false);
    CloseCardSetFiles();
    closed = true;
  });
  // A closed set leaves a whole .INF record.
  if (closed && platform::FileSizeOf("B.INF") != CardFileInfoSize) __builtin_trap();
  return 0;
}
