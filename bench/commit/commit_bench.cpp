// A confirmed new card with FlushAfterWrite on (the card stored, the set
// checkpointed: on disk before kartei shows it), against SQLite inserting
// one row per transaction with synchronous=FULL, with its rollback journal
// (journal_mode=DELETE) and in WAL mode.  Each reports the commits to disk
// per card ("syncs") and the time (real time: the work is the disk's).
//
//   commit_bench [Google Benchmark options]
//   (--benchmark_enable_random_interleaving=true takes the three in turn)
//
// SQLite's commits are counted by a VFS that wraps the default one: every
// xSync, and for each new rollback journal one more (the unix VFS also
// commits the directory at the first sync of a new journal file).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../support/bench_start.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "platform/file_io.h"
#include "storage/engine.h"

namespace {

// ------------------------------------------------------ SQLite's commits

long g_sqliteSyncs = 0;
// Null until UseCountingVfs has run, so it also serves as the flag that the wrapper is registered.
sqlite3_vfs* g_realVfs = nullptr;
// Static because SQLite keeps the pointer it is given at registration, not a copy.
sqlite3_vfs g_countingVfs;

// SQLite allocates szOsFile bytes for each open file and hands them round as a sqlite3_file*. base
// must therefore stay the first member, or the casts below break. The real file is a separate
// allocation, as its size is known only at run time.
struct CountedFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool newJournal;  // its first sync commits the directory too
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real; }

// Frees what Open allocated, even when the real close fails; the CountedFile itself is SQLite's
// memory.
int Close(sqlite3_file* f) {
  sqlite3_file* real = Real(f);
  const int rc = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
  std::free(real);
  return rc;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); }
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
// Counts before the call, so a failing sync counts too. A new rollback journal synced twice adds 2
// + 1 = 3; a database or WAL file adds 1 each time.
int Sync(sqlite3_file* f, int flags) {
  auto* c = reinterpret_cast<CountedFile*>(f);
  g_sqliteSyncs += c->newJournal ? 2 : 1;
  c->newJournal = false;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }

// Version 2 brings in the shared memory methods, which WAL mode needs. The two null entries belong
// to version 3, and SQLite does not look at them here.
const sqlite3_io_methods kMethods = {2,        Close,   Read,   Write,   Truncate,   Sync,
                                     FileSize, Lock,    Unlock, CheckReservedLock, FileControl, SectorSize,
                                     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap,
                                     nullptr,  nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* c = reinterpret_cast<CountedFile*>(f);
  // SQLite calls xClose only on a file whose pMethods is set. It stays null until the real open
  // has succeeded, so on failure the real file's memory has to be freed here.
  c->base.pMethods = nullptr;
  c->real = static_cast<sqlite3_file*>(std::calloc(1, static_cast<std::size_t>(g_realVfs->szOsFile)));
  c->newJournal = (flags & SQLITE_OPEN_MAIN_JOURNAL) != 0;
  const int rc = g_realVfs->xOpen(g_realVfs, name, c->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    std::free(c->real);
    return rc;
  }
  c->base.pMethods = &kMethods;
  return SQLITE_OK;
}

// Copies the default VFS and replaces only its name, file size and xOpen; deleting, path and time
// calls go straight to the real functions. Registered with 0, it does not become the default, so
// only a connection that names "counting" is counted.
void UseCountingVfs() {
  if (g_realVfs != nullptr) return;
  g_realVfs = sqlite3_vfs_find(nullptr);
  g_countingVfs = *g_realVfs;
  g_countingVfs.zName = "counting";
  g_countingVfs.szOsFile = static_cast<int>(sizeof(CountedFile));
  g_countingVfs.xOpen = Open;
  sqlite3_vfs_register(&g_countingVfs, 0);
}

// The library may call this several times with growing iteration counts. n starts at 0 in each
// call, so the titles repeat and the primary key needs a new table every time.
void SqliteInserts(benchmark::State& state, const char* journalMode) {
  bench_support::ScratchRun dir("zm-commit-sqlite");
  UseCountingVfs();
  sqlite3* db = nullptr;
  sqlite3_open_v2("cards.sqlite", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "counting");
  // In WAL mode FULL is what syncs the log at every commit; NORMAL would leave that to the
  // checkpoints.
  sqlite3_exec(db, (std::string("PRAGMA journal_mode=") + journalMode + "; PRAGMA synchronous=FULL;").c_str(), nullptr,
               nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE cards(title TEXT PRIMARY KEY, mark, content TEXT)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO cards VALUES(?, '', ?)", -1, &insert, nullptr);
  const std::string content = "Müllerstraße 12\n80331 München\nTelefon 089 123456";
  long n = 0;
  // Drops the syncs of the setup above and of earlier runs.
  g_sqliteSyncs = 0;
  for (auto _ : state) {
    const std::string title = "Karte " + std::to_string(++n);
    // TRANSIENT makes SQLite copy the title, which dies with this pass while the binding outlives
    // it. content lives as long as the statement, so STATIC will do.
    sqlite3_bind_text(insert, 1, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, content.c_str(), -1, SQLITE_STATIC);
    // No BEGIN is open, so each step is a transaction of its own and returns after its commit.
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(insert);
  }
  // Divided by the iterations: 400 syncs over 100 cards show as 4. Automatic WAL checkpoints
  // inside the loop are included, the work of closing is not.
  state.counters["syncs"] = benchmark::Counter(static_cast<double>(g_sqliteSyncs), benchmark::Counter::kAvgIterations);
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// ------------------------------------------------------ the card file set

void NewCards(benchmark::State& state, bool flush) {
  bench_support::ScratchRun dir("zm-commit-set");
  // The engine and g_cards are global, so whatever an earlier run left has to go before a new set
  // is made.
  ResetStorageEngine();
  ResetCardState();
  if (OpenCardSetFiles("B") != CardSetOpenResult::Created) state.SkipWithError("set not made");
  StartSetLog(flush);
  Card card;
  // The same three lines as SqliteInserts binds, so both sides store equal content.
  card.Lines[1] = "Müllerstraße 12";
  card.Lines[2] = "80331 München";
  card.Lines[3] = "Telefon 089 123456";
  long n = 0;
  // Read after the set is made, so only the loop's commits enter the difference: 12 before and 312
  // after 100 cards give 3 per card.
  const int before = platform::FileFaults::Done(platform::FileOp::Commit) +
                     platform::FileFaults::Done(platform::FileOp::CommitDirectory);
  for (auto _ : state) {
    card.Title = "Karte " + std::to_string(++n);
    WriteCard(g_cards.Store, card, card.Title, true);
    if (!StoreOk) state.SkipWithError("card not stored");
    CommitCardFileSet(flush);  // what kartei does before it shows the card as stored
  }
  // Taken before the close, whose own commits belong to no card.
  const int syncs = platform::FileFaults::Done(platform::FileOp::Commit) +
                    platform::FileFaults::Done(platform::FileOp::CommitDirectory) - before;
  state.counters["syncs"] = benchmark::Counter(static_cast<double>(syncs), benchmark::Counter::kAvgIterations);
  CloseCardSetFiles(true);
  ResetCardState();
}

void BM_NewCardFlushOn(benchmark::State& state) { NewCards(state, true); }
void BM_SqliteInsertFullRollbackJournal(benchmark::State& state) { SqliteInserts(state, "DELETE"); }
void BM_SqliteInsertFullWal(benchmark::State& state) { SqliteInserts(state, "WAL"); }
// For comparison: FlushAfterWrite off commits nothing per card.
void BM_NewCardFlushOff(benchmark::State& state) { NewCards(state, false); }

// Without UseRealTime the library would choose the iterations by CPU time, which hardly moves
// while the disk works, and run far too many.
BENCHMARK(BM_NewCardFlushOn)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteInsertFullRollbackJournal)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteInsertFullWal)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewCardFlushOff)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Once per process; NewCards only resets the engine.
  StartStorageEngine();
  benchmark::Initialize(&argc, argv);
  // Initialize has taken its own options out of argv, so anything left besides the program name is
  // a mistyped one.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
