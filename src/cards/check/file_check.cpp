/*
 * Reads a record file's header from its raw bytes and follows the chain of free records, changing
 * nothing in the file. ReadRecordFileShape has to succeed first, because WalkFreeChain takes its
 * bounds and the record length from the shape filled there.
 */
#include "cards/check/file_check.h"

#include <cstdint>

namespace {

constexpr int kHeaderFields = 14;

std::int32_t LoadI32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

bool ReadRecordFileShape(const platform::FileHandle& f, std::uint16_t recordLength, RecordFileShape& shape) {
  unsigned char h[kHeaderFields];
  if (!platform::ReadAt(f, 0, h, sizeof h)) return false;
  shape.FirstFree = LoadI32(h);
  shape.FreeCount = LoadI32(h + 4);
  shape.RootPage = LoadI32(h + 8);
  shape.RecordLength = static_cast<std::uint16_t>(h[12] | h[13] << 8);
  const std::int64_t size = platform::FileSize(f);
  if (size < recordLength || shape.RecordLength != recordLength) return false;
  // The division drops a partial record at the end: 1000 bytes at length 328 count as 3 records.
  const std::int64_t count = size / recordLength;
  shape.RecordCount = count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
  return true;
}

bool WalkFreeChain(const platform::FileHandle& f, const RecordFileShape& shape, std::vector<bool>& isFree) {
  isFree.assign(static_cast<std::size_t>(shape.RecordCount), false);
  std::int32_t n = shape.FirstFree;
  std::int32_t walked = 0;
  unsigned char link[4];
  while (n != -1) {
    // The range test stands first because it guards the index into isFree. A record met twice
    // means a loop, and the FreeCount test stops a chain that is longer than the header says.
    if (n < 1 || n >= shape.RecordCount || isFree[static_cast<std::size_t>(n)] || walked >= shape.FreeCount)
      return false;
    isFree[static_cast<std::size_t>(n)] = true;
    ++walked;
    if (!platform::ReadAt(f, static_cast<std::int64_t>(n) * shape.RecordLength, link, sizeof link)) return false;
    n = LoadI32(link);
  }
  return walked == shape.FreeCount;
}
