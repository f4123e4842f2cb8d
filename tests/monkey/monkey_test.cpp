// The monkey test: kartei on a seeded card file set (a few hundred cards,
// some deleted, some marked) fed random keys (monkey_input.h), in a child
// process with a time limit.  Afterwards every card file set in the folder
// (the card file commands make, rename and delete them) must pass the set
// check, and the program must have ended through its exit sequence: no
// crash, no hang, no halt.
//
// MONKEY_KEYS (default 20000), MONKEY_SEED (default 1) and MONKEY_TIMEOUT
// (seconds; default 60 + one per 100 keys) set the run; the long run is
//   MONKEY_KEYS=100000 build/tests/monkey/monkey_tests
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../kartei/kartei_scenario.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/marks.h"
#include "monkey_input.h"
#include "platform/cp437.h"
#include "restore/set_check.h"
#include "storage/engine.h"

namespace monkey {
namespace {

using kartei_test::RunResult;
using kartei_test::Scenario;

long FromEnvironment(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

std::string Numbered(int i) {
  char t[16];
  std::snprintf(t, sizeof t, "Karte %03d", i);
  return t;
}

// 320 cards, some of several chunks; every 7th deleted again (free records
// in the data file), every 5th marked.
void SeedCardSet(const std::string& base) {
  StartStorageEngine();
  ResetCardState();
  ASSERT_EQ(OpenCardSetFiles(base), CardSetOpenResult::Created);
  static Card card;
  for (int i = 1; i <= 320; ++i) {
    card.Clear();
    card.Title = Numbered(i);
    const int lines = i % 11 == 0 ? 40 : 1 + i % 5;
    for (int l = 1; l <= lines; ++l) card.Lines[l] = "Zeile " + std::to_string(l) + " von " + Numbered(i);
    WriteCard(g_cards.Store, card, card.Title, true);
    ASSERT_TRUE(StoreOk);
  }
  for (int i = 7; i <= 320; i += 7) DeleteCard(g_cards.Store, Numbered(i), true);
  for (int i = 5; i <= 320; i += 5) MarkTitle(Numbered(i));
  CloseCardSetFiles();
}

// Base names (paths without ".DAT") of the card file sets in the folder.
std::vector<std::string> CardSets(const std::string& dir) {
  std::vector<std::string> bases;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string p = e.path().string();
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".DAT") == 0) bases.push_back(p.substr(0, p.size() - 4));
  }
  std::sort(bases.begin(), bases.end());
  return bases;
}

std::string Screen(const RunResult& r) {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += r.Row(row) + "\n";
  return out;
}

TEST(Monkey, RandomKeysLeaveEverySetSound) {
  const long keys = FromEnvironment("MONKEY_KEYS", 20000);
  const auto seed = static_cast<std::uint32_t>(FromEnvironment("MONKEY_SEED", 1));
  const int timeout = static_cast<int>(FromEnvironment("MONKEY_TIMEOUT", 60 + keys / 100));
  Scenario s;
  SeedCardSet(s.Path("MONKEY"));
  const restore::SetCheckResult before = restore::CheckCardSet(s.Path("MONKEY"));
  ASSERT_TRUE(before.sound) << cp437::ToUtf8(before.problem);
  ASSERT_GT(before.freeRecords, 0);

  kartei_test::RunOptions options;
  options.timeoutSeconds = timeout;
  options.note = [] { return MonkeyReport(); };
  const auto start = std::chrono::steady_clock::now();
  const RunResult r = s.Run({"MONKEY"}, [keys, seed] { return MakeMonkeyInput(keys, seed); }, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("monkey: %ld keys, seed %u, %.1f s, exit code %d%s\n%s", keys, seed, seconds, r.exitCode,
              r.hung ? ", hung (killed)" : "", r.note.c_str());
  ASSERT_FALSE(r.hung) << "still running after " << timeout << " s: killed\n" << Screen(r);
  EXPECT_NE(r.exitCode, kDidNotEndExitCode) << "the program did not end after the keys\n" << Screen(r);
  EXPECT_EQ(r.exitCode, 0) << Screen(r);
  EXPECT_EQ(r.note.find("ended by a halt"), std::string::npos) << Screen(r);
  EXPECT_NE(r.note.find("keys " + std::to_string(keys) + ","), std::string::npos) << r.note;
  // The exit sequence writes the profile; no halt does.
  EXPECT_TRUE(s.Exists("ZMKARTEI.PRO"));

  // The card file commands make, rename and delete sets: every set left in
  // the folder is checked.
  const std::vector<std::string> sets = CardSets(s.Dir());
  EXPECT_FALSE(sets.empty()) << "the set open at the end must be there";
  std::int64_t cards = 0;
  int unsound = 0;
  for (const std::string& base : sets) {
    const restore::SetCheckResult check = restore::CheckCardSet(base);
    cards += check.cards;
    const std::string name = std::filesystem::path(base).filename().string();
    if (name == "MONKEY" || !check.sound || !check.marksSound) {
      std::printf("set %s: %s, %lld cards, %lld chunks, %lld free records, %lld marks%s\n", name.c_str(),
                  check.sound ? "sound" : "DAMAGED", static_cast<long long>(check.cards),
                  static_cast<long long>(check.chunks), static_cast<long long>(check.freeRecords),
                  static_cast<long long>(check.marks), check.marksSound ? "" : ", marks damaged");
    }
    if (!check.sound || !check.marksSound) ++unsound;
    EXPECT_TRUE(check.sound) << base << ": " << cp437::ToUtf8(check.problem);
    EXPECT_TRUE(check.marksSound) << base << ": " << cp437::ToUtf8(check.marksProblem);
  }
  std::printf("%zu card file sets at the end, %lld cards in all, %d not sound\n", sets.size(),
              static_cast<long long>(cards), unsound);
}

}  // namespace
}  // namespace monkey
