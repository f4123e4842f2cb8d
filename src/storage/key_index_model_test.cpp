// Random operations on several indexes at once, checked against std::set and
// against the tree's shape on disk.
#include <optional>
#include <random>
#include <set>

#include "storage/index_test_support.h"
#include "storage/key_index.h"
#include "storage/store_test_support.h"

namespace {

using Entry = std::pair<std::string, std::int32_t>;

// Without duplicates only the key counts: {"A", 1} and {"A", 2} are one entry, so the set refuses
// the second and find ignores the reference, as the index does.
struct EntryOrder {
  bool duplicates;
  bool operator()(const Entry& a, const Entry& b) const {
    if (a.first != b.first) return a.first < b.first;  // char_traits: unsigned bytes
    return duplicates && a.second < b.second;
  }
};

struct Config {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  bool duplicates;
  int keyLength;
  int alphabet;    // letters keys are made of
  int batches;
  int opsPerBatch;
  int insertWeight;  // of 10 operations that change the tree
  int cacheSlots;    // of the page pool; 0: the default size
  std::size_t packedBytes = kDefaultPacked;  // of the pool's packed level
};

// One index and its model, cursor included.
struct Modelled {
  KeyIndex ix;
  std::string name;
  std::set<Entry, EntryOrder> model;
  // Held as a value so that bounds can be searched from it; empty means not positioned.
  std::optional<Entry> cursor;
  // The order must be passed in: a default-built set would have duplicates = false and merge equal
  // keys.
  explicit Modelled(bool duplicates) : model(EntryOrder{duplicates}) {}
};

class KeyIndexModelTest : public StoreTest, public ::testing::WithParamInterface<Config> {
 protected:
  // Lengths run from 0 to two bytes over the key length, so both the empty key and keys the index
  // has to cut come up.
  std::string RandomKey() {
    const Config& c = GetParam();
    std::uniform_int_distribution<int> len(0, c.keyLength + 2);
    std::uniform_int_distribution<int> ch(0, c.alphabet - 1);
    std::string key(static_cast<std::size_t>(len(rng)), ' ');
    // Letters, digits and bytes above 127 (unsigned order matters).
    for (char& x : key) {
      int v = ch(rng);
      // v = 3 gives 'B', v = 4 gives byte 0x84 and v = 5 gives '1'.
      x = static_cast<char>(v % 3 == 0 ? 'A' + v / 3 : v % 3 == 1 ? 0x80 + v : '0' + v / 3);
    }
    return key;
  }
  std::string Cut(std::string key) const {
    if (key.size() > static_cast<std::size_t>(GetParam().keyLength)) key.resize(static_cast<std::size_t>(GetParam().keyLength));
    return key;
  }
  // A key of the model in `existing` of 4 cases, else a random one.
  Entry Probe(Modelled& m, unsigned existing = 2) {
    if (!m.model.empty() && rng() % 4 < existing) {
      auto it = m.model.begin();
      std::advance(it, static_cast<long>(rng() % m.model.size()));
      return *it;
    }
    // The key is not cut yet. References from only 50 values make equal pairs of key and reference
    // likely, and none is 0, which CoreSearch relies on.
    return {RandomKey(), static_cast<std::int32_t>(rng() % 50 + 1)};
  }

  // Checks a call that must land on the entry at `it` or, when that is the end, must fail and
  // leave the cursor not positioned. On failure key and ref are not looked at.
  void ExpectCursorEntry(Modelled& m, std::optional<std::set<Entry>::const_iterator> it, std::int32_t ref,
                         const std::string& key) {
    if (it && *it != m.model.end()) {
      EXPECT_TRUE(StoreOk);
      EXPECT_EQ(key, (*it)->first);
      EXPECT_EQ(ref, (*it)->second);
      m.cursor = **it;
    } else {
      EXPECT_FALSE(StoreOk);
      m.cursor.reset();
    }
  }

  // Moves index and model by one entry. A step off either end unpositions the cursor, so the next
  // step starts again from the first or the last entry.
  void Step(Modelled& m, bool forward) {
    std::int32_t ref = -1;
    std::string key = "junk";
    auto& s = m.model;
    std::set<Entry>::const_iterator it;
    if (forward) {
      IndexNext(m.ix, ref, key);
      it = m.cursor ? s.upper_bound(*m.cursor) : s.begin();
    } else {
      IndexPrev(m.ix, ref, key);
      auto at = m.cursor ? s.lower_bound(*m.cursor) : s.end();
      // Without a cursor `at` is the end, so the step gives the greatest entry. At the smallest
      // entry, or in an empty model, there is nothing before it and the end stands for failure.
      it = at == s.begin() ? s.end() : std::prev(at);
    }
    ExpectCursorEntry(m, it, ref, key);
  }

  // The core search: on the entry, or on the greatest smaller one.
  std::set<Entry>::const_iterator CoreSearch(Modelled& m, const std::string& key, bool& found) {
    // With duplicates the probe carries reference 0, below every stored one, so it sorts before
    // all entries of its key and is itself never found. Without duplicates the reference is
    // ignored and its value does not matter.
    Entry probe{key, GetParam().duplicates ? 0 : 1};
    auto it = m.model.lower_bound(probe);
    found = it != m.model.end() && it->first == key && (!GetParam().duplicates || it->second == 0);
    if (found) {
      m.cursor = *it;
    } else if (it == m.model.begin()) {
      m.cursor.reset();
    } else {
      // With A and C stored, a probe for B puts the cursor on A and returns C, the first entry not
      // smaller.
      m.cursor = *std::prev(it);
    }
    return it;
  }

  void Find(Modelled& m) {
    Entry probe = Probe(m);
    std::string key = probe.first;
    std::int32_t ref = -1;
    IndexFind(m.ix, ref, key);
    const std::string cut = Cut(probe.first);
    bool found;
    auto it = CoreSearch(m, cut, found);
    // An exact hit ends the search, and so does a miss without duplicates: the cursor then stays
    // on the smaller entry and key comes back merely cut.
    if (!GetParam().duplicates || found) {
      EXPECT_EQ(StoreOk, found) << cut;
      EXPECT_EQ(key, cut);
      if (found) {
        EXPECT_EQ(ref, it->second);
      }
      return;
    }
    // Stepped on to the first entry not smaller; found when its key is equal.
    m.cursor = it == m.model.end() ? std::nullopt : std::optional<Entry>(*it);
    // A miss with duplicates still delivers the entry it stepped on to, so key and ref are checked
    // even when StoreOk is false.
    bool equal = it != m.model.end() && it->first == cut;
    EXPECT_EQ(StoreOk, equal) << cut;
    if (it != m.model.end()) {
      EXPECT_EQ(key, it->first);
      EXPECT_EQ(ref, it->second);
    }
  }

  void Search(Modelled& m) {
    Entry probe = Probe(m);
    std::string key = probe.first;
    std::int32_t ref = -1;
    IndexSearch(m.ix, ref, key);
    bool found;
    auto it = CoreSearch(m, Cut(probe.first), found);
    // Replaces the cursor CoreSearch left: a search that finds no exact key moves on to the next
    // greater entry and succeeds there.
    ExpectCursorEntry(m, it, ref, key);
  }

  void Insert(Modelled& m) {
    Entry e = Probe(m, 1);
    // With duplicates, an existing key mostly becomes a new entry this way; without them it is
    // still refused.
    if (rng() % 4 == 0) e.second = static_cast<std::int32_t>(rng() % 1000000 + 1);
    std::string key = e.first;
    IndexInsert(m.ix, e.second, key);
    // Cut only after the call, so that the index gets the overlong key and has to shorten it
    // itself.
    e.first = Cut(e.first);
    EXPECT_EQ(key, e.first);
    bool fresh = m.model.insert(e).second;
    EXPECT_EQ(StoreOk, fresh) << e.first;
    // A refused insert unpositions the cursor too.
    m.cursor.reset();
  }

  void Remove(Modelled& m) {
    Entry e = Probe(m);
    std::string key = e.first;
    std::int32_t ref = e.second;
    IndexRemove(m.ix, ref, key);
    e.first = Cut(e.first);
    // Without duplicates this finds the entry whatever reference was asked for, and the index must
    // hand back the stored one.
    auto it = m.model.find(e);
    EXPECT_EQ(StoreOk, it != m.model.end()) << e.first;
    if (it != m.model.end()) {
      EXPECT_EQ(ref, it->second);
      m.model.erase(it);
    }
    m.cursor.reset();
  }

  // The file is read directly, so the flush has to come first. A failed ASSERT leaves only this
  // helper; the caller has to ask HasFailure.
  void CheckFile(Modelled& m) {
    FlushKeyIndex(m.ix);
    std::vector<Entry> entries;
    ASSERT_EQ(CheckIndexFile(FileBytes(m.name), GetParam().keyLength, GetParam().duplicates, entries), "")
        << m.name;
    ASSERT_EQ(entries, std::vector<Entry>(m.model.begin(), m.model.end())) << m.name;
    m.cursor.reset();  // a flush leaves the cursor alone, but keep the walk simple
    IndexRewind(m.ix);
  }

  void Reopen(Modelled& m) {
    CloseKeyIndex(m.ix);
    OpenKeyIndex(m.ix, m.name, static_cast<std::uint8_t>(GetParam().keyLength), GetParam().duplicates);
    ASSERT_TRUE(StoreOk);
    m.cursor.reset();
    std::vector<Entry> walked;
    std::string key;
    std::int32_t ref;
    // A freshly opened index is not positioned, so the first step gives the smallest entry. The
    // failing last step leaves it unpositioned again, in line with the model.
    for (IndexNext(m.ix, ref, key); StoreOk; IndexNext(m.ix, ref, key)) walked.emplace_back(key, ref);
    ASSERT_EQ(walked, std::vector<Entry>(m.model.begin(), m.model.end())) << m.name;
  }

  // The fixed seed makes a failure repeatable. One more or one fewer draw anywhere changes all
  // operations after it.
  std::mt19937 rng{12345};
};

TEST_P(KeyIndexModelTest, AgreesWithTheModel) {
  const Config& c = GetParam();
  // Declared before the indexes, so it is destroyed after them.
  PageCacheSize pool(c.cacheSlots, c.packedBytes);
  // Two levels hold at most 20 + 21 * 20 = 440 entries, so more than 1000 prove a third level.
  std::size_t maxSize = 0;
  int maxPages = 0;
  // Held by pointer, so that each index keeps its address while the vector grows.
  std::vector<std::unique_ptr<Modelled>> indexes;
  for (int i = 0; i < 3; ++i) {
    auto m = std::make_unique<Modelled>(c.duplicates);
    m->name = "I" + std::to_string(i) + ".ZKX";
    CreateKeyIndex(m->ix, m->name, static_cast<std::uint8_t>(c.keyLength), c.duplicates);
    ASSERT_TRUE(StoreOk);
    indexes.push_back(std::move(m));
  }
  for (int batch = 0; batch < c.batches; ++batch) {
    SCOPED_TRACE("batch " + std::to_string(batch));
    // Fill for the first half, then shrink towards empty.
    const int insertWeight = batch < c.batches / 2 ? c.insertWeight : 10 - c.insertWeight;
    for (int op = 0; op < c.opsPerBatch; ++op) {
      Modelled& m = *indexes[rng() % indexes.size()];
      // Of 20 values, 10 change the tree, 3 find, 2 search and 5 walk 1 to 12 steps: forward for
      // 16 and 18, backward for 15, 17 and 19.
      int what = static_cast<int>(rng() % 20);
      if (what < 10)
        static_cast<int>(rng() % 10) < insertWeight ? Insert(m) : Remove(m);
      else if (what < 13)
        Find(m);
      else if (what < 15)
        Search(m);
      else
        for (int n = static_cast<int>(rng() % 12); n >= 0; --n) Step(m, what % 2 == 0);
      // Stops at the first disagreement; after it index and model differ and later messages would
      // mean nothing.
      if (::testing::Test::HasFailure()) return;
    }
    for (auto& m : indexes) {
      maxSize = std::max(maxSize, m->model.size());
      maxPages = std::max(maxPages, m->ix.RecordCount);
      CheckFile(*m);
      // Batches 3, 7, 11 and so on also prove that the entries survive closing.
      if (batch % 4 == 3) Reopen(*m);
      if (::testing::Test::HasFailure()) return;
    }
  }
  for (auto& m : indexes) CloseKeyIndex(m->ix);
  // The run must have grown trees of several levels.
  EXPECT_GT(maxSize, 1000u);
  EXPECT_GT(maxPages, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Configs, KeyIndexModelTest,
    // Each with the 10 pages of the old program, with the default pool, and
    // with 10 slots in front of a small packed level (pages go round it and
    // come back all the time).
    ::testing::Values(Config{"ShortKeys", false, 3, 24, 16, 5000, 8, 10},
                      Config{"ShortKeysWithDuplicates", true, 3, 5, 16, 5000, 8, 10},
                      Config{"LongKeys", false, MaxKeyLength, 20, 8, 5000, 8, 10},
                      Config{"MidKeysWithDuplicates", true, 12, 9, 10, 5000, 7, 10},
                      Config{"ShortKeysDefaultPool", false, 3, 24, 16, 5000, 8, 0},
                      Config{"ShortKeysWithDuplicatesDefaultPool", true, 3, 5, 16, 5000, 8, 0},
                      Config{"LongKeysDefaultPool", false, MaxKeyLength, 20, 8, 5000, 8, 0},
                      Config{"MidKeysWithDuplicatesDefaultPool", true, 12, 9, 10, 5000, 7, 0},
                      Config{"ShortKeysPackedLevel", false, 3, 24, 16, 5000, 8, 10, 16384},
                      Config{"ShortKeysWithDuplicatesPackedLevel", true, 3, 5, 16, 5000, 8, 10, 16384},
                      Config{"LongKeysPackedLevel", false, MaxKeyLength, 20, 8, 5000, 8, 10, 16384},
                      Config{"MidKeysWithDuplicatesPackedLevel", true, 12, 9, 10, 5000, 7, 10, 16384}),
    [](const ::testing::TestParamInfo<Config>& info) { return std::string(info.param.name); });

// Keys that arrive in order fill their pages: the index is no larger than
// the one of the same keys in random order, its pages hold 20 items but for
// the last ones of each level, and it stays a sound tree while it is grown
// and emptied again.
TEST_F(StoreTest, KeysInOrderLeaveFullPages) {
  constexpr int kKeys = 6000;
  std::vector<std::string> keys;
  // Six digits throughout, so byte order is number order.
  for (int i = 0; i < kKeys; ++i) keys.push_back("K" + std::to_string(100000 + i));
  std::vector<std::string> shuffled = keys;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  auto build = [](const std::string& name, const std::vector<std::string>& in) {
    KeyIndex ix;
    CreateKeyIndex(ix, name, 8, false);
    for (std::size_t i = 0; i < in.size(); ++i) {
      // A copy, because the insert may write into the string it gets.
      std::string k = in[i];
      IndexInsert(ix, static_cast<std::int32_t>(i + 1), k);
    }
    CloseKeyIndex(ix);
  };
  build("SORTED.ZKX", keys);
  build("RANDOM.ZKX", shuffled);
  std::vector<Entry> entries;
  const auto sorted = FileBytes("SORTED.ZKX");
  ASSERT_EQ(CheckIndexFile(sorted, 8, false, entries), "");
  ASSERT_EQ(entries.size(), keys.size());
  EXPECT_LE(sorted.size(), FileBytes("RANDOM.ZKX").size());
  // The header takes up one page length and is not counted.
  const int pages = static_cast<int>(sorted.size() / DiskPageLength(8)) - 1;
  int notFull = 0;
  for (int n = 1; n <= pages; ++n)
    if (ReadDiskPage(sorted, 8, n).count < 20) ++notFull;
  // Three levels of full pages hold 21 * 21 * 21 - 1 = 9260 entries, so four levels leave room for
  // 6000.
  EXPECT_LE(notFull, 2 * 4) << "at most two pages of each level are not full";
  // That is 300 leaves, 15 pages above them and 8 to spare: 323.
  EXPECT_LE(pages, kKeys / 20 + kKeys / 400 + 8);

  KeyIndex ix;
  OpenKeyIndex(ix, "SORTED.ZKX", 8, false);
  for (std::size_t i = 0; i < shuffled.size(); ++i) {
    std::string k = shuffled[i];
    std::int32_t ref = 0;
    IndexRemove(ix, ref, k);
    ASSERT_TRUE(StoreOk) << k;
    // The first check comes right after the first removal, with 5999 entries left.
    if (i % 1500 == 0) {
      FlushKeyIndex(ix);
      ASSERT_EQ(CheckIndexFile(FileBytes("SORTED.ZKX"), 8, false, entries), "");
      ASSERT_EQ(entries.size(), shuffled.size() - i - 1);
    }
  }
  EXPECT_EQ(ix.Root, 0);
  CloseKeyIndex(ix);
}

// Tens of thousands of short keys: a tree of four or more levels, grown and
// shrunk again to nothing.
TEST_F(StoreTest, DeepTreeGrowsAndShrinks) {
  KeyIndex ix;
  CreateKeyIndex(ix, "D.ZKX", 4, false);
  std::mt19937 rng(99);
  std::set<std::string> model;
  auto check = [&] {
    FlushKeyIndex(ix);
    std::vector<Entry> entries;
    ASSERT_EQ(CheckIndexFile(FileBytes("D.ZKX"), 4, false, entries), "");
    ASSERT_EQ(entries.size(), model.size());
  };
  std::vector<std::string> keys;
  for (int i = 0; i < 40000; ++i) {
    std::string k(4, ' ');
    // 7919 shares no factor with 40000, so v takes each value from 0 to 39999 once. Written in
    // base 40, lowest digit first, it gives distinct keys: i = 1 gives 7919 and "WU40".
    int v = i * 7919 % 40000;
    for (char& x : k) {
      x = static_cast<char>('0' + v % 40);
      v /= 40;
    }
    keys.push_back(k);
  }
  std::shuffle(keys.begin(), keys.end(), rng);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string k = keys[i];
    IndexInsert(ix, static_cast<std::int32_t>(i + 1), k);
    ASSERT_EQ(StoreOk, model.insert(k).second);
    if (i % 10000 == 9999) check();
  }
  int depth = 0;
  // The smallest key sits in the leftmost leaf, so the length of its path is the height of the
  // tree. Three levels end at 9260 entries, so 40000 need a fourth.
  for (std::string k = *model.begin(); depth == 0;) {
    std::int32_t ref;
    IndexFind(ix, ref, k);
    depth = ix.Path.PathDepth;
  }
  EXPECT_GE(depth, 4);
  // A new order, so that pages do not empty in the order they were filled.
  std::shuffle(keys.begin(), keys.end(), rng);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    std::string k = keys[i];
    std::int32_t ref = 0;
    IndexRemove(ix, ref, k);
    ASSERT_EQ(StoreOk, model.erase(k) == 1);
    if (i % 10000 == 9999) check();
  }
  EXPECT_EQ(ix.Root, 0);
  CloseKeyIndex(ix);
}

}  // namespace
