/*
 * Writes the two binary files of an old-format card set as test input. One loop lays out the data
 * records and notes the title and record number of the cards; these notes are then sorted and cut
 * into index pages. Record and page numbers count from 1, because the header in front takes up one
 * full record or page. The small helpers write into strings that already have their full size, so
 * offsets must lie inside them.
 */
#include "legacy_card_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// A title of 1 + 68 bytes, 15 lines of 1 + 68 and a mark of 1 + 1 make 69 + 1035 + 2 = 1106.
constexpr int kRecordLength = 1106;
constexpr int kKeyLength = 68;
// A count byte and a 4-byte left child, then 20 slots of 77 bytes: record number 4, child page 4,
// length byte 1, key 68.
constexpr int kPageLength = 20 * (kKeyLength + 9) + 5;  // 1545

void Put32(std::string& s, std::size_t at, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::string Header(int recordLength, std::int32_t firstFree, std::int32_t freeCount, std::int32_t root) {
  std::string h(static_cast<std::size_t>(recordLength), '\0');
  Put32(h, 0, firstFree);
  Put32(h, 4, freeCount);
  Put32(h, 8, root);
  // Low byte first: 1106 is 0x0452, so byte 12 gets 0x52 and byte 13 gets 0x04.
  h[12] = static_cast<char>(recordLength & 0xFF);
  h[13] = static_cast<char>(recordLength >> 8);
  return h;
}

void PutText(std::string& rec, std::size_t at, const std::string& text, std::size_t maximum) {
  // The text must not be longer than maximum, as the length byte takes its full size while the
  // loop stops at maximum.
  rec[at] = static_cast<char>(text.size());
  for (std::size_t i = 0; i < maximum; ++i) rec[at + 1 + i] = i < text.size() ? text[i] : '#';  // junk after
}

struct Item {
  std::int32_t ref;
  std::int32_t child;
  std::string key;
};

std::string Page(std::int32_t leftChild, const std::vector<Item>& items) {
  std::string p(kPageLength, '\x55');  // slots after ItemCount are junk
  p[0] = static_cast<char>(items.size());
  Put32(p, 1, leftChild);
  for (std::size_t k = 0; k < items.size(); ++k) {
    std::size_t at = 5 + k * (kKeyLength + 9);
    Put32(p, at, items[k].ref);
    Put32(p, at + 4, items[k].child);
    PutText(p, at + 8, items[k].key, kKeyLength);
  }
  return p;
}

}  // namespace

void WriteLegacyCardFile(const std::string& base, const std::vector<LegacyCard>& cards, bool freeRecord) {
  std::string dat;
  std::vector<Item> entries;
  std::int32_t n = 1;
  std::int32_t freeAt = -1;
  std::string records;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (freeRecord && i == cards.size() / 2) {
      std::string free(kRecordLength, 'F');
      Put32(free, 0, -1);
      PutText(free, 4, "Frei", 60);
      records += free;
      freeAt = n++;
    }
    const LegacyCard& c = cards[i];
    std::string rec(kRecordLength, '\0');
    PutText(rec, 0, c.Title, 68);
    for (int l = 0; l < 15; ++l) PutText(rec, 69 + 69 * static_cast<std::size_t>(l), c.Lines[static_cast<std::size_t>(l)], 68);
    PutText(rec, 1104, c.Mark, 1);
    records += rec;
    entries.push_back({n++, 0, c.Title});
  }
  // Reached with an empty card list, where the loop had no turn to insert the free record.
  if (freeRecord && freeAt < 0) {
    std::string free(kRecordLength, 'F');
    Put32(free, 0, -1);
    records += free;
    freeAt = n++;
  }
  dat = Header(kRecordLength, freeAt, freeAt > 0 ? 1 : 0, 0) + records;
  std::ofstream(base + ".DAT", std::ios::binary) << dat;

  std::sort(entries.begin(), entries.end(), [](const Item& a, const Item& b) { return a.key < b.key; });
  std::string pages;
  std::int32_t root = 0;
  if (entries.empty()) {
    root = 0;
  } else if (entries.size() <= 20) {
    pages = Page(0, entries);
    root = 1;
  } else {
    // Leaves of 15 (the last two share what is left, 10 to 20 each, as in a
    // B-tree of order 10), each pair separated by one item of the root.
    std::vector<std::vector<Item>> leaves;
    std::vector<Item> separators;
    std::size_t i = 0, left = entries.size();
    // A turn takes 16 entries, a leaf of 15 and a separator. With 300 entries, 17 turns leave 28,
    // which split into 13, a separator and 14. Up to 345 entries fit, as they give 20 separators,
    // a full root page.
    while (left > 41) {
      leaves.emplace_back(entries.begin() + static_cast<long>(i), entries.begin() + static_cast<long>(i + 15));
      separators.push_back(entries[i + 15]);
      i += 16;
      left -= 16;
    }
    std::size_t firstPart = (left - 1) / 2;
    leaves.emplace_back(entries.begin() + static_cast<long>(i), entries.begin() + static_cast<long>(i + firstPart));
    separators.push_back(entries[i + firstPart]);
    leaves.emplace_back(entries.begin() + static_cast<long>(i + firstPart + 1), entries.end());
    for (const auto& leaf : leaves) pages += Page(0, leaf);
    // Leaves are pages 1 onward, so to the right of separator k stands leaf k + 1, which is page k
    // + 2. Page 1 is the root's left child.
    for (std::size_t k = 0; k < separators.size(); ++k) separators[k].child = static_cast<std::int32_t>(k + 2);
    root = static_cast<std::int32_t>(leaves.size() + 1);
    pages += Page(1, separators);
  }
  std::ofstream(base + ".CRD", std::ios::binary) << Header(kPageLength, -1, 0, root) + pages;
}
