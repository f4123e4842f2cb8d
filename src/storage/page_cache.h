// The one buffer pool of index pages shared by all open key indexes:
// least recently used replacement, write-back.
//
// Size: the number of slots is a setting (PageCacheSlots).  The default is
// sized by a memory budget (DefaultPageCacheBudget bytes of slots, a few
// thousand pages); the 10 slots of the old DOS program are a limit of that
// machine, not of the files, and stay available for tests.  The page bytes
// are taken from the system untouched, so a small card file uses only the
// slots it fills.
//
// Invariants:
// - A slot is empty (Owner nullptr) or holds page PageNumber of the index
//   Owner in the in-memory layout of index_page.h.  At most one slot holds a
//   given (owner, page); it is found through a hash on owner and page number
//   in constant time.
// - All slots are on one list in order of use, least recently used first:
//   a miss takes the first slot (an empty one, or the one used longest ago),
//   a hit moves the slot to the end.
// - A page is read only on a miss.  A page changed in memory is Dirty and on
//   its owner's dirty list; it is written to its owner's file only when its
//   slot is taken for another page, when its owner's pages are written
//   (WriteIndexPages, at every commit of the card file set) or dropped
//   (flush, close).  So a commit costs the pages changed, not the pool.
// - Every slot of an owner is also on that owner's list, so dropping or
//   forgetting an index costs its own pages only.
// - Behind the slots stands a second level (packed_page_cache.h): a page
//   whose slot is taken goes there packed, clean, and a miss looks there
//   before it reads.  Together they keep least-recently-used order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/key_index.h"
#include "storage/packed_page_cache.h"

inline namespace ZM_STORAGE_ABI {

// The default budget: half for slots, half for the packed level, which holds
// three to four times as many pages in the same bytes when keys are short.
inline constexpr std::size_t DefaultPageCacheBudget = std::size_t{24} << 20;
inline constexpr std::size_t DefaultSlotBudget = DefaultPageCacheBudget / 2;
inline constexpr std::size_t DefaultPackedBudget = DefaultPageCacheBudget - DefaultSlotBudget;
inline constexpr int MinPageCacheSlots = 10;

struct CacheSlot {
  unsigned char* Page;  // PageSize bytes, in-memory layout (index_page.h)
  KeyIndex* Owner;      // nullptr: empty
  std::int32_t PageNumber;
  std::uint8_t Dirty;
  // Links, as slot indexes (0-based; -1 none).
  std::int32_t HashNext;
  std::int32_t UsePrev, UseNext;      // order of use
  std::int32_t OwnerPrev, OwnerNext;  // the owner's slots
  std::int32_t DirtyPrev, DirtyNext;  // the owner's dirty slots
};

// The slot lists of one index that has pages in the pool.
struct PageOwner {
  KeyIndex* Index = nullptr;
  std::int32_t First = -1;
  std::int32_t FirstDirty = -1;
};

struct PageCache {
  std::vector<CacheSlot> Slots;  // slot k is Slots[k - 1]
  unsigned char* Pages = nullptr;  // Slots.size() x PageSize bytes
  std::vector<std::int32_t> Buckets;  // heads of the hash chains
  std::int32_t LeastRecent = -1, MostRecent = -1;
  std::vector<PageOwner> Owners;  // few: the indexes open at once
  PackedPageCache Packed;         // the second level
  PageCache() = default;
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;
  ~PageCache();
};

// The slot count for a memory budget in bytes (at least MinPageCacheSlots).
int PageCacheSlotsFor(std::size_t budgetBytes);
// Makes the pool hold this many slots from the next StartStorageEngine or
// ResetStorageEngine on (at least MinPageCacheSlots; 0: the default size).
void SetPageCacheSlots(int slots);
int PageCacheSlots();
// The bytes of the packed level from the next start on; kDefaultPacked: the
// default, which is DefaultPackedBudget with the default slots and none
// when the slots are set (a pool of 10 slots stays one of 10 pages).
inline constexpr std::size_t kDefaultPacked = ~std::size_t{0};
void SetPackedPageBytes(std::size_t bytes);
std::size_t PackedPageBytes();

// Allocates the slots and the packed level (false when memory is short);
// every slot empty.
bool AllocatePageCache(PageCache& cache, int slots, std::size_t packedBytes);
// Empties every slot and the packed level (nothing written); the order of
// use is slot 1, 2, ...
void ClearPageCache(PageCache& cache);
// Slot numbers (1-based) in order of use, least recently used first.
std::vector<int> PageCacheOrder();
// The 1-based number of a slot.
int SlotNumber(const CacheSlot& slot);

// Page n of ix, read on a miss.  n must be a page of the file (1 ..
// RecordCount - 1), and a page read must look like an index page; otherwise
// the stop with ErrDamagedIndex.
CacheSlot& FetchPage(KeyIndex& ix, std::int32_t n);
// A slot for a new page of ix; n receives its number.  The content is left as
// it was: the caller fills it and marks it dirty.
CacheSlot& AllocatePage(KeyIndex& ix, std::int32_t& n);
void MarkPageDirty(CacheSlot& slot);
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
