// Read-only looks at record files as they lie on disk, without the storage
// engine and for any record length, so a damaged file is found before the
// engine meets it (the engine stops the program at the first damage it
// meets), and the tools that do not link the engine can read headers.  Key
// index files are checked by CheckIndexImage (storage/index_image.h).
//
// Record 0 is the header (FirstFree int32, FreeCount int32, RootPage int32,
// RecordLength uint16, little-endian); a free record holds the number of the
// next free record in its first 4 bytes, -1 ending the chain.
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
