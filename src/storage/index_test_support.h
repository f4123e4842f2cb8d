// Reading index files byte by byte in tests, independent of the engine.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "storage/little_endian.h"

struct DiskItem {
  std::int32_t dataRef = 0;
  std::int32_t child = 0;
  std::string key;
};

struct DiskPage {
  // The stored count byte as it is, so it can exceed the size of items, which stops at 20.
  int count = 0;
  std::int32_t left = 0;
  std::vector<DiskItem> items;  // the first count slots
};

// Twenty slots of a 9-byte item header and the key, after 5 bytes of count and left link:
// keyLength 10 gives 20 * 19 + 5 = 385.
inline int DiskPageLength(int keyLength) { return 20 * (keyLength + 9) + 5; }

// A page that would run past the end of the file comes back empty, with count 0.
inline DiskPage ReadDiskPage(const std::vector<unsigned char>& file, int keyLength, std::int32_t n) {
  DiskPage page;
  const std::size_t at = static_cast<std::size_t>(n) * static_cast<std::size_t>(DiskPageLength(keyLength));
  if (at + static_cast<std::size_t>(DiskPageLength(keyLength)) > file.size()) return page;
  const unsigned char* p = file.data() + at;
  page.count = p[0];
  page.left = LoadI32(p + 1);
  for (int k = 1; k <= page.count && k <= 20; ++k) {
    const unsigned char* item = p + 5 + (k - 1) * (keyLength + 9);
    // A length byte above keyLength yields an empty key, so the read never runs into the next
    // slot.
    page.items.push_back({LoadI32(item), LoadI32(item + 4),
                          std::string(reinterpret_cast<const char*>(item + 9), item[8] <= keyLength ? item[8] : 0)});
  }
  return page;
}

// Checks a flushed index file: the B-tree's shape and order, and that every
// page record is either reachable from the root or on the free chain, exactly
// once.  Returns "" when sound; entries receives the keys in order.
inline std::string CheckIndexFile(const std::vector<unsigned char>& file, int keyLength, bool duplicates,
                                  std::vector<std::pair<std::string, std::int32_t>>& entries) {
  entries.clear();
  const int length = DiskPageLength(keyLength);
  if (file.size() < static_cast<std::size_t>(length) || file.size() % static_cast<std::size_t>(length) != 0)
    return "file size is not a whole number of pages";
  // Record 0 is the header, so links may be 1 to records - 1: 1925 bytes at 385 a page are 5
  // records, pages 1 to 4.
  const auto records = static_cast<std::int32_t>(file.size() / static_cast<std::size_t>(length));
  const std::int32_t firstFree = LoadI32(file.data());
  const std::int32_t freeCount = LoadI32(file.data() + 4);
  const std::int32_t root = LoadI32(file.data() + 8);
  if (LoadU16(file.data() + 12) != length) return "header record length";
  for (int i = 14; i < length; ++i)
    if (file[static_cast<std::size_t>(i)] != 0) return "header not zero after its fields";

  std::set<std::int32_t> used;
  int leafDepth = -1;
  std::string error;
  // Strict order: with duplicates, ("A", 3) may be followed by ("A", 5) but not by itself; without
  // them an equal key is out of order.
  auto less = [&](const std::pair<std::string, std::int32_t>& a, const std::pair<std::string, std::int32_t>& b) {
    if (a.first != b.first) {
      // Byte order on unsigned values.
      return std::basic_string<unsigned char>(a.first.begin(), a.first.end()) <
             std::basic_string<unsigned char>(b.first.begin(), b.first.end());
    }
    return duplicates && a.second < b.second;
  };
  // Visits in key order: the left subtree, then each item followed by its child's subtree. The
  // lambda is handed to itself as self, since it cannot name itself.
  auto walk = [&](auto&& self, std::int32_t n, int depth) -> void {
    if (!error.empty()) return;
    if (n < 1 || n >= records) {
      error = "link outside the file: " + std::to_string(n);
      return;
    }
    // Marked before going down, so links that form a circle end here instead of recursing without
    // end.
    if (!used.insert(n).second) {
      error = "page reached twice: " + std::to_string(n);
      return;
    }
    DiskPage page = ReadDiskPage(file, keyLength, n);
    if (page.count < 1 || page.count > 20) {
      error = "item count " + std::to_string(page.count) + " on page " + std::to_string(n);
      return;
    }
    if (n != root && page.count < 10) {
      error = "page " + std::to_string(n) + " has only " + std::to_string(page.count) + " items";
      return;
    }
    const bool leaf = page.left == 0;
    for (const DiskItem& item : page.items) {
      if ((item.child == 0) != leaf) {
        error = "leaf and inner links mixed on page " + std::to_string(n);
        return;
      }
    }
    if (leaf) {
      if (leafDepth < 0) leafDepth = depth;
      if (leafDepth != depth) {
        error = "leaves at depths " + std::to_string(leafDepth) + " and " + std::to_string(depth);
        return;
      }
    }
    if (!leaf) self(self, page.left, depth + 1);
    for (const DiskItem& item : page.items) {
      std::pair<std::string, std::int32_t> e{item.key, item.dataRef};
      // The last entry may come from another page, so this also checks a separator against the
      // subtrees on either side.
      if (!entries.empty() && !less(entries.back(), e)) {
        error = "keys out of order on page " + std::to_string(n) + " at " + item.key;
        return;
      }
      entries.push_back(e);
      if (!leaf) self(self, item.child, depth + 1);
    }
  };
  // A root of 0 is an empty tree: apart from the header, all pages must then be on the free chain.
  if (root != 0) walk(walk, root, 1);
  if (!error.empty()) return error;

  std::set<std::int32_t> free;
  // A free page keeps the number of the next one in its first four bytes; -1 ends the chain.
  for (std::int32_t n = firstFree; n != -1;) {
    if (n < 1 || n >= records) return "free chain leaves the file: " + std::to_string(n);
    if (used.count(n)) return "page " + std::to_string(n) + " both in use and free";
    if (!free.insert(n).second) return "free chain runs in a circle at " + std::to_string(n);
    n = LoadI32(file.data() + static_cast<std::size_t>(n) * static_cast<std::size_t>(length));
  }
  if (static_cast<std::int32_t>(free.size()) != freeCount) return "FreeCount differs from the chain";
  // The two sets share no page, as the chain loop has checked, so their sizes add up: 5 records
  // need 4 pages in total.
  if (static_cast<std::int32_t>(used.size() + free.size()) != records - 1)
    return "pages neither in use nor free: " + std::to_string(records - 1 - static_cast<int>(used.size() + free.size()));
  return "";
}
