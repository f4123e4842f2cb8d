// The in-memory index page: ItemCount (1 byte), LeftChild (4 bytes), then 20
// items of ItemSize bytes laid out for MaxKeyLength.  An item: DataRef (4),
// ChildPage (4), key length (1), key bytes.  On disk the items are packed to
// KeyLength + 9 bytes; SpreadPage and PackPage move them between the layouts.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "storage/engine.h"
#include "storage/little_endian.h"

inline namespace ZM_STORAGE_ABI {

inline constexpr int ItemHeaderSize = 9;  // DataRef, ChildPage, key length

inline int ItemCount(const unsigned char* page) { return page[0]; }
inline void SetItemCount(unsigned char* page, int n) { page[0] = static_cast<unsigned char>(n); }
inline std::int32_t LeftChild(const unsigned char* page) { return LoadI32(page + 1); }
inline void SetLeftChild(unsigned char* page, std::int32_t n) { StoreI32(page + 1, n); }

// Item k, 1-based.
inline unsigned char* Item(unsigned char* page, int k) { return page + 5 + (k - 1) * ItemSize; }
inline const unsigned char* Item(const unsigned char* page, int k) { return page + 5 + (k - 1) * ItemSize; }

inline std::int32_t ItemDataRef(const unsigned char* item) { return LoadI32(item); }
inline std::int32_t ItemChild(const unsigned char* item) { return LoadI32(item + 4); }
inline void SetItemChild(unsigned char* item, std::int32_t n) { StoreI32(item + 4, n); }
inline int ItemKeyLength(const unsigned char* item) { return item[8] <= MaxKeyLength ? item[8] : MaxKeyLength; }
inline const unsigned char* ItemKey(const unsigned char* item) { return item + ItemHeaderSize; }

inline void SetItem(unsigned char* item, std::int32_t dataRef, std::int32_t child, const std::string& key) {
  StoreI32(item, dataRef);
  StoreI32(item + 4, child);
  item[8] = static_cast<unsigned char>(key.size());
  std::memcpy(item + ItemHeaderSize, key.data(), key.size());
}

// The page reached through item i (0: LeftChild).
inline std::int32_t ChildOf(const unsigned char* page, int i) {
  return i <= 0 ? LeftChild(page) : ItemChild(Item(page, i > PageItems ? PageItems : i));
}

// Items first .. first + n - 1 of one page to position to of another (or the
// same) page; the ranges may overlap.
inline void MoveItems(unsigned char* toPage, int to, const unsigned char* fromPage, int first, int n) {
  if (n > 0) std::memmove(Item(toPage, to), Item(fromPage, first), static_cast<std::size_t>(n) * ItemSize);
}

// Packed item slots of keyLength on disk -> in-memory layout (last slot first).
void SpreadPage(unsigned char* page, int keyLength);
// In-memory layout -> packed item slots of keyLength (first slot first).
void PackPage(unsigned char* page, int keyLength);

}  // namespace ZM_STORAGE_ABI
