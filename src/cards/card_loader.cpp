/*
 * Fills a new store by appending chunk records at once while the index keys are only collected.
 * Add looks each title up in a hash table and confirms a matching hash against the data file.
 * Finish then builds both indexes, so it has to follow the last Add: until then the new records
 * cannot be found by key.
 */
#include "cards/card_loader.h"

#include <functional>

#include "cards/card_state.h"
#include "storage/index_builder.h"

namespace {

constexpr std::size_t kChunkKeysBudget = std::size_t{16} << 20;
constexpr std::size_t kTitleKeysBudget = std::size_t{8} << 20;
constexpr std::size_t kFirstTableSize = 1 << 12;  // slots, a power of two
constexpr std::int32_t kWriteBackEvery = 1 << 15;  // records, about 10 MB

std::uint32_t StandardHash(std::string_view title) {
  const std::size_t h = std::hash<std::string_view>{}(title);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

CardLoader::CardLoader(CardStore& store, TitleHash hash)
    : store_(store),
      hash_(hash != nullptr ? hash : StandardHash),
      chunkKeys_(store.Data.Name, kChunkKeysBudget),
      titleKeys_(store.Data.Name, kTitleKeysBudget),
      titles_(kFirstTableSize, 0) {}

bool CardLoader::Add(const Card& card, std::string_view title) {
  // Cut before the lookup, so titles that differ only after character 68 count as the same.
  title_.assign(title.substr(0, std::min<std::size_t>(title.size(), TitleKeyLength)));
  const std::int32_t first = NextRecordNumber(store_.Data);
  if (SeenBefore(title_, first)) {
    StoreOk = false;
    return false;
  }
  // Takes LastRecordNumber before the loop below changes it. The order matters, because the
  // entries must equal those WriteCard makes.
  titleKeys_.Add(title_, g_cards.LastRecordNumber);
  PackCard(card, title_, g_cards.Chunks);
  for (std::size_t c = 0; c < g_cards.PackedChunks; ++c) {
    const ChunkRecord& chunk = g_cards.Chunks[c];
    std::int32_t taken = 0;
    AddRecord(store_.Data, taken, &chunk);
    chunkKeys_.Add(chunk.KeyText(), taken);
    g_cards.LastRecordNumber = taken;
    if (taken % kWriteBackEvery == 0) StartRecordWriteBack(store_.Data);
  }
  StoreOk = true;
  return true;
}

bool CardLoader::SeenBefore(const std::string& title, std::int32_t firstRecord) {
  const std::uint32_t h = hash_(title);
  const std::size_t mask = titles_.size() - 1;
  std::size_t at = h & mask;
  // Zero can mark a free slot because the header is record 0, so a noted chunk has a higher
  // number.
  for (; titles_[at] != 0; at = (at + 1) & mask)
    if (titles_[at] >> 32 == h && SameTitle(static_cast<std::int32_t>(titles_[at] & 0xffffffffu), title)) return true;
  titles_[at] = std::uint64_t{h} << 32 | static_cast<std::uint32_t>(firstRecord);
  // Kept at most half full, so every probe meets a free slot: 4096 slots double at the 2049th
  // title.
  if (++used_ * 2 > titles_.size()) Grow();
  return false;
}

// Whether the record is chunk 1 of the card titled title.
bool CardLoader::SameTitle(std::int32_t record, const std::string& title) {
  ChunkRecord chunk;
  ReadRecord(store_.Data, record, &chunk);
  key_.assign(title);
  AppendChunkNumber(key_, 1);
  return chunk.KeyText() == key_;
}

void CardLoader::Grow() {
  std::vector<std::uint64_t> old(titles_.size() * 2, 0);
  // After the swap, titles_ is the empty larger table and old holds the entries to place again.
  old.swap(titles_);
  const std::size_t mask = titles_.size() - 1;
  for (std::uint64_t entry : old) {
    if (entry == 0) continue;
    // The stored hash gives the new slot, so no title is read back from the file.
    std::size_t at = (entry >> 32) & mask;
    while (titles_[at] != 0) at = (at + 1) & mask;
    titles_[at] = entry;
  }
}

void CardLoader::Finish() {
  BuildKeyIndex(store_.ChunkIndex, chunkKeys_);
  BuildKeyIndex(store_.TitleIndex, titleKeys_);
}
