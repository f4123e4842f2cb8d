// Read-only checks of record files and key index files as they lie on disk,
// without the storage engine, so a damaged file is found before the engine
// meets it (the engine stops the program at the first damage it meets).
//
// A record file: record 0 is the header (FirstFree int32, FreeCount int32,
// RootPage int32, RecordLength uint16, little-endian); a free record holds
// the number of the next free record in its first 4 bytes, -1 ending the
// chain.  A key index is a record file of pages: item count (1 byte), left
// child (int32), then 20 item slots of keyLength + 9 bytes (data reference
// int32, child page int32, key length byte, key bytes); RootPage 0 is an
// empty index.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

struct RecordFileShape {
  std::int32_t FirstFree = -1;
  std::int32_t FreeCount = 0;
  std::int32_t RootPage = 0;
  std::uint16_t RecordLength = 0;
  std::int32_t RecordCount = 0;  // whole records in the file, header included
};

// Reads the header of the open file; false when it cannot be read or its
// record length is not recordLength.
bool ReadRecordFileShape(const platform::FileHandle& f, std::uint16_t recordLength, RecordFileShape& shape);

// Follows the free chain.  True when it is sound: exactly FreeCount records,
// each inside the file (1 .. RecordCount - 1) and met once, then -1.  isFree
// (RecordCount entries) marks the records of the chain as far as it went.
bool WalkFreeChain(const platform::FileHandle& f, const RecordFileShape& shape, std::vector<bool>& isFree);

struct IndexCheckOptions {
  std::uint8_t keyLength = 0;
  // The index will be changed: every page but the root holds at least 10
  // items, every leaf lies at the same depth and the free chain is sound,
  // as the engine's insert and remove rely on it.
  bool forChanges = false;
  // Data references must lie in 1 .. maxDataRef (0: not checked).
  std::int32_t maxDataRef = 0;
};

// True when the index file can be read and walked from its root without
// damage: page length keyLength * 20 + 185, pages inside the file and met
// once, 1-20 items a page, at most 7 levels, keys no longer than keyLength
// and strictly ascending.  dataRefs, when given, receives the references in
// key order.
bool CheckIndexFile(std::string_view name, const IndexCheckOptions& options,
                    std::vector<std::int32_t>* dataRefs = nullptr);
