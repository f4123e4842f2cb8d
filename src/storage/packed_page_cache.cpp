#include "storage/packed_page_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "storage/index_page.h"

inline namespace ZM_STORAGE_ABI {

// An entry in the ring: this header, then the page packed (item count, left
// child, the items with their keys' bytes only).  Padding at the ring's end
// is an entry that is not live, of 8 bytes at least.
struct PackedPageCache::Entry {
  std::uint32_t sizeLive;  // bytes of the entry (a multiple of 8) | 1 while live
  std::uint32_t next;      // the next entry of the hash chain (offset / 8 + 1)
  std::uint32_t id;
  std::int32_t page;
};

namespace {

constexpr std::size_t kHeader = sizeof(std::uint32_t) * 4;
constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

std::size_t Align8(std::size_t n) { return (n + 7) & ~std::size_t{7}; }

// Item k of a page whose items are `stride` bytes apart, and its key length.
const unsigned char* ItemAt(const unsigned char* image, std::size_t stride, int k) {
  return image + 5 + static_cast<std::size_t>(k - 1) * stride;
}
std::size_t KeyBytes(const unsigned char* item, std::size_t stride) {
  return std::min<std::size_t>(item[8], stride - ItemHeaderSize);
}

}  // namespace

PackedPageCache::~PackedPageCache() { std::free(ring_); }

bool PackedPageCache::Allocate(std::size_t bytes) {
  bytes = std::min(bytes, kMaxBytes) & ~std::size_t{7};
  if (bytes != size_) {
    std::free(ring_);
    ring_ = nullptr;
    size_ = 0;
    buckets_.clear();
    if (bytes >= 2 * (kHeader + PageSize)) {
      // calloc: taken from the system untouched, so only what is filled
      // takes memory.
      ring_ = static_cast<unsigned char*>(std::calloc(bytes, 1));
      if (ring_ == nullptr) return false;
      size_ = bytes;
      std::size_t buckets = 1;
      while (buckets < bytes / 256) buckets <<= 1;
      buckets_.assign(buckets, 0);
    }
  }
  Clear();
  return true;
}

void PackedPageCache::Clear() {
  head_ = tail_ = used_ = pages_ = 0;
  std::fill(buckets_.begin(), buckets_.end(), 0u);
}

PackedPageCache::Entry* PackedPageCache::At(std::uint32_t offset) const {
  return reinterpret_cast<Entry*>(ring_ + offset);
}

std::uint32_t* PackedPageCache::BucketOf(std::uint32_t id, std::int32_t page) {
  std::uint64_t h = (static_cast<std::uint64_t>(id) << 32) ^ static_cast<std::uint32_t>(page);
  h *= 0x9E3779B97F4A7C15ull;
  h ^= h >> 31;
  return &buckets_[static_cast<std::size_t>(h) & (buckets_.size() - 1)];
}

PackedPageCache::Entry* PackedPageCache::Unlink(std::uint32_t id, std::int32_t page) {
  if (!On()) return nullptr;
  for (std::uint32_t* link = BucketOf(id, page); *link != 0;) {
    Entry* e = At((*link - 1) * 8);
    if (e->id == id && e->page == page) {
      *link = e->next;
      e->sizeLive &= ~1u;
      --pages_;
      return e;
    }
    link = &e->next;
  }
  return nullptr;
}

void PackedPageCache::EvictOldest() {
  Entry* e = At(static_cast<std::uint32_t>(tail_));
  if ((e->sizeLive & 1u) != 0) Unlink(e->id, e->page);
  const std::size_t size = e->sizeLive & ~std::uint32_t{7};
  used_ -= size;
  tail_ += size;
  if (tail_ == size_) tail_ = 0;
}

void PackedPageCache::Put(std::uint32_t id, std::int32_t page, const unsigned char* image, int keyLength) {
  if (!On()) return;
  Unlink(id, page);
  const std::size_t stride = static_cast<std::size_t>(std::min(keyLength, MaxKeyLength)) + ItemHeaderSize;
  const int count = std::min(ItemCount(image), PageItems);
  std::size_t packed = 5;
  for (int k = 1; k <= count; ++k) packed += ItemHeaderSize + KeyBytes(ItemAt(image, stride, k), stride);
  const std::size_t need = Align8(kHeader + packed);
  // Room at the head: the oldest entries go; at the ring's end the rest is
  // padded and the entry starts over at the front.
  for (;;) {
    if (used_ == 0) head_ = tail_ = 0;
    const bool wrapped = used_ > 0 && head_ <= tail_;  // in use: tail .. end, front .. head
    if (!wrapped) {
      if (size_ - head_ >= need) break;
      if (size_ > head_) {
        At(static_cast<std::uint32_t>(head_))->sizeLive = static_cast<std::uint32_t>(size_ - head_);
        used_ += size_ - head_;
      }
      head_ = 0;
    } else {
      if (tail_ - head_ >= need) break;
      EvictOldest();
    }
  }
  Entry* e = At(static_cast<std::uint32_t>(head_));
  std::uint32_t* bucket = BucketOf(id, page);
  e->sizeLive = static_cast<std::uint32_t>(need) | 1u;
  e->next = *bucket;
  e->id = id;
  e->page = page;
  unsigned char* out = ring_ + head_ + kHeader;
  std::memcpy(out, image, 5);
  out += 5;
  for (int k = 1; k <= count; ++k) {
    const unsigned char* item = ItemAt(image, stride, k);
    const std::size_t n = ItemHeaderSize + KeyBytes(item, stride);
    std::memcpy(out, item, n);
    out[8] = static_cast<unsigned char>(n - ItemHeaderSize);
    out += n;
  }
  *bucket = static_cast<std::uint32_t>(head_ / 8 + 1);
  head_ += need;
  used_ += need;
  if (head_ == size_) head_ = 0;
  ++pages_;
}

bool PackedPageCache::Take(std::uint32_t id, std::int32_t page, unsigned char* spread) {
  const Entry* e = Unlink(id, page);
  if (e == nullptr) return false;
  const unsigned char* in = reinterpret_cast<const unsigned char*>(e) + kHeader;
  std::memset(spread, 0, PageSize);
  std::memcpy(spread, in, 5);
  in += 5;
  const int count = std::min(ItemCount(spread), PageItems);
  for (int k = 1; k <= count; ++k) {
    const std::size_t n = ItemHeaderSize + in[8];
    std::memcpy(Item(spread, k), in, n);
    in += n;
  }
  return true;
}

void PackedPageCache::Drop(std::uint32_t id, std::int32_t page) { Unlink(id, page); }

}  // namespace ZM_STORAGE_ABI
