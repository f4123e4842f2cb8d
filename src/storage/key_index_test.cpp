/*
 * Checks the key index on small trees whose shape can be worked out by hand. Entries go in and out
 * through the public calls, then a flush writes the pages and the file's bytes are compared with
 * the expected page contents, header fields and free list. The fixture's one index is shared by
 * its helpers, and page contents read from the bytes show the tree only as of the last flush.
 * StoreOk holds the outcome of the latest call, so it has to be tested before the next one.
 */
#include "storage/key_index.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/cp437.h"
#include "storage/index_test_support.h"
#include "storage/store_test_support.h"

namespace {

// Two digits with a leading zero keep byte order equal to number order up to 99; K100 would sort
// before K11.
std::string Key(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "K%02d", i);
  return buf;
}

class KeyIndexTest : public StoreTest {
 protected:
  // Gives pages of 20 * (20 + 9) + 5 = 585 bytes.
  static constexpr int kKeyLength = 20;

  void Create(bool duplicates = false, int keyLength = kKeyLength) {
    CreateKeyIndex(ix, "T.ZKX", static_cast<std::uint8_t>(keyLength), duplicates);
    ASSERT_TRUE(StoreOk);
  }
  // Works on a copy, since the index may cut the key in place. A failed ASSERT leaves only the
  // helper, not the test that called it.
  void Insert(const std::string& k, std::int32_t ref) {
    std::string key = k;
    IndexInsert(ix, ref, key);
    ASSERT_TRUE(StoreOk) << k;
  }
  void Remove(const std::string& k) {
    std::string key = k;
    // Reference 0 is ignored without duplicates. In an index with duplicates it would be part of
    // what is looked for, so this helper does not suit one.
    std::int32_t ref = 0;
    IndexRemove(ix, ref, key);
    ASSERT_TRUE(StoreOk) << k;
  }
  // Inserts K01 .. Kn in a shuffled order.
  void InsertKeys(int n) {
    std::vector<int> order;
    for (int i = 1; i <= n; ++i) order.push_back(i);
    // The order comes from a fixed seed and is the same on every run. Each key gets its own number
    // as reference, which later checks use.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int i : order) Insert(Key(i), i);
  }
  // Flushes and reads the file back; the shape is checked on the way.
  std::vector<unsigned char> Flushed() {
    // Without the flush the file could lack changes that are still only in the cache.
    FlushKeyIndex(ix);
    auto bytes = FileBytes("T.ZKX");
    std::vector<std::pair<std::string, std::int32_t>> entries;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(CheckIndexFile(bytes, ix.KeyLength, ix.AllowDuplicates, entries), "");
    return bytes;
  }
  DiskPage Page(const std::vector<unsigned char>& bytes, std::int32_t n) {
    return ReadDiskPage(bytes, ix.KeyLength, n);
  }
  static std::vector<std::string> Keys(const DiskPage& page) {
    std::vector<std::string> out;
    for (const DiskItem& item : page.items) out.push_back(item.key);
    return out;
  }
  // Both ends are included: KeyRange(1, 10) gives ten keys.
  static std::vector<std::string> KeyRange(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(Key(i));
    return out;
  }
  std::vector<std::string> WalkForward() {
    std::vector<std::string> out;
    std::string key;
    std::int32_t ref;
    // An unpositioned cursor makes IndexNext start at the smallest key. The walk ends on a failed
    // step, so StoreOk is false afterwards and says nothing about calls made before.
    IndexRewind(ix);
    for (IndexNext(ix, ref, key); StoreOk; IndexNext(ix, ref, key)) out.push_back(key);
    return out;
  }
  std::vector<std::string> WalkBackward() {
    std::vector<std::string> out;
    std::string key;
    std::int32_t ref;
    // From the same unpositioned state IndexPrev starts at the greatest key.
    IndexRewind(ix);
    for (IndexPrev(ix, ref, key); StoreOk; IndexPrev(ix, ref, key)) out.push_back(key);
    return out;
  }

  KeyIndex ix;
};

// The estimate of where the cursor stands grows along a walk and stays
// near the share of the keys passed.
TEST_F(KeyIndexTest, CursorPositionFollowsTheWalk) {
  // A second index, which hides the fixture's one of the same name.
  KeyIndex ix;
  CreateKeyIndex(ix, "P.ZKX", 8, false);
  constexpr int kKeys = 5000;
  for (int i = 0; i < kKeys; ++i) {
    // 7919 and 5000 share no factor, so every key from 100000 to 104999 comes up once, out of
    // order.
    std::string k = std::to_string(100000 + i * 7919 % kKeys);
    IndexInsert(ix, i + 1, k);
  }
  EXPECT_EQ(IndexCursorPosition(ix), 0.0) << "not positioned";
  std::int32_t ref = 0;
  std::string key;
  double last = 0;
  int i = 0;
  for (IndexNext(ix, ref, key); StoreOk; IndexNext(ix, ref, key), ++i) {
    const double p = IndexCursorPosition(ix);
    // Neighbouring entries may share an estimate, but it must not fall.
    ASSERT_GE(p, last) << key;
    ASSERT_LT(p, 1.0);
    // Entry i has i keys before it, so at i = 2500 the estimate must lie within 0.1 of 0.5.
    ASSERT_NEAR(p, static_cast<double>(i) / kKeys, 0.1) << key;
    last = p;
  }
  EXPECT_EQ(i, kKeys);
  CloseKeyIndex(ix);
}

TEST_F(KeyIndexTest, EmptyIndexHasNoEntries) {
  Create();
  std::string key = "A";
  std::int32_t ref = -5;
  IndexNext(ix, ref, key);
  EXPECT_FALSE(StoreOk);
  IndexPrev(ix, ref, key);
  EXPECT_FALSE(StoreOk);
  IndexFind(ix, ref, key);
  EXPECT_FALSE(StoreOk);
  IndexSearch(ix, ref, key);
  EXPECT_FALSE(StoreOk);
  IndexRemove(ix, ref, key);
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(ix.Root, 0);
  CloseKeyIndex(ix);
  // Only the header is left, which is as long as a page: 585 bytes.
  EXPECT_EQ(FileBytes("T.ZKX").size(), static_cast<std::size_t>(DiskPageLength(kKeyLength)));
}

TEST_F(KeyIndexTest, FirstInsertMakesALeafRoot) {
  Create();
  Insert("Hund", 42);
  EXPECT_EQ(ix.Root, 1);
  auto bytes = Flushed();
  EXPECT_EQ(I32At(bytes, 8), 1) << "RootPage in the header";
  DiskPage root = Page(bytes, 1);
  EXPECT_EQ(root.count, 1);
  // Child number 0 means no page, here and in the item below, which makes the root a leaf.
  EXPECT_EQ(root.left, 0);
  EXPECT_EQ(root.items[0].key, "Hund");
  EXPECT_EQ(root.items[0].dataRef, 42);
  EXPECT_EQ(root.items[0].child, 0);
}

TEST_F(KeyIndexTest, TwentyFirstKeySplitsTheRoot) {
  Create();
  InsertKeys(20);
  auto bytes = Flushed();
  EXPECT_EQ(Page(bytes, 1).count, 20);
  Insert(Key(21), 21);
  bytes = Flushed();
  EXPECT_EQ(bytes.size(), 4u * static_cast<std::size_t>(DiskPageLength(kKeyLength))) << "3 pages + header";
  DiskPage root = Page(bytes, ix.Root);
  ASSERT_EQ(root.count, 1);
  // Of the 21 keys the middle one, K11, moves up and ten stay on each side. Smaller keys hang on
  // the page's left link, greater ones on the item's child.
  EXPECT_EQ(root.items[0].key, Key(11));
  EXPECT_EQ(Keys(Page(bytes, root.left)), KeyRange(1, 10));
  EXPECT_EQ(Keys(Page(bytes, root.items[0].child)), KeyRange(12, 21));
}

// Every position of the new key among the 20 of a full page.
TEST_F(KeyIndexTest, SplitPlacesTheNewKeyWherever) {
  for (int pos = 0; pos <= 20; ++pos) {
    SCOPED_TRACE(pos);
    Create();
    std::vector<std::string> all;
    // Even numbers K02 to K42 leave a gap before each key. The extra key at pos 3 is K07, between
    // K06 and K08.
    for (int i = 0; i < 21; ++i) all.push_back(Key(i * 2 + 2));
    std::string extra = Key(pos * 2 + 1);
    for (const std::string& k : all) Insert(k, 1);
    Insert(extra, 2);
    all.push_back(extra);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(WalkForward(), all);
    // Called for the shape check it makes on the way.
    auto bytes = Flushed();
    CloseKeyIndex(ix);
  }
}

TEST_F(KeyIndexTest, ItemsArePackedToTheKeyLengthOnDisk) {
  Create(false, 68);
  std::string umlaut;
  umlaut += "Ärger"_cp;
  // The entries are listed in key order: the empty key first, the one starting with a byte above
  // 127 last. The loops below count on that.
  const std::vector<std::pair<std::string, std::int32_t>> entries = {
      {"", 7}, {std::string(68, 'z'), -2}, {umlaut, 0x01020304}};
  for (const auto& [k, r] : entries) Insert(k, r);
  auto bytes = Flushed();
  // An item takes 4 + 4 + 1 + 68 = 77 bytes and a page 20 * 77 + 5 = 1545. Page 1 follows a header
  // of the same length.
  const std::size_t page = 1 * 1545;
  EXPECT_EQ(bytes[page], 3);
  EXPECT_EQ(I32At(bytes, page + 1), 0);
  for (std::size_t k = 1; k <= entries.size(); ++k) {
    SCOPED_TRACE(k);
    // Count byte and left link take the first 5 bytes. Each item then holds its reference, its
    // child, the key's length and the key, so item 2 starts at 82.
    const std::size_t at = page + 5 + (k - 1) * 77;
    const auto& [key, ref] = entries[k - 1];
    EXPECT_EQ(I32At(bytes, at), ref);
    EXPECT_EQ(I32At(bytes, at + 4), 0);
    EXPECT_EQ(bytes[at + 8], key.size());
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(at) + 9, bytes.begin() + static_cast<long>(at + 9 + key.size())), key);
  }
  // Read back through the cache: the items are spread out again.
  CloseKeyIndex(ix);
  OpenKeyIndex(ix, "T.ZKX", 68, false);
  ASSERT_TRUE(StoreOk);
  std::string key;
  std::int32_t ref;
  for (const auto& [k, r] : entries) {
    IndexNext(ix, ref, key);
    ASSERT_TRUE(StoreOk);
    EXPECT_EQ(key, k);
    EXPECT_EQ(ref, r);
  }
  // A change written back keeps the packed layout.
  Insert("M", 9);
  bytes = Flushed();
  // M sorts behind the empty key and becomes item 2, so the two longer keys move up one place to
  // items 3 and 4.
  EXPECT_EQ(bytes[page], 4);
  EXPECT_EQ(bytes[page + 5 + 1 * 77 + 8], 1);
  EXPECT_EQ(bytes[page + 5 + 1 * 77 + 9], 'M');
  EXPECT_EQ(I32At(bytes, page + 5 + 1 * 77), 9);
  EXPECT_EQ(bytes[page + 5 + 2 * 77 + 8], 68);
  EXPECT_EQ(bytes[page + 5 + 3 * 77 + 8], 5);
  EXPECT_EQ(I32At(bytes, page + 5 + 3 * 77), 0x01020304);
  CloseKeyIndex(ix);
}

// Two leaves of 10 under a root of one: removing from the left leaf merges
// (the right one has only 10), and the root disappears.
TEST_F(KeyIndexTest, MergeWithRightSiblingDropsTheRoot) {
  Create();
  InsertKeys(21);
  auto bytes = Flushed();
  // The page numbers are taken before the removal, since two of these pages are freed by it.
  const std::int32_t oldRoot = ix.Root;
  const std::int32_t left = Page(bytes, oldRoot).left;
  const std::int32_t right = Page(bytes, oldRoot).items[0].child;
  Remove(Key(1));
  bytes = Flushed();
  EXPECT_EQ(ix.Root, left);
  EXPECT_EQ(I32At(bytes, 8), left);
  // The left leaf drops to 9 keys, below the minimum of 10. With K11 from the root and the 10 of
  // its neighbour it holds exactly 20.
  EXPECT_EQ(Keys(Page(bytes, left)), KeyRange(2, 21));
  EXPECT_EQ(I32At(bytes, 0), oldRoot) << "root freed last";
  // The header names the first free page, and a free page starts with the number of the next one.
  EXPECT_EQ(I32At(bytes, static_cast<std::size_t>(oldRoot) * DiskPageLength(kKeyLength)), right);
  // The count of free pages.
  EXPECT_EQ(I32At(bytes, 4), 2);
}

TEST_F(KeyIndexTest, BorrowFromRightSibling) {
  Create();
  InsertKeys(22);
  auto bytes = Flushed();
  DiskPage root = Page(bytes, ix.Root);
  Remove(Key(1));
  bytes = Flushed();
  // With K11 in the root, the borrowed key goes round through it: K11 comes down to the left leaf
  // and K12 goes up in its place.
  EXPECT_EQ(Keys(Page(bytes, ix.Root)), std::vector<std::string>{Key(12)});
  // The page numbers read before the removal still hold, because a borrow moves items and frees no
  // page.
  EXPECT_EQ(Keys(Page(bytes, root.left)), KeyRange(2, 11));
  EXPECT_EQ(Keys(Page(bytes, root.items[0].child)), KeyRange(13, 22));
  // -1 marks an empty free list.
  EXPECT_EQ(I32At(bytes, 0), -1);
}

TEST_F(KeyIndexTest, BorrowFromLeftSibling) {
  Create();
  InsertKeys(21);
  // Sorts right behind K05 and gives the left leaf an eleventh key, one it can lend.
  Insert("K05a", 99);
  // Everything on disk and out of the cache: the borrow must write all three
  // pages it changed.
  auto bytes = Flushed();
  DiskPage root = Page(bytes, ix.Root);
  // The right leaf falls to 9 keys, so K11 comes down to its front and K10 goes up into the root.
  Remove(Key(21));
  bytes = Flushed();
  EXPECT_EQ(Keys(Page(bytes, ix.Root)), std::vector<std::string>{Key(10)});
  EXPECT_EQ(Keys(Page(bytes, root.left)),
            (std::vector<std::string>{"K01", "K02", "K03", "K04", "K05", "K05a", "K06", "K07", "K08", "K09"}));
  EXPECT_EQ(Keys(Page(bytes, root.items[0].child)), KeyRange(11, 20));
}

TEST_F(KeyIndexTest, MergeWithLeftSibling) {
  Create();
  InsertKeys(21);
  auto bytes = Flushed();
  DiskPage root = Page(bytes, ix.Root);
  // Leaves 9 keys on the right and only 10 on the left, so nothing can be lent. 10 + K11 + 9 make
  // 20 and go into the left page, which becomes the root.
  Remove(Key(21));
  bytes = Flushed();
  EXPECT_EQ(ix.Root, root.left);
  EXPECT_EQ(Keys(Page(bytes, root.left)), KeyRange(1, 20));
  EXPECT_EQ(I32At(bytes, 4), 2);
}

TEST_F(KeyIndexTest, RemovingTheLastKeyEmptiesTheTree) {
  Create();
  Insert("A", 1);
  const std::int32_t root = ix.Root;
  Remove("A");
  EXPECT_EQ(ix.Root, 0);
  auto bytes = Flushed();
  EXPECT_EQ(I32At(bytes, 8), 0);
  // The page is not cut off the file but heads the free list, whose count becomes 1.
  EXPECT_EQ(I32At(bytes, 0), root);
  EXPECT_EQ(I32At(bytes, 4), 1);
  // The freed page is taken again for the next root.
  Insert("B", 2);
  EXPECT_EQ(ix.Root, root);
  Flushed();
}

TEST_F(KeyIndexTest, InnerKeyIsReplacedByItsPredecessor) {
  Create();
  InsertKeys(60);
  auto before = WalkForward();
  // Remove every key that sits on an inner page.
  auto bytes = Flushed();
  // A copy of the root as it was, so the loop keeps its list of keys while the removals change the
  // tree.
  DiskPage root = Page(bytes, ix.Root);
  for (const DiskItem& item : root.items) {
    std::string key = item.key;
    std::int32_t ref = 0;
    IndexRemove(ix, ref, key);
    ASSERT_TRUE(StoreOk);
    // The reference must be that of the removed key, not of the predecessor that takes its place.
    // K07 gives 7, since stoi reads decimal.
    EXPECT_EQ(ref, std::stoi(item.key.substr(1)));
    before.erase(std::find(before.begin(), before.end(), item.key));
    EXPECT_EQ(WalkForward(), before);
    Flushed();
  }
}

TEST_F(KeyIndexTest, KeysAreCutToTheKeyLength) {
  Create(false, 5);
  std::string key = "ABCDEFGH";
  IndexInsert(ix, 1, key);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(key, "ABCDE");
  // Differs from the stored key only behind the fifth byte, so after the cut it is the same key.
  std::string probe = "ABCDEXYZ";
  std::int32_t ref = 0;
  IndexFind(ix, ref, probe);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(probe, "ABCDE");
  EXPECT_EQ(ref, 1);
  probe = "ABCDEQ";
  IndexSearch(ix, ref, probe);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(probe, "ABCDE");
  probe = "ABCDE-";
  IndexRemove(ix, ref, probe);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(probe, "ABCDE");
  EXPECT_EQ(ix.Root, 0);
}

TEST_F(KeyIndexTest, RewindThenPrevGivesTheGreatestKey) {
  Create();
  InsertKeys(45);
  std::string key;
  std::int32_t ref;
  // The cursor is unpositioned first, so that the step starts from the end of the order.
  IndexRewind(ix);
  IndexPrev(ix, ref, key);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(key, Key(45));
  IndexRewind(ix);
  IndexNext(ix, ref, key);
  EXPECT_EQ(key, Key(1));
  auto backward = WalkBackward();
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, KeyRange(1, 45));
  EXPECT_EQ(WalkForward(), KeyRange(1, 45));
}

TEST_F(KeyIndexTest, FindOfAnAbsentKeyLeavesTheCursorOnTheSmallerKey) {
  Create();
  InsertKeys(50);
  // Expected results of one step forward and one step back, each taken right after a failed find.
  struct Case {
    std::string probe;
    bool nextOk;
    std::string next;
    bool prevOk;
    std::string prev;
  } cases[] = {
      {"K10a", true, "K11", true, "K09"},  // cursor on K10
      {"K00", true, "K01", true, "K50"},   // nothing smaller: not positioned
      {"K99", false, "", true, "K49"},     // cursor on K50
      {"K20a", true, "K21", true, "K19"},  // K20 sits on an inner page or not: same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    std::string key = c.probe;
    std::int32_t ref = 0;
    IndexFind(ix, ref, key);
    EXPECT_FALSE(StoreOk);
    IndexNext(ix, ref, key);
    EXPECT_EQ(StoreOk, c.nextOk);
    if (c.nextOk) {
      EXPECT_EQ(key, c.next);
    }
    key = c.probe;
    // The find is repeated because the step forward has moved the cursor.
    IndexFind(ix, ref, key);
    IndexPrev(ix, ref, key);
    EXPECT_EQ(StoreOk, c.prevOk);
    if (c.prevOk) {
      EXPECT_EQ(key, c.prev);
    }
  }
  // Every key of the tree, wherever it sits, is found and steps on.
  for (int i = 1; i <= 50; ++i) {
    std::string key = Key(i);
    std::int32_t ref = 0;
    IndexFind(ix, ref, key);
    ASSERT_TRUE(StoreOk);
    EXPECT_EQ(ref, i);
    IndexNext(ix, ref, key);
    EXPECT_EQ(StoreOk, i < 50);
    if (i < 50) {
      EXPECT_EQ(key, Key(i + 1));
    }
    key = Key(i);
    IndexFind(ix, ref, key);
    IndexPrev(ix, ref, key);
    EXPECT_EQ(StoreOk, i > 1);
    if (i > 1) {
      EXPECT_EQ(key, Key(i - 1));
    }
  }
}

TEST_F(KeyIndexTest, SearchGivesTheFirstKeyNotSmaller) {
  Create();
  for (const char* k : {"Apfel", "Birne", "Kirsche", "birne"}) Insert(k, 1);
  struct Case {
    std::string probe;
    bool ok;
    // A prefix sorts first: "Bir" stops at Birne, while "Birnen" is already past it. Capitals sort
    // before small letters, so "Z" leads to birne and "c" is behind everything.
    std::string found;
  } cases[] = {{"", true, "Apfel"}, {"Birne", true, "Birne"}, {"Bir", true, "Birne"},
               {"Birnen", true, "Kirsche"}, {"Z", true, "birne"}, {"c", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probe);
    std::string key = c.probe;
    std::int32_t ref;
    IndexSearch(ix, ref, key);
    EXPECT_EQ(StoreOk, c.ok);
    if (c.ok) {
      EXPECT_EQ(key, c.found);
    }
  }
}

TEST_F(KeyIndexTest, KeysCompareByUnsignedBytes) {
  Create();
  const std::string high = "\x84";  // ä in code page 437
  for (const std::string& k : {high, std::string("z"), std::string("Z"), std::string("zz"), std::string("\x01")})
    Insert(k, 1);
  // Compared as signed characters, byte 0x84 would be negative and come first instead of last.
  EXPECT_EQ(WalkForward(), (std::vector<std::string>{"\x01", "Z", "z", "zz", high}));
}

TEST_F(KeyIndexTest, InsertAndRemoveUnpositionTheCursor) {
  Create();
  InsertKeys(30);
  std::string key = Key(15);
  std::int32_t ref;
  IndexFind(ix, ref, key);
  Insert("K15a", 100);
  IndexNext(ix, ref, key);
  // A cursor still standing on K15 would have given K15a; an unpositioned one starts over at K01.
  EXPECT_EQ(key, Key(1));
  key = Key(20);
  IndexFind(ix, ref, key);
  Remove(Key(3));
  IndexNext(ix, ref, key);
  EXPECT_EQ(key, Key(1));
  key = Key(20);
  IndexFind(ix, ref, key);
  std::string absent = "nope";
  // A removal that finds nothing unpositions the cursor as well.
  IndexRemove(ix, ref, absent);
  EXPECT_FALSE(StoreOk);
  IndexNext(ix, ref, key);
  EXPECT_EQ(key, Key(1));
}

TEST_F(KeyIndexTest, PresentKeyIsNotInsertedAgain) {
  Create();
  InsertKeys(25);
  auto before = Flushed();
  std::string key = Key(7);
  IndexInsert(ix, 555, key);
  EXPECT_FALSE(StoreOk);
  // The refused insert must not change a single byte of the file, free list and header included.
  EXPECT_EQ(Flushed(), before);
  key = Key(7);
  std::int32_t ref = 0;
  IndexFind(ix, ref, key);
  EXPECT_EQ(ref, 7);
}

TEST_F(KeyIndexTest, WithoutDuplicatesRemoveIgnoresTheGivenReference) {
  Create();
  Insert("A", 11);
  std::string key = "A";
  std::int32_t ref = 999;
  IndexRemove(ix, ref, key);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(ref, 11);
}

TEST_F(KeyIndexTest, DuplicateKeysAreOrderedByReference) {
  Create(true);
  for (auto [k, r] : std::vector<std::pair<std::string, int>>{{"K", 5}, {"K", 3}, {"K", 9}, {"J", 1}, {"L", 2}})
    Insert(k, r);
  std::string key = "K";
  std::int32_t ref = 0;
  IndexFind(ix, ref, key);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(ref, 3) << "the first of the equal keys";
  std::vector<std::int32_t> refs;
  // Stops on L, with the step itself successful, so key is L afterwards.
  for (; StoreOk && key == "K"; IndexNext(ix, ref, key)) refs.push_back(ref);
  EXPECT_EQ(refs, (std::vector<std::int32_t>{3, 5, 9}));
  EXPECT_EQ(key, "L");
  key = "K";
  // Only the same key with the same reference counts as present.
  IndexInsert(ix, 5, key);
  EXPECT_FALSE(StoreOk);
  key = "K";
  // With duplicates the reference picks the entry, and K has none with 7.
  ref = 7;
  IndexRemove(ix, ref, key);
  EXPECT_FALSE(StoreOk);
  ref = 9;
  IndexRemove(ix, ref, key);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(ref, 9);
  key = "Ka";
  IndexFind(ix, ref, key);
  EXPECT_FALSE(StoreOk) << "the next key differs";
  // The failed find still hands over the entry it stepped on to. For M below there is none.
  EXPECT_EQ(key, "L");
  key = "M";
  IndexFind(ix, ref, key);
  EXPECT_FALSE(StoreOk);
}

TEST_F(KeyIndexTest, ReopenedIndexHasTheSameEntries) {
  Create();
  InsertKeys(70);
  // Takes out K01, K04 and so on to K70, 24 keys, which leaves 46 to be read back.
  for (int i = 1; i <= 70; i += 3) Remove(Key(i));
  auto keys = WalkForward();
  CloseKeyIndex(ix);
  OpenKeyIndex(ix, "T.ZKX", kKeyLength, false);
  ASSERT_TRUE(StoreOk);
  EXPECT_EQ(WalkForward(), keys);
  CloseKeyIndex(ix);
}

TEST_F(KeyIndexTest, OpenWithAnotherKeyLengthStops) {
  Create();
  CloseKeyIndex(ix);
  // The file has pages of 585 bytes. A key length of 21 asks for 605 and one of 19 for 565, so
  // neither fits.
  EXPECT_EQ(FatalCode([&] { OpenKeyIndex(ix, "T.ZKX", kKeyLength + 1, false); }), ErrIndexPageLength);
  ResetStorageEngine();
  EXPECT_EQ(FatalCode([&] { OpenKeyIndex(ix, "T.ZKX", kKeyLength - 1, false); }), ErrIndexPageLength);
}

TEST_F(KeyIndexTest, KeyLengthAboveTheMaximumStops) {
  EXPECT_EQ(FatalCode([&] { CreateKeyIndex(ix, "T.ZKX", MaxKeyLength + 1, false); }), ErrKeyTooLong);
  ResetStorageEngine();
  EXPECT_EQ(FatalCode([&] { OpenKeyIndex(ix, "T.ZKX", MaxKeyLength + 1, false); }), ErrKeyTooLong);
  ResetStorageEngine();
  CreateKeyIndex(ix, "M.ZKX", MaxKeyLength, false);
  EXPECT_TRUE(StoreOk);
  // The general form of 20 * (KeyLength + 9) + 5.
  EXPECT_EQ(ix.PageLength(), 20 * MaxKeyLength + 185);
  CloseKeyIndex(ix);
}

TEST_F(KeyIndexTest, MissingIndexIsNoFatalError) {
  OpenKeyIndex(ix, "NONE.ZKX", kKeyLength, false);
  // Opening reports an absent file through StoreOk and StoreError and lets the program go on.
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(StoreError, 2);
  EXPECT_TRUE(windows.empty());
}

TEST_F(KeyIndexTest, CreateFailureIsFatalForAnIndex) {
  // Creating, unlike opening, stops the program when the file cannot be made, here for want of the
  // directory.
  EXPECT_EQ(FatalCode([&] { CreateKeyIndex(ix, "NODIR/T.ZKX", kKeyLength, false); }), 2);
}

}  // namespace
