#include "storage/packed_page_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "storage/index_page.h"

namespace {

// An in-memory page of `count` items with keys "k<page>-<i>..." of growing
// length; the bytes after them are filled with 0xEE.
std::vector<unsigned char> MakePage(std::int32_t page, int count) {
  std::vector<unsigned char> p(PageSize, 0xEE);
  SetItemCount(p.data(), count);
  SetLeftChild(p.data(), page * 10);
  for (int k = 1; k <= count; ++k) {
    std::string key = "k" + std::to_string(page) + "-" + std::string(static_cast<std::size_t>(k), 'x');
    SetItem(Item(p.data(), k), page * 100 + k, page * 1000 + k, key);
  }
  return p;
}

// The page as it must come back: the same items, zeros elsewhere.
std::vector<unsigned char> Expected(const std::vector<unsigned char>& p) {
  std::vector<unsigned char> e(PageSize, 0);
  std::memcpy(e.data(), p.data(), 5);
  for (int k = 1; k <= ItemCount(p.data()); ++k)
    std::memcpy(Item(e.data(), k), Item(p.data(), k), ItemHeaderSize + ItemKeyLength(Item(p.data(), k)));
  return e;
}

TEST(PackedPageCache, APageComesBackAsItWasGivenInEitherLayout) {
  PackedPageCache cache;
  ASSERT_TRUE(cache.Allocate(1 << 16));
  std::vector<unsigned char> page = MakePage(7, 5);
  cache.Put(1, 7, page.data(), MaxKeyLength);
  // The same page in a file's layout for keys of 12 bytes.
  std::vector<unsigned char> packed = page;
  PackPage(packed.data(), 12);
  cache.Put(1, 8, packed.data(), 12);

  std::vector<unsigned char> out(PageSize, 0x55);
  ASSERT_TRUE(cache.Take(1, 7, out.data()));
  EXPECT_EQ(out, Expected(page));
  out.assign(PageSize, 0x55);
  ASSERT_TRUE(cache.Take(1, 8, out.data()));
  EXPECT_EQ(out, Expected(page));
  // Taken means gone.
  EXPECT_FALSE(cache.Take(1, 7, out.data()));
  EXPECT_EQ(cache.PageCount(), 0u);
}

TEST(PackedPageCache, OwnersAreKeptApartAndACopyIsReplaced) {
  PackedPageCache cache;
  ASSERT_TRUE(cache.Allocate(1 << 16));
  const std::vector<unsigned char> a = MakePage(3, 2), b = MakePage(4, 6), c = MakePage(5, 1);
  cache.Put(1, 3, a.data(), MaxKeyLength);
  cache.Put(2, 3, b.data(), MaxKeyLength);
  cache.Put(1, 3, c.data(), MaxKeyLength);  // replaces a
  EXPECT_EQ(cache.PageCount(), 2u);
  std::vector<unsigned char> out(PageSize);
  ASSERT_TRUE(cache.Take(2, 3, out.data()));
  EXPECT_EQ(out, Expected(b));
  ASSERT_TRUE(cache.Take(1, 3, out.data()));
  EXPECT_EQ(out, Expected(c));
  cache.Put(1, 9, a.data(), MaxKeyLength);
  cache.Drop(1, 9);
  EXPECT_FALSE(cache.Take(1, 9, out.data()));
}

// A small ring filled many times over, with pages taken out here and there:
// the newest pages are always there, the oldest go first, and every page
// that is there comes back whole.
TEST(PackedPageCache, TheOldestPagesGoFirstAsTheRingGoesRound) {
  PackedPageCache cache;
  ASSERT_TRUE(cache.Allocate(8192));
  std::vector<std::int32_t> order;  // pages put and not taken, oldest first
  std::vector<unsigned char> out(PageSize);
  for (std::int32_t n = 1; n <= 2000; ++n) {
    const int count = 1 + n % 20;
    cache.Put(1, n, MakePage(n, count).data(), MaxKeyLength);
    order.push_back(n);
    if (n % 7 == 0) {  // take one of the newer pages out again
      const std::int32_t back = n - 3;
      if (cache.Take(1, back, out.data())) {
        EXPECT_EQ(out, Expected(MakePage(back, 1 + back % 20))) << back;
        order.erase(std::find(order.begin(), order.end(), back));
      }
    }
    ASSERT_TRUE(cache.Take(1, n, out.data())) << "the newest page is there: " << n;
    cache.Put(1, n, MakePage(n, count).data(), MaxKeyLength);
  }
  // What is left: a run of the newest pages, none older than a missing one.
  const std::size_t held = cache.PageCount();
  ASSERT_GT(held, 3u);
  ASSERT_LT(held, 100u);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const bool newest = i >= order.size() - held;
    EXPECT_EQ(cache.Take(1, order[i], out.data()), newest) << order[i];
    if (newest) {
      EXPECT_EQ(out, Expected(MakePage(order[i], 1 + order[i] % 20)));
    }
  }
  EXPECT_EQ(cache.PageCount(), 0u);
}

}  // namespace
