#include "storage/page_cache.h"

#include <cstring>

#include "storage/index_page.h"

inline namespace ZM_STORAGE_ABI {
namespace {

PageCache& Cache() { return *g_store.Cache; }
CacheSlot& Slot(int k) { return Cache().Slots[k - 1]; }

// Moves slot k to the end of SlotOrder (most recently used).
void Touch(int k) {
  auto* order = Cache().SlotOrder;
  int pos = CacheSlots - 1;
  for (int i = 0; i < CacheSlots; ++i) {
    if (order[i] == k) {
      pos = i;
      break;
    }
  }
  for (int i = pos; i < CacheSlots - 1; ++i) order[i] = order[i + 1];
  order[CacheSlots - 1] = static_cast<std::uint8_t>(k);
}

// Empties the slot; a dirty page is packed and written to its owner's file
// first.  The slot is empty before the write, so a stop on a failed write
// never leaves a packed page behind as if it were in memory layout.
void WriteBack(CacheSlot& slot) {
  KeyIndex* owner = slot.Owner;
  bool dirty = slot.Dirty != 0;
  slot.Owner = nullptr;
  slot.Dirty = 0;
  if (owner != nullptr && dirty) {
    PackPage(slot.Page, owner->KeyLength);
    WriteRecord(*owner, slot.PageNumber, slot.Page);
  }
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

void ClearPageCache(PageCache& cache) {
  std::memset(&cache, 0, sizeof cache);
  for (int i = 0; i < CacheSlots; ++i) cache.SlotOrder[i] = static_cast<std::uint8_t>(i + 1);
}

CacheSlot& FetchPage(KeyIndex& ix, std::int32_t n) {
  if (!LinkInFile(ix, n)) StoreFatalWith(ErrDamagedIndex);
  for (int k = 1; k <= CacheSlots; ++k) {
    CacheSlot& slot = Slot(k);
    if (slot.Owner == &ix && slot.PageNumber == n) {
      Touch(k);
      return slot;
    }
  }
  int k = Cache().SlotOrder[0];
  CacheSlot& slot = Slot(k);
  WriteBack(slot);
  ReadRecord(ix, n, slot.Page);
  SpreadPage(slot.Page, ix.KeyLength);
  if (!LooksLikePage(ix, slot.Page)) StoreFatalWith(ErrDamagedIndex);
  slot.Owner = &ix;
  slot.PageNumber = n;
  slot.Dirty = 0;
  Touch(k);
  return slot;
}

CacheSlot& AllocatePage(KeyIndex& ix, std::int32_t& n) {
  int k = Cache().SlotOrder[0];
  CacheSlot& slot = Slot(k);
  WriteBack(slot);
  TakeRecordNumber(ix, n);
  slot.Owner = &ix;
  slot.PageNumber = n;
  slot.Dirty = 0;
  Touch(k);
  return slot;
}

void ReleasePage(CacheSlot& slot) {
  KeyIndex* owner = slot.Owner;
  slot.Owner = nullptr;
  slot.Dirty = 0;
  if (owner != nullptr) FreeRecord(*owner, slot.PageNumber);
}

void DropIndexPages(KeyIndex& ix) {
  for (int k = 1; k <= CacheSlots; ++k) {
    CacheSlot& slot = Slot(k);
    if (slot.Owner == &ix) WriteBack(slot);
  }
  ix.Header.RootPage = ix.Root;
}

void WriteIndexPages(KeyIndex& ix) {
  for (int k = 1; k <= CacheSlots; ++k) {
    CacheSlot& slot = Slot(k);
    if (slot.Owner != &ix || slot.Dirty == 0) continue;
    // Packed in a copy: the slot stays in memory layout whatever the write does.
    unsigned char packed[PageSize];
    std::memcpy(packed, slot.Page, PageSize);
    PackPage(packed, ix.KeyLength);
    slot.Dirty = 0;
    WriteRecord(ix, slot.PageNumber, packed);
  }
  ix.Header.RootPage = ix.Root;
}

void ForgetIndexPages(KeyIndex& ix) {
  if (g_store.Cache == nullptr) return;
  for (int k = 1; k <= CacheSlots; ++k) {
    CacheSlot& slot = Slot(k);
    if (slot.Owner == &ix) {
      slot.Owner = nullptr;
      slot.Dirty = 0;
    }
  }
}

}  // namespace ZM_STORAGE_ABI
