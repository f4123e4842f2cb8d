// B-tree key indexes of order 10 over length-prefixed keys, stored as record
// files of pages, read and written through the shared page cache.
//
// Keys are std::string values of code page 437 bytes.  Operations that take a
// key cut the caller's string to KeyLength in place; returned keys are written
// into the caller's string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/record_file.h"

inline namespace ZM_STORAGE_ABI {

struct PathEntry {
  std::int32_t PageNumber = 0;
  std::int32_t ItemIndex = 0;
};

struct IndexPath {
  std::int32_t PathDepth = 0;  // 0 = not positioned
  PathEntry Entries[MaxPathDepth + 1];  // 1-based, entry 1 is the root
};

struct KeyIndex : RecordFile {
  bool AllowDuplicates = false;
  std::uint8_t KeyLength = 0;
  std::int32_t Root = 0;
  IndexPath Path;
  // Names the index's pages in the pool's packed level; a new one whenever
  // the pages in memory are dropped or forgotten.
  std::uint32_t CacheId = 0;
  std::int32_t PageLength() const { return PageItems * (KeyLength + 9) + 5; }
};

void CreateKeyIndex(KeyIndex& ix, std::string_view name, std::uint8_t keyLength, bool allowDuplicates);
void OpenKeyIndex(KeyIndex& ix, std::string_view name, std::uint8_t keyLength, bool allowDuplicates,
                  OpenMode mode = OpenMode::ReadWrite);
void CloseKeyIndex(KeyIndex& ix);
void FlushKeyIndex(KeyIndex& ix);
// Brings the file up to date with memory (dirty pages and header written,
// pages stay cached); with commit the file is committed to disk as well.
void SaveKeyIndex(KeyIndex& ix, bool commit);

void IndexFind(KeyIndex& ix, std::int32_t& dataRef, std::string& key);
void IndexSearch(KeyIndex& ix, std::int32_t& dataRef, std::string& key);
void IndexNext(KeyIndex& ix, std::int32_t& dataRef, std::string& key);
void IndexPrev(KeyIndex& ix, std::int32_t& dataRef, std::string& key);
void IndexRewind(KeyIndex& ix);
// Where the cursor stands against key (the key as the index holds it: cut
// to KeyLength): -1 on a smaller key, 0 on key itself (dataRef receives its
// DataRef), +1 on a greater key, kCursorNotPositioned when it stands on no
// entry.  Fetches only the page under the cursor; StoreOk and the cursor
// are left alone.
inline constexpr int kCursorNotPositioned = 2;
// Where the cursor stands in key order, as a fraction from 0 (before the
// first entry) towards 1, estimated from the item indexes on its path (the
// tree keeps no counts).  0 when it is not positioned.
double IndexCursorPosition(KeyIndex& ix);
int IndexCursorCompare(KeyIndex& ix, std::string_view key, std::int32_t& dataRef);
inline bool IndexCursorOn(KeyIndex& ix, std::string_view key) {
  std::int32_t ref = 0;
  return IndexCursorCompare(ix, key, ref) == 0;
}
void IndexInsert(KeyIndex& ix, std::int32_t dataRef, std::string& key);
void IndexRemove(KeyIndex& ix, std::int32_t& dataRef, std::string& key);

}  // namespace ZM_STORAGE_ABI
