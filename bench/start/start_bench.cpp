// kartei's start on a card file set - the check before the open, the open,
// the first card, the counts - in three cases: after a clean end, after a
// kill while kartei waited for a key (with FlushAfterWrite on, and off: the
// changes held back, the default), and the first start after kartimp made
// the set.  Beside them SQLite on a table of the same cards: opening it for
// the first title (the clean start), its quick_check (what a start after an
// unclean end may take at most).  Each in both cache states: the files as
// just written, and dropped from the cache.
//
//   start_bench [--cards=N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/bench_cards.h"
#include "../support/bench_start.h"
#include "../support/cache_state.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "cards/set_log.h"
#include "platform/file_io.h"
#include "restore/set_check.h"
#include "storage/engine.h"

namespace {

int g_cards_total = 100000;
const char* const kBase = "BENCH";
const char* const kSqlite = "bench.sqlite";

enum class Cache { Written, Dropped };

// The storage steps of kartei's open of the set (with FlushAfterWrite as
// flush); the card count it found.
std::int32_t OpenAsKartei(benchmark::State& state, bool flush = true) {
  const SetLogContents log = ReadSetLog(kBase);
  const restore::SetCheckResult check = restore::CheckCardSetAsLogged(kBase, log);
  if (!check.sound) state.SkipWithError(check.problem.c_str());
  const bool committed = check.keptCounts && check.asCommitted;
  OpenCardSetFiles(kBase, check.marksSound && check.marksChecked);
  ReplayNotes(g_cards.Store, &g_cards.MarkIndex, log.Notes);
  StartSetLog(flush, committed);
  Card card;
  std::string found;
  ReadNextCard(g_cards.Store, card, found);
  if (!StoreOk) state.SkipWithError("no first card");
  if (check.keptCounts) {
    CardCount = check.keptCounts->Cards;
    MarkedCount = check.keptCounts->Marks;
  } else {
    CountCards();
    CountMarks();
  }
  g_cards.CountsKnown = true;
  KeepCountsInSetLog();
  return CardCount;
}

// kartei gone without closing the set, while it waited for a key: its
// files and its log as it left them.
void Kill() {
  for (platform::FileHandle* f : {&g_cards.Store.Data.File, &g_cards.Store.ChunkIndex.File,
                                  &g_cards.Store.TitleIndex.File, &g_cards.MarkIndex.File, &g_cards.Log.File})
    if (f->IsOpen()) platform::CloseFile(*f);
  ResetCardState();
  ResetStorageEngine();
}

void Prepare(Cache cache) {
  if (cache == Cache::Dropped) bench_support::DropFilesFromCache();
}

void Report(benchmark::State& state, std::int32_t cards) {
  state.counters["cards"] = cards;
  state.counters["peak_rss_MB"] = bench_support::PeakRssMb();
}

void CleanStart(benchmark::State& state, Cache cache) {
  std::int32_t cards = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(cache);
    state.ResumeTiming();
    cards = OpenAsKartei(state);
    state.PauseTiming();
    CloseCardSetFiles(true);
    ResetCardState();
    state.ResumeTiming();
  }
  Report(state, cards);
}

void StartAfterKill(benchmark::State& state, Cache cache, bool flush) {
  std::int32_t cards = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenAsKartei(state, flush);
    Kill();
    Prepare(cache);
    state.ResumeTiming();
    cards = OpenAsKartei(state, flush);
    state.PauseTiming();
    CloseCardSetFiles(true);
    ResetCardState();
    state.ResumeTiming();
  }
  Report(state, cards);
}
void StartAfterKillFlushOn(benchmark::State& state, Cache cache) { StartAfterKill(state, cache, true); }
void StartAfterKillHeldBack(benchmark::State& state, Cache cache) { StartAfterKill(state, cache, false); }

// As kartimp left it: no counts kept, the whole title index walked.
void FirstStartAfterImport(benchmark::State& state, Cache cache) {
  std::int32_t cards = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(std::string(kBase) + ".INF");
    Prepare(cache);
    state.ResumeTiming();
    cards = OpenAsKartei(state);
    state.PauseTiming();
    CloseCardSetFiles(true);
    ResetCardState();
    state.ResumeTiming();
  }
  Report(state, cards);
}

void SqlFirstTitle(benchmark::State& state, Cache cache) {
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(cache);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(kSqlite, &db);
    sqlite3_stmt* first = nullptr;
    sqlite3_prepare_v2(db, "SELECT title, content FROM cards ORDER BY title LIMIT 1", -1, &first, nullptr);
    if (sqlite3_step(first) != SQLITE_ROW) state.SkipWithError("no first row");
    sqlite3_finalize(first);
    sqlite3_close(db);
  }
  Report(state, 0);
}

void SqlQuickCheck(benchmark::State& state, Cache cache) {
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(cache);
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open(kSqlite, &db);
    if (sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("quick_check");
    sqlite3_close(db);
  }
  Report(state, 0);
}

}  // namespace

int main(int argc, char** argv) {
  g_cards_total = bench_support::TakeCardsOption(argc, argv, g_cards_total);
  bench_support::ScratchRun scratch("zm_start_bench");
  // Made by a child, so the peak memory shown is the starts'.
  const pid_t maker = ::fork();
  if (maker == 0) {
    StartStorageEngine();
    bench_support::MakeCardsInBoth(kBase, kSqlite, g_cards_total);
    std::_Exit(0);
  }
  int status = 0;
  if (maker < 0 || ::waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  StartStorageEngine();

  const auto add = [](const std::string& name, void (*run)(benchmark::State&, Cache)) {
    for (const auto& [cache, tag] : {std::pair{Cache::Written, "written"}, std::pair{Cache::Dropped, "dropped"}})
      benchmark::RegisterBenchmark((name + "/" + tag).c_str(), [run, cache = cache](benchmark::State& s) { run(s, cache); })
          ->Unit(benchmark::kMillisecond);
  };
  add("1_CleanStart/CardSet", CleanStart);
  add("1_CleanStart/SQLite_first_title", SqlFirstTitle);
  add("2_StartAfterKill/CardSet_flush_on", StartAfterKillFlushOn);
  add("2_StartAfterKill/CardSet_held_back", StartAfterKillHeldBack);
  add("2_StartAfterKill/SQLite_quick_check", SqlQuickCheck);
  add("3_FirstStartAfterImport/CardSet", FirstStartAfterImport);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
