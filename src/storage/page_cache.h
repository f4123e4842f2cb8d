// The one page cache of 10 index pages shared by all open key indexes:
// least recently used replacement, write-back.
#pragma once

#include <cstdint>

#include "storage/key_index.h"

inline namespace ZM_STORAGE_ABI {

struct CacheSlot {
  unsigned char Page[PageSize];  // in-memory layout, see index_page.h
  KeyIndex* Owner;               // nullptr: empty
  std::int32_t PageNumber;
  std::uint8_t Dirty;
};

struct PageCache {
  CacheSlot Slots[CacheSlots];         // slot k is Slots[k - 1]
  std::uint8_t SlotOrder[CacheSlots];  // slot numbers, least recently used first
};

// Empties every slot (nothing written) and puts SlotOrder back to 1..10.
void ClearPageCache(PageCache& cache);

// Page n of ix, read on a miss.  n must be a page of the file (1 ..
// RecordCount - 1), and a page read must look like an index page; otherwise
// the stop with ErrDamagedIndex.
CacheSlot& FetchPage(KeyIndex& ix, std::int32_t n);
// A slot for a new page of ix; n receives its number.  The content is left as
// it was: the caller fills it and marks it dirty.
CacheSlot& AllocatePage(KeyIndex& ix, std::int32_t& n);
inline void MarkPageDirty(CacheSlot& slot) {
  slot.Dirty = 1;
  ++g_store.Changes;
}
// Puts the page on its file's free chain and empties the slot.
void ReleasePage(CacheSlot& slot);
// Writes back and empties every slot of ix; the header's RootPage := Root.
void DropIndexPages(KeyIndex& ix);
// Writes every dirty page of ix and keeps it cached, clean; the header's
// RootPage := Root.  Afterwards the pages on disk are those in memory.
void WriteIndexPages(KeyIndex& ix);
// Empties every slot of ix without writing (a variable used afresh).
void ForgetIndexPages(KeyIndex& ix);

}  // namespace ZM_STORAGE_ABI
