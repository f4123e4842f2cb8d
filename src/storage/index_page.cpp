/*
 * Converts a page buffer in place between packed disk slots and the fixed-size slots used in
 * memory.
 */
#include "storage/index_page.h"

inline namespace ZM_STORAGE_ABI {

void SpreadPage(unsigned char* page, int keyLength) {
  const int packed = keyLength + ItemHeaderSize;
  if (packed == ItemSize) return;
  // Items only move up, so starting from the last never overwrites one that is still packed.
  for (int k = PageItems; k >= 1; --k)
    std::memmove(Item(page, k), page + 5 + (k - 1) * packed, static_cast<std::size_t>(packed));
}

void PackPage(unsigned char* page, int keyLength) {
  const int packed = keyLength + ItemHeaderSize;
  if (packed == ItemSize) return;
  for (int k = 1; k <= PageItems; ++k)
    std::memmove(page + 5 + (k - 1) * packed, Item(page, k), static_cast<std::size_t>(packed));
}

}  // namespace ZM_STORAGE_ABI
