// The second level of the buffer pool: clean index pages kept packed to the
// keys they hold (a page of short keys takes a fraction of its slot), so
// that several times as many pages stay in memory as the slots could hold.
//
// A page comes here when its slot is taken for another page (written back
// first when it was dirty) and leaves again when it is fetched: a page is in
// a slot or here, never in both, and what is here is what the file holds.
// The pages are kept in a ring in the order they came, and the oldest go
// when room is needed; since a page fetched leaves the ring and comes back at
// its newest end when its slot is taken, slots and ring together keep the
// pages in least-recently-used order.
//
// Pages are found by (owner id, page number) through a hash in constant
// time.  An owner id names one index for as long as its pages in memory are
// valid (key_index.h, CacheId); giving the index a new id drops all it has
// here at once, the old entries die as the ring passes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/engine.h"

inline namespace ZM_STORAGE_ABI {

class PackedPageCache {
 public:
  PackedPageCache() = default;
  PackedPageCache(const PackedPageCache&) = delete;
  PackedPageCache& operator=(const PackedPageCache&) = delete;
  ~PackedPageCache();

  // Room for about this many bytes of packed pages (0: none, the level is
  // off); false when memory is short.  Everything held is dropped.
  bool Allocate(std::size_t bytes);
  void Clear();
  bool On() const { return size_ != 0; }

  // Keeps page `page` of owner `id`, given with its items laid out for
  // keyLength (the file's packed layout; MaxKeyLength: in-memory layout).
  // A copy held before is replaced.
  void Put(std::uint32_t id, std::int32_t page, const unsigned char* image, int keyLength);
  // Takes the page out into `spread` (in-memory layout, slots after the
  // item count zeroed); false when it is not here.
  bool Take(std::uint32_t id, std::int32_t page, unsigned char* spread);
  // Forgets the page if it is here.
  void Drop(std::uint32_t id, std::int32_t page);

  // Pages held, for the tests.
  std::size_t PageCount() const { return pages_; }

 private:
  struct Entry;
  Entry* At(std::uint32_t offset) const;
  std::uint32_t* BucketOf(std::uint32_t id, std::int32_t page);
  // The entry of the page, unlinked from its chain and dead; nullptr if none.
  Entry* Unlink(std::uint32_t id, std::int32_t page);
  void EvictOldest();

  unsigned char* ring_ = nullptr;
  std::size_t size_ = 0;   // bytes, a multiple of 8
  std::size_t head_ = 0;   // where the next entry goes
  std::size_t tail_ = 0;   // the oldest entry
  std::size_t used_ = 0;   // bytes from tail to head (entries and padding)
  std::size_t pages_ = 0;  // live entries
  std::vector<std::uint32_t> buckets_;  // entry offset / 8 + 1; 0: none
};

}  // namespace ZM_STORAGE_ABI
