// Key index engine and SQLite on the same random keys of 20-60 characters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/key_index.h"

#ifdef ZM_BENCH_SQLITE
#include <sqlite3.h>
#endif

namespace {

// Filled by MakeKeys before a benchmark runs and only read after that. Both stores take the
// position plus one as a key's ref, and the SQLite bindings point straight into these strings.
std::vector<std::string> g_keys;  // in random order, distinct

// The fixed seed gives the same keys on each run of one build, so results of two runs can be
// compared.
void MakeKeys(std::size_t n) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937_64 rng(2024);
  std::uniform_int_distribution<int> len(20, 60);
  // Both bounds are inclusive: sizeof kChars is 63 with the closing NUL, so the indexes run from 0
  // to 61 and the NUL is never drawn.
  std::uniform_int_distribution<int> ch(0, static_cast<int>(sizeof kChars) - 2);
  g_keys.clear();
  g_keys.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string k(static_cast<std::size_t>(len(rng)), ' ');
    for (char& c : k) c = kChars[ch(rng)];
    // The number in front keeps the keys distinct without a set.
    std::string id = std::to_string(i);
    // Overwrites the tail and keeps the drawn length: i = 123 replaces the last three characters.
    // The shortest key has 20 characters, room for the 20 digits of the largest 64-bit number.
    std::memcpy(k.data() + k.size() - id.size(), id.data(), id.size());
    g_keys.push_back(std::move(k));
  }
}

// ---- engine ----

constexpr std::uint8_t kKeyLength = 60;

void EngineBuild(KeyIndex& ix) {
  CreateKeyIndex(ix, "BENCH.ZKX", kKeyLength, false);
  std::string key;
  key.reserve(MaxKeyLength);
  for (std::size_t i = 0; i < g_keys.size(); ++i) {
    // The engine gets a copy, so g_keys stays as it is for the benchmarks that follow.
    key = g_keys[i];
    IndexInsert(ix, static_cast<std::int32_t>(i + 1), key);
  }
}

// kIsRate divides n by the measured seconds: 1000000 keys in 2 s show as 500000. n is the work of
// one iteration, which fits the single iteration set in main.
void SetRate(benchmark::State& state, std::size_t n) {
  state.counters["ops/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

void EngineInsert(benchmark::State& state) {
  for (auto _ : state) {
    KeyIndex ix;
    EngineBuild(ix);
    // The flush belongs to the measured time; closing and reading the file size do not.
    FlushKeyIndex(ix);
    state.PauseTiming();
    CloseKeyIndex(ix);
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size("BENCH.ZKX")) / 1e6;
    state.ResumeTiming();
  }
  SetRate(state, g_keys.size());
}

void EngineFind(benchmark::State& state) {
  KeyIndex ix;
  EngineBuild(ix);
  std::string key;
  key.reserve(MaxKeyLength);
  std::size_t found = 0;
  for (auto _ : state) {
    for (const std::string& k : g_keys) {
      key = k;
      std::int32_t ref;
      IndexFind(ix, ref, key);
      // StoreOk holds the outcome of the latest engine call, so it is added before the next call
      // replaces it.
      found += StoreOk;
    }
  }
  if (found != g_keys.size()) state.SkipWithError("key not found");
  CloseKeyIndex(ix);
  SetRate(state, g_keys.size());
}

void EngineWalk(benchmark::State& state) {
  KeyIndex ix;
  EngineBuild(ix);
  std::string key;
  key.reserve(MaxKeyLength);
  std::size_t seen = 0;
  for (auto _ : state) {
    std::int32_t ref;
    // Puts the position back to the start, so the walk does not depend on where the inserts left
    // it.
    IndexRewind(ix);
    for (IndexNext(ix, ref, key); StoreOk; IndexNext(ix, ref, key)) ++seen;
  }
  if (seen != g_keys.size()) state.SkipWithError("walk lost keys");
  CloseKeyIndex(ix);
  SetRate(state, g_keys.size());
}

void EngineRemoveHalf(benchmark::State& state) {
  KeyIndex ix;
  EngineBuild(ix);
  std::string key;
  key.reserve(MaxKeyLength);
  std::size_t removed = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < g_keys.size(); i += 2) {
      key = g_keys[i];
      std::int32_t ref = 0;
      IndexRemove(ix, ref, key);
      removed += StoreOk;
    }
    FlushKeyIndex(ix);
  }
  // Indexes 0, 2, 4 and so on are removed, hence the rounding up: five keys give (5 + 1) / 2 = 3.
  // A second iteration would find these keys already gone.
  if (removed != (g_keys.size() + 1) / 2) state.SkipWithError("key not removed");
  CloseKeyIndex(ix);
  SetRate(state, (g_keys.size() + 1) / 2);
}

// ---- SQLite ----

#ifdef ZM_BENCH_SQLITE

struct Db {
  sqlite3* db = nullptr;
  Db() {
    // Each Db starts from an empty table, whatever the benchmark before it left on disk.
    std::filesystem::remove("bench.sqlite");
    sqlite3_open("bench.sqlite", &db);
    Exec("CREATE TABLE k (key TEXT PRIMARY KEY, ref INTEGER)");
  }
  // sqlite3_close refuses while statements are open, so users of Prepare finalize theirs before
  // the Db goes out of scope.
  ~Db() { sqlite3_close(db); }
  void Exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return st;
  }
  void Build() {
    // One transaction around all inserts; otherwise each would be committed on its own.
    Exec("BEGIN");
    sqlite3_stmt* st = Prepare("INSERT INTO k VALUES (?, ?)");
    for (std::size_t i = 0; i < g_keys.size(); ++i) {
      // SQLITE_STATIC makes SQLite use the bytes in place, without a copy; they must stay
      // unchanged while bound.
      sqlite3_bind_text(st, 1, g_keys[i].data(), static_cast<int>(g_keys[i].size()), SQLITE_STATIC);
      sqlite3_bind_int(st, 2, static_cast<int>(i + 1));
      sqlite3_step(st);
      // A stepped statement must be reset before new values can be bound to it.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec("COMMIT");
  }
};

void SqliteInsert(benchmark::State& state) {
  for (auto _ : state) {
    // Creating the file and table and closing the database all fall inside the measured time.
    Db db;
    db.Build();
  }
  SetRate(state, g_keys.size());
}

void SqliteFind(benchmark::State& state) {
  Db db;
  db.Build();
  sqlite3_stmt* st = db.Prepare("SELECT ref FROM k WHERE key = ?");
  std::size_t found = 0;
  for (auto _ : state) {
    db.Exec("BEGIN");
    for (const std::string& k : g_keys) {
      sqlite3_bind_text(st, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      found += sqlite3_step(st) == SQLITE_ROW;
      sqlite3_reset(st);
    }
    db.Exec("COMMIT");
  }
  sqlite3_finalize(st);
  if (found != g_keys.size()) state.SkipWithError("key not found");
  SetRate(state, g_keys.size());
}

void SqliteWalk(benchmark::State& state) {
  Db db;
  db.Build();
  sqlite3_stmt* st = db.Prepare("SELECT key, ref FROM k ORDER BY key");
  std::size_t seen = 0;
  for (auto _ : state) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
      ++seen;
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  if (seen != g_keys.size()) state.SkipWithError("walk lost keys");
  SetRate(state, g_keys.size());
}

void SqliteRemoveHalf(benchmark::State& state) {
  Db db;
  db.Build();
  sqlite3_stmt* st = db.Prepare("DELETE FROM k WHERE key = ?");
  std::size_t removed = 0;
  for (auto _ : state) {
    db.Exec("BEGIN");
    for (std::size_t i = 0; i < g_keys.size(); i += 2) {
      sqlite3_bind_text(st, 1, g_keys[i].data(), static_cast<int>(g_keys[i].size()), SQLITE_STATIC);
      sqlite3_step(st);
      // A DELETE that matches no row sets the change count to 0, so only real removals are
      // counted.
      removed += sqlite3_changes(db.db) == 1;
      sqlite3_reset(st);
    }
    db.Exec("COMMIT");
  }
  sqlite3_finalize(st);
  if (removed != (g_keys.size() + 1) / 2) state.SkipWithError("key not removed");
  SetRate(state, (g_keys.size() + 1) / 2);
}

#endif

}  // namespace

int main(int argc, char** argv) {
  std::size_t keys = 1000000;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--keys=", 7) == 0)
      keys = static_cast<std::size_t>(std::strtoull(argv[i] + 7, nullptr, 10));
    else
      args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  // Sees only the arguments left after --keys=N is taken out.
  benchmark::Initialize(&n, args.data());

  char dir[] = "/tmp/zm_bench_XXXXXX";
  if (::mkdtemp(dir) == nullptr) return 1;
  const auto old = std::filesystem::current_path();
  // The benchmarks use relative file names, so their files land in the scratch directory.
  std::filesystem::current_path(dir);
  StartStorageEngine();
  MakeKeys(keys);

  const std::string suffix = "/" + std::to_string(keys);
  auto add = [&](const char* name, void (*fn)(benchmark::State&)) {
    // The found, seen and removed checks compare with one pass over the keys, so they rely on
    // Iterations(1).
    benchmark::RegisterBenchmark((name + suffix).c_str(), fn)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  };
  add("Engine/Insert", EngineInsert);
  add("Engine/Find", EngineFind);
  add("Engine/Walk", EngineWalk);
  add("Engine/RemoveHalf", EngineRemoveHalf);
#ifdef ZM_BENCH_SQLITE
  add("SQLite/Insert", SqliteInsert);
  add("SQLite/Find", SqliteFind);
  add("SQLite/Walk", SqliteWalk);
  add("SQLite/RemoveHalf", SqliteRemoveHalf);
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  return 0;
}
