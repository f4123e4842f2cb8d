/*
 * Checks the sorter against std::sort on the same pairs, both with everything in memory and with
 * budgets small enough to force runs, then makes the scratch file's open, write and read fail in
 * turn to see which code stops the store. Both tests read through ReadAll, which calls Start
 * itself and so can be repeated on one sorter.
 */
#include "storage/key_sorter.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "storage/store_test_support.h"

namespace {

class KeySorterTest : public StoreTest {};

using Pair = std::pair<std::string, std::int32_t>;

std::vector<Pair> ReadAll(KeySorter& s) {
  std::vector<Pair> out;
  s.Start();
  std::string_view key;
  std::int32_t ref = 0;
  while (s.Next(key, ref)) out.emplace_back(std::string(key), ref);
  return out;
}

// Keys that share long prefixes, begin one another, hold zero and high
// bytes, and repeat with other refs.
std::vector<Pair> AwkwardPairs(int n) {
  std::mt19937 rng(7);
  // The stem with a zero byte is given its length, since the literal alone would end at the zero.
  // The 70 z's outrun the 16-byte prefix, so their order rests on the whole key.
  const std::string stems[] = {"", "Karte", "Karte ", "Karte  1", "Müller, Hans", std::string("A\0B", 3), "\xff\xfe",
                               std::string(70, 'z')};
  std::vector<Pair> pairs;
  for (int i = 0; i < n; ++i) {
    std::string key = stems[rng() % std::size(stems)];
    const int tail = static_cast<int>(rng() % 6);
    for (int t = 0; t < tail; ++t) key += static_cast<char>(rng() % 4 == 0 ? rng() % 256 : '0' + rng() % 3);
    pairs.emplace_back(key, static_cast<std::int32_t>(rng() % 50) - 5);
  }
  return pairs;
}

TEST_F(KeySorterTest, GivesEveryPairInKeyThenRefOrderInMemoryAndThroughRuns) {
  struct Case {
    int pairs;
    std::size_t budget;
    bool runs;
  };
  // A budget of 4096 holds 56 entries at most, so 5000 pairs make 89 runs or more; 1 << 20 has
  // room for 14563 entries.
  for (const Case& c : {Case{0, 1 << 20, false}, Case{1, 1 << 20, false}, Case{5000, 1 << 20, false},
                        Case{5000, 4096, true}, Case{20000, 30000, true}}) {
    SCOPED_TRACE(std::to_string(c.pairs) + " pairs, budget " + std::to_string(c.budget));
    std::vector<Pair> pairs = AwkwardPairs(c.pairs);
    KeySorter sorter("B.DAT", c.budget);
    for (const Pair& p : pairs) sorter.Add(p.first, p.second);
    EXPECT_EQ(sorter.Count(), c.pairs);
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(ReadAll(sorter), pairs);
    EXPECT_EQ(sorter.Runs() > 0, c.runs);
    // Read again from the first.
    EXPECT_EQ(ReadAll(sorter), pairs);
  }
  // The scratch file has no name.
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(KeySorterTest, AFailedWriteOrReadOfTheRunsStops) {
  for (platform::FileOp op : {platform::FileOp::Open, platform::FileOp::Write, platform::FileOp::Read}) {
    platform::FileFaults::Clear();
    platform::FileFaults::Fail(op, 1, 39);
    const std::uint16_t code = FatalCode([] {
      KeySorter sorter("B.DAT", 4096);
      for (int i = 0; i < 1000; ++i) sorter.Add("Schluessel " + std::to_string(i), i);
      ReadAll(sorter);
    });
    // A scratch file that can't be created counts as a failed write.
    EXPECT_EQ(code, op == platform::FileOp::Read ? ErrReadNoRecord : ErrWriteNoRecord);
  }
}

}  // namespace
