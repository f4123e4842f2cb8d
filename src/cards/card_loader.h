// Filling a card store just created with many cards in one go (the import).
//
// The chunk records are appended as WriteCard appends them, and the chunk
// and title indexes are built whole at the end from the sorted keys, their
// pages full: the store then holds the same records and index entries as
// one written card by card with WriteCard, in a fraction of the time.  A
// title met before is dropped, as WriteCard drops it.
//
// Memory stays bounded: the keys are sorted through KeySorter, and titles
// are told apart by a table of hashes and record numbers; a hash met again
// is settled by reading the earlier card's first record back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.h"
#include "cards/card_store.h"
#include "storage/key_sorter.h"

class CardLoader {
 public:
  using TitleHash = std::uint32_t (*)(std::string_view title);

  // store: created just now, nothing written to it yet.  hash: for tests.
  explicit CardLoader(CardStore& store, TitleHash hash = nullptr);

  // Stores the card under title (cut to 68 characters); false, and nothing
  // stored, when that title came before.
  bool Add(const Card& card, std::string_view title);
  // Builds both indexes; the store stays open.
  void Finish();

 private:
  // Whether the title came before; when not, it is noted with the record of
  // its first chunk.
  bool SeenBefore(const std::string& title, std::int32_t firstRecord);
  bool SameTitle(std::int32_t record, const std::string& title);
  void Grow();

  CardStore& store_;
  TitleHash hash_;
  KeySorter chunkKeys_;
  KeySorter titleKeys_;
  std::vector<std::uint64_t> titles_;  // hash << 32 | record of chunk 1; 0 empty
  std::size_t used_ = 0;
  std::string title_, key_;
};
