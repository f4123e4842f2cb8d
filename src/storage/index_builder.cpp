#include "storage/index_builder.h"

#include <string>
#include <vector>

#include "storage/index_page.h"
#include "storage/page_cache.h"

inline namespace ZM_STORAGE_ABI {
namespace {

constexpr std::int32_t kWriteBackEvery = 4096;  // pages

// Keys a subtree of the height holds at the most.  Half of it is never less
// than a subtree below the root must hold (10, 120, ...), so an even split
// into as few children as fit keeps every page legal.
std::int64_t Most(int height) { return height <= 1 ? PageItems : PageItems + (PageItems + 1) * Most(height - 1); }

class Builder {
 public:
  Builder(KeyIndex& ix, const IndexSource& source) : ix_(ix), source_(source) {}

  // Writes the subtree of keys [first, first + n) and gives its page number.
  std::int32_t Subtree(std::int64_t first, std::int64_t n, int height, bool root) {
    unsigned char page[PageSize] = {};
    if (height == 1) {
      SetItemCount(page, static_cast<int>(n));
      for (int k = 1; k <= n; ++k) PutItem(page, k, first + k - 1, 0);
      return Write(page);
    }
    // As few children as the height below allows, at least 11 below the root.
    const std::int64_t below = Most(height - 1);
    std::int64_t children = (n + 1 + below) / (below + 1);
    if (children < 2) children = 2;
    if (!root && children < MinPageItems + 1) children = MinPageItems + 1;
    const std::int64_t inChildren = n - (children - 1);
    std::int64_t at = first;
    SetItemCount(page, static_cast<int>(children - 1));
    for (std::int64_t c = 0; c < children; ++c) {
      const std::int64_t size = inChildren / children + (c < inChildren % children ? 1 : 0);
      const std::int32_t child = Subtree(at, size, height - 1, false);
      at += size;
      if (c == 0) {
        SetLeftChild(page, child);
      } else {
        SetItemChild(Item(page, static_cast<int>(c)), child);
      }
      if (c + 1 < children) {
        PutItem(page, static_cast<int>(c + 1), at, 0);
        ++at;
      }
    }
    return Write(page);
  }

 private:
  void PutItem(unsigned char* page, int k, std::int64_t i, std::int32_t child) {
    std::string_view key;
    std::int32_t ref = 0;
    source_(i, key, ref);
    key_.assign(key.substr(0, ix_.KeyLength));
    SetItem(Item(page, k), ref, child, key_);
  }

  std::int32_t Write(unsigned char* page) {
    std::int32_t n = 0;
    TakeRecordNumber(ix_, n);
    PackPage(page, ix_.KeyLength);
    WriteRecord(ix_, n, page);
    if (n % kWriteBackEvery == 0) StartRecordWriteBack(ix_);
    return n;
  }

  KeyIndex& ix_;
  const IndexSource& source_;
  std::string key_;
};

}  // namespace

void BuildKeyIndex(KeyIndex& ix, std::int64_t count, const IndexSource& source) {
  // The pages are written around the pool: it must hold nothing of ix.
  ForgetIndexPages(ix);
  if (count <= 0) return;
  int height = 1;
  while (Most(height) < count) ++height;
  Builder builder(ix, source);
  ix.Root = builder.Subtree(0, count, height, true);
  ix.Header.RootPage = ix.Root;
}

void BuildKeyIndex(KeyIndex& ix, KeySorter& keys) {
  keys.Start();
  BuildKeyIndex(ix, keys.Count(), [&keys](std::int64_t, std::string_view& key, std::int32_t& ref) {
    keys.Next(key, ref);
  });
}

}  // namespace ZM_STORAGE_ABI
