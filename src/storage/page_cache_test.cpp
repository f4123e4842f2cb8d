#include "storage/page_cache.h"

#include "storage/index_page.h"
#include "storage/store_test_support.h"

namespace {

class PageCacheTest : public StoreTest {
 protected:
  // Two indexes of many pages, flushed: nothing cached, every page valid.
  void SetUp() override {
    StoreTest::SetUp();
    for (KeyIndex* ix : {&a, &b}) {
      CreateKeyIndex(*ix, ix == &a ? "A.ZKX" : "B.ZKX", 8, false);
      for (int i = 0; i < 300; ++i) {
        std::string k = std::to_string(100000 + i * 7 % 300);
        IndexInsert(*ix, i + 1, k);
      }
      FlushKeyIndex(*ix);
      ASSERT_GT(ix->RecordCount, 12);
    }
  }
  void TearDown() override {
    CloseKeyIndex(a);
    CloseKeyIndex(b);
    StoreTest::TearDown();
  }
  static std::vector<int> Order() { return PageCacheOrder(); }

  PageCacheSize pool{10};
  KeyIndex a, b;
};

TEST_F(PageCacheTest, StartsEmptyInSlotOrder) {
  ResetStorageEngine();
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (const CacheSlot& s : g_store.Cache->Slots) {
    EXPECT_EQ(s.Owner, nullptr);
    EXPECT_EQ(s.Dirty, 0);
  }
}

TEST_F(PageCacheTest, LeastRecentlyUsedSlotIsTakenAndHitsMoveLast) {
  ResetStorageEngine();
  // Pages 1..10 fill slots 1..10 in order.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(SlotNumber(FetchPage(a, n)), n);
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  const int reads = platform::FileFaults::Done(platform::FileOp::Read);
  EXPECT_EQ(SlotNumber(FetchPage(a, 3)), 3);
  EXPECT_EQ(platform::FileFaults::Done(platform::FileOp::Read), reads) << "a hit reads nothing";
  EXPECT_EQ(Order(), (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 3}));
  // The same page number of another index is another page.
  EXPECT_EQ(SlotNumber(FetchPage(b, 3)), 1);
  EXPECT_EQ(Order(), (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10, 3, 1}));
  EXPECT_EQ(g_store.Cache->Slots[0].Owner, &b);
}

TEST_F(PageCacheTest, OnlyDirtyPagesAreWrittenBack) {
  ResetStorageEngine();
  for (int n = 1; n <= 10; ++n) FetchPage(a, n);
  MarkPageDirty(FetchPage(a, 2));
  const int writes = platform::FileFaults::Done(platform::FileOp::Write);
  FetchPage(b, 1);  // evicts a's clean page 1
  EXPECT_EQ(platform::FileFaults::Done(platform::FileOp::Write), writes);
  for (int n = 2; n <= 11; ++n) FetchPage(b, n);  // evicts the rest, page 2 of a dirty
  EXPECT_EQ(platform::FileFaults::Done(platform::FileOp::Write), writes + 1);
}

TEST_F(PageCacheTest, DropIndexPagesLeavesOtherIndexes) {
  ResetStorageEngine();
  CacheSlot& sa = FetchPage(a, 1);
  CacheSlot& sb = FetchPage(b, 1);
  MarkPageDirty(sa);
  MarkPageDirty(sb);
  a.Root = 5;
  DropIndexPages(a);
  EXPECT_EQ(a.Header.RootPage, 5);
  EXPECT_EQ(sa.Owner, nullptr);
  EXPECT_EQ(sb.Owner, &b);
  EXPECT_EQ(sb.Dirty, 1);
  a.Root = a.Header.RootPage = 0;
  ResetStorageEngine();
}

TEST_F(PageCacheTest, AllocateTakesFromTheFreeChainOrTheEnd) {
  ResetStorageEngine();
  std::int32_t n;
  const std::int32_t end = a.RecordCount;
  CacheSlot& s = AllocatePage(a, n);
  EXPECT_EQ(n, end);
  EXPECT_EQ(s.Owner, &a);
  EXPECT_EQ(s.Dirty, 0);
  ReleasePage(s);
  EXPECT_EQ(s.Owner, nullptr);
  EXPECT_EQ(a.Header.FirstFree, end);
  CacheSlot& t = AllocatePage(a, n);
  EXPECT_EQ(n, end);
  EXPECT_EQ(a.Header.FirstFree, -1);
  // Leave the file sound for the close: free the page again.
  ReleasePage(t);
}

// Behind the 10 slots a packed level: a page whose slot is taken comes back
// from it without a read, a dirty one as it was written; an index flushed
// (or closed) has its pages read afresh.
TEST_F(PageCacheTest, PagesWhoseSlotIsTakenComeBackFromThePackedLevel) {
  SetPackedPageBytes(1 << 16);
  ResetStorageEngine();
  const auto reads = [] { return platform::FileFaults::Done(platform::FileOp::Read); };
  const auto writes = [] { return platform::FileFaults::Done(platform::FileOp::Write); };
  std::vector<unsigned char> first(FetchPage(a, 1).Page, FetchPage(a, 1).Page + PageSize);
  CacheSlot& second = FetchPage(a, 2);
  StoreI32(Item(second.Page, 1), 4242);  // another DataRef
  MarkPageDirty(second);
  for (int n = 1; n <= 10; ++n) FetchPage(b, n);  // both of a's pages leave their slots
  EXPECT_EQ(g_store.Cache->Packed.PageCount(), 2u);

  const int readsBefore = reads(), writesBefore = writes();
  const CacheSlot& again = FetchPage(a, 1);
  EXPECT_EQ(reads(), readsBefore) << "from the packed level";
  ASSERT_EQ(ItemCount(again.Page), ItemCount(first.data()));
  EXPECT_EQ(LeftChild(again.Page), LeftChild(first.data()));
  for (int k = 1; k <= ItemCount(first.data()); ++k)
    EXPECT_EQ(0, std::memcmp(Item(again.Page, k), Item(first.data(), k), ItemHeaderSize + Item(first.data(), k)[8]));
  EXPECT_EQ(ItemDataRef(Item(FetchPage(a, 2).Page, 1)), 4242);
  EXPECT_EQ(reads(), readsBefore);
  EXPECT_EQ(writes(), writesBefore);

  FlushKeyIndex(a);
  FetchPage(a, 1);
  EXPECT_EQ(reads(), readsBefore + 1) << "flushed: read afresh";
  // The changed DataRef reached the file.
  FlushKeyIndex(a);
  for (int n = 1; n <= 10; ++n) FetchPage(b, n);
  EXPECT_EQ(ItemDataRef(Item(FetchPage(a, 2).Page, 1)), 4242);
  EXPECT_EQ(reads(), readsBefore + 2);
}

}  // namespace
