#include "cards/check/file_check.h"

#include <string>

namespace {

constexpr int kPageItems = 20;
constexpr int kMinPageItems = 10;
constexpr int kMaxDepth = 7;
constexpr int kHeaderFields = 14;

std::int32_t LoadI32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

struct IndexWalk {
  const platform::FileHandle& file;
  const RecordFileShape& shape;
  const IndexCheckOptions& options;
  std::vector<std::int32_t>* refs;
  std::vector<bool> seen;
  std::vector<unsigned char> page;
  std::string lastKey;
  bool haveKey = false;
  int leafDepth = 0;

  bool InFile(std::int32_t n) const { return n >= 1 && n < shape.RecordCount; }

  bool KeyInOrder(const unsigned char* item) {
    std::string key(reinterpret_cast<const char*>(item + 9), item[8]);
    if (haveKey && !(lastKey < key)) return false;
    lastKey = std::move(key);
    haveKey = true;
    return true;
  }

  bool Page(std::int32_t n, int depth, bool root) {
    if (depth > kMaxDepth || !InFile(n) || seen[static_cast<std::size_t>(n)]) return false;
    seen[static_cast<std::size_t>(n)] = true;
    const std::int64_t offset = static_cast<std::int64_t>(n) * shape.RecordLength;
    if (!platform::ReadAt(file, offset, page.data(), page.size())) return false;
    const int count = page[0];
    if (count < 1 || count > kPageItems) return false;
    if (options.forChanges && !root && count < kMinPageItems) return false;
    // Copy out what the walk below needs: the buffer is reused by the children.
    const int slot = options.keyLength + 9;
    std::vector<unsigned char> items(page.begin() + 5, page.begin() + 5 + count * slot);
    const std::int32_t left = LoadI32(page.data() + 1);
    for (int k = 0; k < count; ++k) {
      const unsigned char* item = items.data() + k * slot;
      if (item[8] > options.keyLength) return false;
      const std::int32_t child = LoadI32(item + 4);
      // A page is a leaf or has every child.
      if (options.forChanges && (child == 0) != (left == 0)) return false;
    }
    if (left == 0) {
      if (leafDepth == 0) leafDepth = depth;
      if (options.forChanges && leafDepth != depth) return false;
    } else if (!Page(left, depth + 1, false)) {
      return false;
    }
    for (int k = 0; k < count; ++k) {
      const unsigned char* item = items.data() + k * slot;
      if (!KeyInOrder(item)) return false;
      const std::int32_t ref = LoadI32(item);
      if (options.maxDataRef > 0 && (ref < 1 || ref > options.maxDataRef)) return false;
      if (refs) refs->push_back(ref);
      const std::int32_t child = LoadI32(item + 4);
      if (child != 0 && !Page(child, depth + 1, false)) return false;
    }
    return true;
  }
};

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
    if (n < 1 || n >= shape.RecordCount || isFree[static_cast<std::size_t>(n)] || walked >= shape.FreeCount)
      return false;
    isFree[static_cast<std::size_t>(n)] = true;
    ++walked;
    if (!platform::ReadAt(f, static_cast<std::int64_t>(n) * shape.RecordLength, link, sizeof link)) return false;
    n = LoadI32(link);
  }
  return walked == shape.FreeCount;
}

bool CheckIndexFile(std::string_view name, const IndexCheckOptions& options, std::vector<std::int32_t>* dataRefs) {
  if (dataRefs) dataRefs->clear();
  if (platform::KindOfFile(name) != platform::FileKind::Regular) return false;
  platform::FileHandle f;
  if (platform::OpenFileForReading(name, f) != 0) return false;
  const auto pageLength = static_cast<std::uint16_t>(kPageItems * (options.keyLength + 9) + 5);
  RecordFileShape shape;
  bool ok = ReadRecordFileShape(f, pageLength, shape);
  if (ok && shape.RootPage != 0) {
    IndexWalk walk{f, shape, options, dataRefs, std::vector<bool>(static_cast<std::size_t>(shape.RecordCount)),
                   std::vector<unsigned char>(pageLength), {}, false, 0};
    ok = walk.Page(shape.RootPage, 1, true);
    if (ok && options.forChanges) {
      std::vector<bool> isFree;
      ok = WalkFreeChain(f, shape, isFree);
      for (std::size_t n = 0; ok && n < isFree.size(); ++n) ok = !(isFree[n] && walk.seen[n]);
    }
  } else if (ok && options.forChanges) {
    std::vector<bool> isFree;
    ok = WalkFreeChain(f, shape, isFree);
  }
  platform::CloseFile(f);
  if (!ok && dataRefs) dataRefs->clear();
  return ok;
}
