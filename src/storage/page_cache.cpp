#include "storage/page_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "storage/index_page.h"

inline namespace ZM_STORAGE_ABI {
namespace {

constexpr std::int32_t kNone = -1;
constexpr std::size_t WriteRunPages = 64;  // pages in one write at most

int g_slotSetting = 0;  // 0: sized by the default budget
std::size_t g_packedSetting = kDefaultPacked;
std::uint32_t g_lastCacheId = 0;

PageCache& Cache() { return *g_store.Cache; }
std::int32_t IndexOf(const CacheSlot& slot) { return static_cast<std::int32_t>(&slot - Cache().Slots.data()); }
CacheSlot& At(std::int32_t i) { return Cache().Slots[static_cast<std::size_t>(i)]; }

std::size_t Bucket(const KeyIndex* owner, std::int32_t page) {
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(owner));
  h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(page)) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::size_t>(h) & (Cache().Buckets.size() - 1);
}

// A new name for ix's pages: whatever the packed level holds of it is gone.
void RenewCacheId(KeyIndex& ix) {
  if (++g_lastCacheId == 0) {  // after four thousand million: start afresh
    if (g_store.Cache != nullptr) g_store.Cache->Packed.Clear();
    g_lastCacheId = 1;
  }
  ix.CacheId = g_lastCacheId;
}

// ---- order of use ----

void Unlink(std::int32_t i) {
  PageCache& c = Cache();
  CacheSlot& s = At(i);
  if (s.UsePrev != kNone) At(s.UsePrev).UseNext = s.UseNext; else c.LeastRecent = s.UseNext;
  if (s.UseNext != kNone) At(s.UseNext).UsePrev = s.UsePrev; else c.MostRecent = s.UsePrev;
  s.UsePrev = s.UseNext = kNone;
}

void AppendMostRecent(std::int32_t i) {
  PageCache& c = Cache();
  CacheSlot& s = At(i);
  s.UsePrev = c.MostRecent;
  s.UseNext = kNone;
  if (c.MostRecent != kNone) At(c.MostRecent).UseNext = i; else c.LeastRecent = i;
  c.MostRecent = i;
}

void PutLeastRecent(std::int32_t i) {
  PageCache& c = Cache();
  CacheSlot& s = At(i);
  s.UseNext = c.LeastRecent;
  s.UsePrev = kNone;
  if (c.LeastRecent != kNone) At(c.LeastRecent).UsePrev = i; else c.MostRecent = i;
  c.LeastRecent = i;
}

void Touch(std::int32_t i) {
  if (Cache().MostRecent == i) return;
  Unlink(i);
  AppendMostRecent(i);
}

// ---- owners ----

PageOwner* FindOwner(const KeyIndex* ix) {
  for (PageOwner& o : Cache().Owners)
    if (o.Index == ix) return &o;
  return nullptr;
}

PageOwner& OwnerOf(KeyIndex* ix) {
  if (PageOwner* o = FindOwner(ix)) return *o;
  for (PageOwner& o : Cache().Owners) {
    if (o.Index == nullptr) {
      o.Index = ix;
      return o;
    }
  }
  Cache().Owners.push_back(PageOwner{ix, kNone, kNone});
  return Cache().Owners.back();
}

void DropOwnerIfEmpty(PageOwner& o) {
  if (o.First == kNone) o = PageOwner{};
}

void LinkDirty(PageOwner& o, std::int32_t i) {
  CacheSlot& s = At(i);
  s.DirtyPrev = kNone;
  s.DirtyNext = o.FirstDirty;
  if (o.FirstDirty != kNone) At(o.FirstDirty).DirtyPrev = i;
  o.FirstDirty = i;
}

void UnlinkDirty(PageOwner& o, std::int32_t i) {
  CacheSlot& s = At(i);
  if (s.DirtyPrev != kNone) At(s.DirtyPrev).DirtyNext = s.DirtyNext; else o.FirstDirty = s.DirtyNext;
  if (s.DirtyNext != kNone) At(s.DirtyNext).DirtyPrev = s.DirtyPrev;
  s.DirtyPrev = s.DirtyNext = kNone;
}

// ---- holding a page ----

void Attach(std::int32_t i, KeyIndex& ix, std::int32_t page) {
  CacheSlot& s = At(i);
  s.Owner = &ix;
  s.PageNumber = page;
  s.Dirty = 0;
  std::int32_t& head = Cache().Buckets[Bucket(&ix, page)];
  s.HashNext = head;
  head = i;
  PageOwner& o = OwnerOf(&ix);
  s.OwnerPrev = kNone;
  s.OwnerNext = o.First;
  if (o.First != kNone) At(o.First).OwnerPrev = i;
  o.First = i;
}

// Takes the slot off its owner's lists and the hash; it is empty afterwards.
void Detach(std::int32_t i) {
  CacheSlot& s = At(i);
  if (s.Owner == nullptr) return;
  std::int32_t* link = &Cache().Buckets[Bucket(s.Owner, s.PageNumber)];
  while (*link != kNone && *link != i) link = &At(*link).HashNext;
  if (*link == i) *link = s.HashNext;
  s.HashNext = kNone;
  PageOwner* o = FindOwner(s.Owner);
  if (o != nullptr) {
    if (s.Dirty != 0) UnlinkDirty(*o, i);
    if (s.OwnerPrev != kNone) At(s.OwnerPrev).OwnerNext = s.OwnerNext; else o->First = s.OwnerNext;
    if (s.OwnerNext != kNone) At(s.OwnerNext).OwnerPrev = s.OwnerPrev;
    DropOwnerIfEmpty(*o);
  }
  s.OwnerPrev = s.OwnerNext = kNone;
  s.Owner = nullptr;
  s.Dirty = 0;
}

std::int32_t Lookup(const KeyIndex& ix, std::int32_t page) {
  for (std::int32_t i = Cache().Buckets[Bucket(&ix, page)]; i != kNone; i = At(i).HashNext) {
    const CacheSlot& s = At(i);
    if (s.Owner == &ix && s.PageNumber == page) return i;
  }
  return kNone;
}

void MarkClean(std::int32_t i) {
  CacheSlot& s = At(i);
  if (s.Dirty == 0) return;
  if (PageOwner* o = FindOwner(s.Owner)) UnlinkDirty(*o, i);
  s.Dirty = 0;
}

// Packs the page into out for its owner's file.
void Packed(const CacheSlot& s, unsigned char* out) {
  std::memcpy(out, s.Page, PageSize);
  PackPage(out, s.Owner->KeyLength);
}

// Empties the slot; a dirty page is packed and written to its owner's file
// first.  The slot is empty before the write, so a stop on a failed write
// never leaves a packed page behind as if it were in memory layout.
// The page goes on to the packed level, which holds only what the file
// holds: a dirty page once it is written.
void WriteBack(std::int32_t i) {
  CacheSlot& s = At(i);
  KeyIndex* owner = s.Owner;
  const bool dirty = s.Dirty != 0;
  const std::int32_t page = s.PageNumber;
  Detach(i);
  if (owner == nullptr) return;
  if (!dirty) {
    Cache().Packed.Put(owner->CacheId, page, s.Page, MaxKeyLength);
    return;
  }
  WriteAllPendingRecords();  // the records the page names reach the file first
  PackPage(s.Page, owner->KeyLength);
  WriteRecord(*owner, page, s.Page);
  Cache().Packed.Put(owner->CacheId, page, s.Page, owner->KeyLength);
}

// The least recently used slot, emptied (written back when dirty).  The
// page of the slot next in line is asked into the processor's cache: it has
// most likely not been used for a long time, and it is read when that slot
// is taken.
std::int32_t TakeSlot() {
  const std::int32_t i = Cache().LeastRecent;
  WriteBack(i);
  if (const std::int32_t next = At(i).UseNext; next != kNone && At(next).Owner != nullptr) {
    const unsigned char* page = At(next).Page;
    for (int at = 0; at < PageSize; at += 64) __builtin_prefetch(page + at);
  }
  return i;
}

bool LinkInFile(const KeyIndex& ix, std::int32_t n) { return n >= 1 && n < ix.RecordCount; }
bool ChildInFile(const KeyIndex& ix, std::int32_t n) { return n == 0 || LinkInFile(ix, n); }

// A page just read must have 1 to 20 items, keys no longer than KeyLength and
// links that stay inside the file.
bool LooksLikePage(const KeyIndex& ix, const unsigned char* page) {
  int count = ItemCount(page);
  if (count < 1 || count > PageItems || !ChildInFile(ix, LeftChild(page))) return false;
  for (int k = 1; k <= count; ++k) {
    const unsigned char* item = Item(page, k);
    if (item[8] > ix.KeyLength || !ChildInFile(ix, ItemChild(item))) return false;
  }
  return true;
}

}  // namespace

PageCache::~PageCache() { std::free(Pages); }

int PageCacheSlotsFor(std::size_t budgetBytes) {
  const std::size_t perSlot = PageSize + sizeof(CacheSlot) + 2 * sizeof(std::int32_t);
  const std::size_t n = budgetBytes / perSlot;
  return n < MinPageCacheSlots ? MinPageCacheSlots : static_cast<int>(n > 1u << 20 ? 1u << 20 : n);
}

void SetPageCacheSlots(int slots) {
  g_slotSetting = slots <= 0 ? 0 : (slots < MinPageCacheSlots ? MinPageCacheSlots : slots);
}

int PageCacheSlots() { return g_slotSetting != 0 ? g_slotSetting : PageCacheSlotsFor(DefaultSlotBudget); }

void SetPackedPageBytes(std::size_t bytes) { g_packedSetting = bytes; }

std::size_t PackedPageBytes() {
  if (g_packedSetting != kDefaultPacked) return g_packedSetting;
  return g_slotSetting == 0 ? DefaultPackedBudget : 0;
}

bool AllocatePageCache(PageCache& cache, int slots, std::size_t packedBytes) {
  if (slots < MinPageCacheSlots) slots = MinPageCacheSlots;
  const auto n = static_cast<std::size_t>(slots);
  if (cache.Slots.size() != n || cache.Pages == nullptr) {
    std::free(cache.Pages);
    // calloc: a large block comes zeroed from the system without being
    // touched, so only slots in use take memory.
    cache.Pages = static_cast<unsigned char*>(std::calloc(n, PageSize));
    if (cache.Pages == nullptr) return false;
    cache.Slots.assign(n, CacheSlot{});
    std::size_t buckets = 1;
    while (buckets < 2 * n) buckets <<= 1;
    cache.Buckets.assign(buckets, kNone);
    cache.Owners.clear();
    cache.Owners.reserve(16);
  }
  for (std::size_t i = 0; i < n; ++i) cache.Slots[i].Page = cache.Pages + i * PageSize;
  if (!cache.Packed.Allocate(packedBytes)) return false;
  ClearPageCache(cache);
  return true;
}

void ClearPageCache(PageCache& cache) {
  const auto n = static_cast<std::int32_t>(cache.Slots.size());
  for (std::int32_t i = 0; i < n; ++i) {
    CacheSlot& s = cache.Slots[static_cast<std::size_t>(i)];
    s.Owner = nullptr;
    s.PageNumber = 0;
    s.Dirty = 0;
    s.HashNext = s.OwnerPrev = s.OwnerNext = s.DirtyPrev = s.DirtyNext = kNone;
    s.UsePrev = i - 1;
    s.UseNext = i + 1 < n ? i + 1 : kNone;
  }
  cache.LeastRecent = n > 0 ? 0 : kNone;
  cache.MostRecent = n > 0 ? n - 1 : kNone;
  std::fill(cache.Buckets.begin(), cache.Buckets.end(), kNone);
  for (PageOwner& o : cache.Owners) o = PageOwner{};
  cache.Packed.Clear();
}

std::vector<int> PageCacheOrder() {
  std::vector<int> order;
  for (std::int32_t i = Cache().LeastRecent; i != kNone; i = At(i).UseNext) order.push_back(i + 1);
  return order;
}

int SlotNumber(const CacheSlot& slot) { return IndexOf(slot) + 1; }

CacheSlot& FetchPage(KeyIndex& ix, std::int32_t n) {
  if (!LinkInFile(ix, n)) StoreFatalWith(ErrDamagedIndex);
  // Steps through an index fetch the same page again and again.
  if (const std::int32_t last = Cache().MostRecent; last != kNone) {
    CacheSlot& s = At(last);
    if (s.Owner == &ix && s.PageNumber == n) return s;
  }
  std::int32_t i = Lookup(ix, n);
  if (i != kNone) {
    Touch(i);
    return At(i);
  }
  i = TakeSlot();
  CacheSlot& slot = At(i);
  if (!Cache().Packed.Take(ix.CacheId, n, slot.Page)) {
    ReadRecord(ix, n, slot.Page);
    SpreadPage(slot.Page, ix.KeyLength);
    if (!LooksLikePage(ix, slot.Page)) StoreFatalWith(ErrDamagedIndex);
  }
  Attach(i, ix, n);
  Touch(i);
  return slot;
}

CacheSlot& AllocatePage(KeyIndex& ix, std::int32_t& n) {
  const std::int32_t i = TakeSlot();
  TakeRecordNumber(ix, n);
  Cache().Packed.Drop(ix.CacheId, n);
  Attach(i, ix, n);
  Touch(i);
  return At(i);
}

void MarkPageDirty(CacheSlot& slot) {
  ++g_store.Changes;
  if (slot.Dirty != 0 || slot.Owner == nullptr) {
    slot.Dirty = 1;
    return;
  }
  slot.Dirty = 1;
  LinkDirty(OwnerOf(slot.Owner), IndexOf(slot));
}

void ReleasePage(CacheSlot& slot) {
  KeyIndex* owner = slot.Owner;
  const std::int32_t page = slot.PageNumber;
  const std::int32_t i = IndexOf(slot);
  Detach(i);
  // An empty slot is the first to be taken again.
  Unlink(i);
  PutLeastRecent(i);
  if (owner != nullptr) {
    Cache().Packed.Drop(owner->CacheId, page);
    FreeRecord(*owner, page);
  }
}

void DropIndexPages(KeyIndex& ix) {
  // Dirty pages first, in file order; then the rest are emptied.
  WriteIndexPages(ix);
  RenewCacheId(ix);
  while (PageOwner* o = FindOwner(&ix)) {
    if (o->First == kNone) {
      *o = PageOwner{};
      break;
    }
    Detach(o->First);
  }
  ix.Header.RootPage = ix.Root;
}

void WriteIndexPages(KeyIndex& ix) {
  ix.Header.RootPage = ix.Root;
  PageOwner* o = FindOwner(&ix);
  if (o == nullptr || o->FirstDirty == kNone) return;
  WriteAllPendingRecords();
  // In page order, neighbouring pages in one write.
  std::vector<std::int32_t>& dirty = g_store.DirtyScratch;
  dirty.clear();
  for (std::int32_t i = o->FirstDirty; i != kNone; i = At(i).DirtyNext) dirty.push_back(i);
  std::sort(dirty.begin(), dirty.end(), [](std::int32_t a, std::int32_t b) { return At(a).PageNumber < At(b).PageNumber; });
  std::vector<unsigned char>& run = g_store.WriteScratch;
  const auto length = static_cast<std::size_t>(ix.Header.RecordLength);
  std::size_t k = 0;
  while (k < dirty.size()) {
    std::size_t end = k + 1;
    while (end < dirty.size() && end - k < WriteRunPages &&
           At(dirty[end]).PageNumber == At(dirty[end - 1]).PageNumber + 1)
      ++end;
    // Packed in a copy: the slots stay in memory layout whatever the write does.
    run.resize(std::max(run.size(), (end - k) * length + PageSize));
    for (std::size_t j = k; j < end; ++j) {
      Packed(At(dirty[j]), run.data() + (j - k) * length);
      MarkClean(dirty[j]);
    }
    WriteRecords(ix, At(dirty[k]).PageNumber, static_cast<std::int32_t>(end - k), run.data());
    k = end;
  }
}

void ForgetIndexPages(KeyIndex& ix) {
  RenewCacheId(ix);
  if (g_store.Cache == nullptr || g_store.Cache->Slots.empty()) return;
  while (PageOwner* o = FindOwner(&ix)) {
    if (o->First == kNone) {
      *o = PageOwner{};
      break;
    }
    Detach(o->First);
  }
}

}  // namespace ZM_STORAGE_ABI
