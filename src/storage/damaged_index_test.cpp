// Index files damaged on disk stop with ErrDamagedIndex; they never make the
// engine read or write outside its buffers or loop for ever.
#include <fstream>
#include <functional>
#include <random>

#include "storage/index_test_support.h"
#include "storage/key_index.h"
#include "storage/store_test_support.h"

namespace {

constexpr int kKeyLength = 20;
constexpr int kKeys = 150;

std::string KeyOf(int i) { return "key" + std::to_string(1000 + i); }

class DamagedIndexTest : public StoreTest {
 protected:
  // A tree of a root and leaves, plus a freed page on the chain.
  void SetUp() override {
    StoreTest::SetUp();
    KeyIndex ix;
    CreateKeyIndex(ix, "T.ZKX", kKeyLength, false);
    for (int i = 0; i < kKeys; ++i) {
      std::string k = KeyOf(i * 7 % kKeys);
      IndexInsert(ix, i + 1, k);
    }
    CloseKeyIndex(ix);
    bytes = FileBytes("T.ZKX");
    std::vector<std::pair<std::string, std::int32_t>> entries;
    ASSERT_EQ(CheckIndexFile(bytes, kKeyLength, false, entries), "");
    root = I32At(bytes, 8);
    DiskPage r = ReadDiskPage(bytes, kKeyLength, root);
    ASSERT_GT(r.count, 2);
    leaf = r.items[1].child;
    pages = static_cast<std::int32_t>(bytes.size() / DiskPageLength(kKeyLength));
  }
  std::int64_t PageAt(std::int32_t n) const { return static_cast<std::int64_t>(n) * DiskPageLength(kKeyLength); }
  std::int64_t ItemAt(std::int32_t n, int k) const { return PageAt(n) + 5 + (k - 1) * (kKeyLength + 9); }

  // Runs each kind of operation on the damaged file; each either finishes or
  // stops with ErrDamagedIndex.  Returns how many stopped.
  int RunAll() {
    const std::vector<std::function<void(KeyIndex&)>> ops = {
        [](KeyIndex& ix) {
          std::string k;
          std::int32_t r;
          for (IndexNext(ix, r, k); StoreOk; IndexNext(ix, r, k)) {
          }
        },
        [](KeyIndex& ix) {
          std::string k;
          std::int32_t r;
          for (IndexPrev(ix, r, k); StoreOk; IndexPrev(ix, r, k)) {
          }
        },
        [](KeyIndex& ix) {
          for (int i = 0; i < kKeys; ++i) {
            std::string k = KeyOf(i);
            std::int32_t r;
            IndexFind(ix, r, k);
          }
        },
        [](KeyIndex& ix) {
          for (int i = 0; i < kKeys; ++i) {
            std::string k = KeyOf(i) + "x";
            IndexInsert(ix, 1, k);
          }
          FlushKeyIndex(ix);
        },
        [](KeyIndex& ix) {
          for (int i = 0; i < kKeys; ++i) {
            std::string k = KeyOf(i);
            std::int32_t r = 0;
            IndexRemove(ix, r, k);
          }
          FlushKeyIndex(ix);
        },
    };
    const auto damaged = FileBytes("T.ZKX");
    int stops = 0;
    for (std::size_t i = 0; i < ops.size(); ++i) {
      SCOPED_TRACE("operation " + std::to_string(i));
      PutBytes("T.ZKX", 0, damaged);
      ResetStorageEngine();
      windows.clear();
      KeyIndex ix;
      OpenKeyIndex(ix, "T.ZKX", kKeyLength, false);
      EXPECT_TRUE(StoreOk);
      try {
        ops[i](ix);
      } catch (const StoreHalted&) {
        EXPECT_EQ(windows, std::vector<std::uint16_t>{ErrDamagedIndex});
        ++stops;
      }
      platform::CloseFile(ix.File);
    }
    return stops;
  }

  std::vector<unsigned char> bytes;
  std::int32_t root = 0, leaf = 0, pages = 0;
};

TEST_F(DamagedIndexTest, TooManyItems) {
  PutBytes("T.ZKX", PageAt(leaf), {21});
  EXPECT_EQ(RunAll(), 5);
  PutBytes("T.ZKX", PageAt(root), {255});
  EXPECT_EQ(RunAll(), 5);
}

TEST_F(DamagedIndexTest, PageWithoutItems) {
  PutBytes("T.ZKX", PageAt(leaf), {0});
  EXPECT_EQ(RunAll(), 5);
}

TEST_F(DamagedIndexTest, KeyLongerThanTheKeyLength) {
  PutBytes("T.ZKX", ItemAt(leaf, 3) + 8, {kKeyLength + 1});
  EXPECT_EQ(RunAll(), 5);
  PutBytes("T.ZKX", ItemAt(leaf, 3) + 8, {255});
  EXPECT_EQ(RunAll(), 5);
}

TEST_F(DamagedIndexTest, ChildLinkOutsideTheFile) {
  for (std::int32_t link : {pages, pages + 1000, -1, INT32_MIN}) {
    SCOPED_TRACE(link);
    PutBytes("T.ZKX", 0, bytes);
    PutI32("T.ZKX", ItemAt(root, 2) + 4, link);
    EXPECT_EQ(RunAll(), 5);
    PutBytes("T.ZKX", 0, bytes);
    PutI32("T.ZKX", PageAt(root) + 1, link);
    EXPECT_EQ(RunAll(), 5);
  }
}

TEST_F(DamagedIndexTest, RootOutsideTheFile) {
  for (std::int32_t link : {pages, -5}) {
    SCOPED_TRACE(link);
    PutI32("T.ZKX", 8, link);
    EXPECT_EQ(RunAll(), 5);
  }
  // The header itself is no page.
  PutI32("T.ZKX", 8, 0);
  EXPECT_EQ(RunAll(), 0) << "root 0 is an empty index";
}

TEST_F(DamagedIndexTest, LinksInACircle) {
  // The root's first child is the root again: every descent runs deeper
  // than the path can hold.
  PutI32("T.ZKX", PageAt(root) + 1, root);
  EXPECT_GE(RunAll(), 4);
  PutBytes("T.ZKX", 0, bytes);
  // A leaf that points back up at the root.
  PutI32("T.ZKX", PageAt(leaf) + 1, root);
  for (int k = 1; k <= ReadDiskPage(bytes, kKeyLength, leaf).count; ++k) PutI32("T.ZKX", ItemAt(leaf, k) + 4, root);
  // Walks and inserts run round; a find of a key on that page stops there.
  EXPECT_GE(RunAll(), 3);
}

TEST_F(DamagedIndexTest, FreeChainLinkOutsideTheFile) {
  PutI32("T.ZKX", 0, pages + 3);
  PutI32("T.ZKX", 4, 1);
  // Only the inserts take pages.
  EXPECT_EQ(RunAll(), 1);
}

TEST_F(DamagedIndexTest, UnderfilledPagesDoNotCorruptMemory) {
  // A leaf with 3 items: removing from it reaches a rebalance of a page that
  // cannot be one of this tree.
  PutBytes("T.ZKX", PageAt(leaf), {3});
  int stops = RunAll();
  EXPECT_GE(stops, 1);
  // A sibling with too few items to lend or merge.
  PutBytes("T.ZKX", 0, bytes);
  PutBytes("T.ZKX", PageAt(ReadDiskPage(bytes, kKeyLength, root).items[2].child), {2});
  EXPECT_GE(RunAll(), 1);
}

TEST_F(DamagedIndexTest, RandomDamageNeverCrashes) {
  std::mt19937 rng(4);
  for (int round = 0; round < 40; ++round) {
    PutBytes("T.ZKX", 0, bytes);
    for (int n = 0; n < 6; ++n) {
      std::int64_t at = DiskPageLength(kKeyLength) + static_cast<std::int64_t>(rng() % (bytes.size() - DiskPageLength(kKeyLength)));
      PutBytes("T.ZKX", at, {static_cast<unsigned char>(rng())});
    }
    RunAll();
  }
}

// Found by fuzzing: a page whose item links lead back into the tree above
// it.  Every page passes the checks on reading and the path stays within its
// depth, yet a walk returned the same keys again and again: more items than
// the one page holds before the depth check stopped it.
TEST_F(StoreTest, WalkThroughJoinedLinksStops) {
  const std::size_t size = 3091;
  const std::vector<std::pair<std::size_t, unsigned char>> bytes = {
      {0, 255}, {1, 255}, {2, 255}, {3, 255}, {8, 1}, {12, 9}, {13, 6}, {18, 1}, {21, 19}, {457, 1},
      {864, 37}, {1020, 2}, {1261, 4}, {1545, 10}, {1558, 5}, {1559, 107}, {1560, 101}, {1561, 121},
      {1562, 49}, {1563, 48}, {1609, 6}, {1627, 2}, {1635, 5}, {1636, 71}, {1637, 97}, {1638, 109},
      {1639, 109}, {1640, 97}, {1704, 3}, {1712, 4}, {1713, 107}, {1714, 51}, {1715, 53}, {1716, 103},
      {1811, 64}, {2165, 5}, {2178, 5}, {2179, 65}, {2180, 108}, {2181, 112}, {2182, 104}, {2183, 97},
      {2247, 1}, {2255, 4}, {2256, 66}, {2257, 101}, {2258, 116}, {2259, 97}, {2324, 2}, {2332, 5},
      {2333, 71}, {2334, 97}, {2335, 109}, {2336, 109}, {2337, 97}, {2478, 7}, {2486, 4}, {2487, 90},
      {2488, 101}, {2489, 116}, {2490, 97}, {2935, 1}, {2936, 11}, {3020, 2}};
  std::vector<unsigned char> image(size, 0);
  for (auto [at, b] : bytes) image[at] = b;
  for (int direction : {1, -1}) {
    platform::WriteFileBytes("B.CRP", std::string(image.begin(), image.end()));
    KeyIndex ix;
    OpenKeyIndex(ix, "B.CRP", 68, false);
    ASSERT_TRUE(StoreOk);
    std::string key;
    std::int32_t ref = 0;
    int returned = 0;
    EXPECT_EQ(FatalCode([&] {
                for (int n = 0; n < 100000; ++n) {
                  if (direction > 0)
                    IndexNext(ix, ref, key);
                  else
                    IndexPrev(ix, ref, key);
                  if (!StoreOk) return;
                  ++returned;
                }
              }),
              ErrDamagedIndex);
    EXPECT_LE(returned, PageItems) << "direction " << direction;
    platform::CloseFile(ix.File);
    ResetStorageEngine();
  }
}

}  // namespace

namespace {

// With duplicates allowed, entries equal in key and DataRef never stand in a
// sound index: a walk that meets one again has come round a loop.
TEST_F(StoreTest, ADuplicatesWalkThatComesRoundStops) {
  constexpr int kLength = 68;
  const int pageLength = 20 * (kLength + 9) + 5;
  std::vector<unsigned char> image(static_cast<std::size_t>(2 * pageLength), 0);
  StoreI32(image.data(), -1);                                   // FirstFree
  StoreI32(image.data() + 8, 1);                                // RootPage
  StoreU16(image.data() + 12, static_cast<std::uint16_t>(pageLength));
  unsigned char* page = image.data() + pageLength;
  page[0] = 20;  // twenty items of the empty key with DataRef 0
  StoreI32(page + 5 + 17 * (kLength + 9) + 4, 1);  // item 18 leads back to the root
  std::ofstream("D.IDX", std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                 static_cast<std::streamsize>(image.size()));
  for (bool forward : {true, false}) {
    EXPECT_EQ(FatalCode([forward] {
                KeyIndex ix;
                OpenKeyIndex(ix, "D.IDX", kLength, true);
                std::string k;
                std::int32_t r = 0;
                for (int i = 0; i < 100; ++i) forward ? IndexNext(ix, r, k) : IndexPrev(ix, r, k);
              }),
              ErrDamagedIndex);
  }
}

}  // namespace
