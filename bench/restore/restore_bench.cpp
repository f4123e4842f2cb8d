// The check of a card file set (as kartei runs it after an unclean end, and
// the quick one at every start) and the rebuild of kartrest, against SQLite's
// integrity_check, quick_check and VACUUM of a table of the same cards.
//
//   restore_bench [--cards=N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "../support/bench_cards.h"
#include "../support/bench_start.h"
#include "restore/set_check.h"
#include "restore/set_rebuild.h"
#include "storage/engine.h"

namespace fs = std::filesystem;

namespace {

// Builds the same random cards as a card file set and as an SQLite table, then times checking and
// rebuilding each. MakeBoth runs once, before any job, and ends the program if the import does not
// yield every card. Check and Sql are the common bodies of the small registered functions, which
// only choose the depth or the statement. All jobs work on the same files on disk, so the
// rebuilding ones are registered after the checks.
int g_cards_total = 100000;
const char* const kBase = "BENCH";

// The cards: random titles, 3-15 lines of words; kartimp makes the set and
// the same cards go into SQLite.
void MakeBoth() { bench_support::MakeCardsInBoth(kBase, "bench.sqlite", g_cards_total); }

void Check(benchmark::State& state, restore::CheckDepth depth) {
  restore::SetCheckResult r;
  for (auto _ : state) {
    // r lives outside the loop so that the last result can supply the card counter.
    r = restore::CheckCardSet(kBase, depth);
    if (!r.sound) state.SkipWithError(r.problem.c_str());
  }
  state.counters["cards"] = static_cast<double>(r.cards);
}
void ZmFullCheck(benchmark::State& state) { Check(state, restore::CheckDepth::Full); }
void ZmQuickCheck(benchmark::State& state) { Check(state, restore::CheckDepth::Quick); }

// Opening and closing the connection is untimed, and all iterations share it. No callback is
// given, so result rows are dropped and only the return code is looked at. On failure the
// statement itself serves as the error text.
void Sql(benchmark::State& state, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open("bench.sqlite", &db);
  for (auto _ : state)
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError(sql);
  sqlite3_close(db);
}
void SqlIntegrityCheck(benchmark::State& state) { Sql(state, "PRAGMA integrity_check"); }
void SqlQuickCheck(benchmark::State& state) { Sql(state, "PRAGMA quick_check"); }
void SqlVacuum(benchmark::State& state) { Sql(state, "VACUUM"); }

void ZmRestore(benchmark::State& state) {
  restore::RestoreResult r;
  for (auto _ : state) {
    ResetStorageEngine();
    // A new lock object for each iteration; it is destroyed at the end of the loop body, before
    // the next rebuild starts.
    platform::FileLock lock;
    r = restore::RestoreCardSet(kBase, lock);
    // Both are needed: a rebuild may finish and still hold fewer cards than MakeBoth put in.
    if (r.outcome != restore::RestoreOutcome::Done || r.cards != g_cards_total) state.SkipWithError("restore");
  }
  state.counters["cards"] = static_cast<double>(r.cards);
}

}  // namespace

int main(int argc, char** argv) {
  // The count must be settled before MakeBoth, which sizes both card sets by it.
  g_cards_total = bench_support::TakeCardsOption(argc, argv, g_cards_total);
  bench_support::ScratchRun scratch("zm_restore_bench");
  StartStorageEngine();
  MakeBoth();

  benchmark::RegisterBenchmark("1_FullCheck/CardSet", ZmFullCheck)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("1_FullCheck/SQLite_integrity_check", SqlIntegrityCheck)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("2_QuickCheck/CardSet", ZmQuickCheck)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("2_QuickCheck/SQLite_quick_check", SqlQuickCheck)->Unit(benchmark::kMillisecond);
  // One iteration each: a further one would rebuild what the one before had just written.
  benchmark::RegisterBenchmark("3_Rebuild/kartrest", ZmRestore)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::RegisterBenchmark("3_Rebuild/SQLite_VACUUM", SqlVacuum)->Unit(benchmark::kMillisecond)->Iterations(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
