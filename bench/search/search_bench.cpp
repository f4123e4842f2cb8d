// Content search and marking by content over a card file of N cards
// (100,000 by default) on the headless display, beside SQLite's LIKE scan
// over the same cards in the same run:
// - the commands as the user runs them (prompt answered from the key
//   script, footer progress for every card): a search for a word no card
//   holds, and marking the cards that hold a word (about one in a hundred);
// - SQLite: count(*) with LIKE over a table of the same titles and contents;
// - the bare walk that reads every card, and the footer progress alone;
// - content search, marking by content and SQLite's LIKE over N cards and
//   over a second set of N / 10 ("Sizes"/0 and /1): run side by side with
//   random interleaving, the machine's drift touches both sizes alike, so
//   the ratio of their medians shows whether the cost grows with the cards:
//     --benchmark_filter=Sizes --benchmark_repetitions=10
//     --benchmark_enable_random_interleaving=true
// The display is flushed at most about 30 times a second, so the footer
// must cost next to nothing beside the walk.  Peak memory of the process is
// shown as peak_rss_MB.
//
//   search_bench [--cards=N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/bench_start.h"
#include "browse/content_prefilter.h"
#include "browse/search.h"
#include "browse/text_match.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "forms/card_window.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_io.h"
#include "platform/key_input.h"
#include "frame/app_state.h"
#include "frame/footer.h"
#include "storage/engine.h"
#include "ui/dialogs.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace fs = std::filesystem;

namespace {

int g_cardsTotal = 100000;
// The two card files and their tables: all cards, and a tenth of them.
struct BenchSet {
  const char* base;
  const char* table;
  int cards;
};
BenchSet g_sets[2] = {{"BENCH", "cards", 0}, {"TENTH", "tenth", 0}};
const BenchSet* g_open = nullptr;
const char* const kNeedle = "qqnadelqq";  // in about one card of a hundred
const char* const kAbsent = "qqheuqq";    // in no card
sqlite3* g_db = nullptr;
std::shared_ptr<platform::ScriptedInput> g_keys;
std::shared_ptr<platform::HeadlessDisplay> g_display;

const char* const kWords[] = {"karte", "adresse", "strasse", "telefon", "notiz", "termin", "kunde",
                              "rechnung", "projekt", "bericht", "buch", "seite", "name", "ort"};

void Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(g_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error);
    std::abort();
  }
}

// The same cards into the card file and into an SQLite table.
void WriteCardFile(const BenchSet& set) {
  std::mt19937 rng(42);
  CardStore store;
  CreateCardStore(store, std::string(set.base) + ".DAT", std::string(set.base) + ".ZKX");
  const std::string table = set.table;
  Exec(("CREATE TABLE " + table + "(title TEXT PRIMARY KEY, content TEXT)").c_str());
  Exec("BEGIN");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(g_db, ("INSERT OR IGNORE INTO " + table + " VALUES(?, ?)").c_str(), -1, &insert, nullptr);
  std::string content;
  Card card;
  char title[64];
  for (int i = 0; i < set.cards; ++i) {
    card.Clear();
    std::snprintf(title, sizeof title, "Karte %08u", static_cast<unsigned>(rng()));
    card.Title = title;
    const int used = 3 + static_cast<int>(rng() % 13);
    const bool hit = rng() % 100 == 0;
    for (int l = 1; l <= used; ++l) {
      std::string& line = card.Lines[static_cast<std::size_t>(l)];
      while (line.size() < 50) {
        line += kWords[rng() % std::size(kWords)];
        line += ' ';
      }
      if (hit && l == used / 2 + 1) line += kNeedle;
    }
    WriteCard(store, card, card.Title, false);
    content.clear();
    for (int l = 1; l <= used; ++l) {
      content += card.Lines[static_cast<std::size_t>(l)];
      content += '\n';
    }
    sqlite3_bind_text(insert, 1, card.Title.data(), static_cast<int>(card.Title.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec("COMMIT");
  CloseCardStore(store);
}

// The files just made reach the disk before anything is timed: otherwise
// the system writes back what may be two gigabytes while the first
// benchmarks run, and their times depend on when it does.  Then they leave
// the system's cache and are read back once, front to back, as a card file
// (and SQLite's database) is when it is opened the next day: warm files as
// the system holds what it read from disk.  Pages cached as they were just
// written in small pieces cost several times as much to map and step
// through, and more so the larger the file.
void SyncScratchFiles() {
  std::vector<char> block(std::size_t{1} << 20);
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path())) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    for (off_t at = 0;;) {
      const ssize_t got = ::pread(fd, block.data(), block.size(), at);
      if (got <= 0) break;
      at += got;
    }
    ::close(fd);
  }
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The set open, as after kartei's start: its cards and marks counted, its
// first card the current one.
void OpenSet(const BenchSet& set) {
  if (g_open == &set) return;
  if (g_open != nullptr) {
    CloseCardSetFiles();
    ResetStorageEngine();
  }
  if (OpenCardSetFiles(set.base) != CardSetOpenResult::Opened) std::abort();
  g_open = &set;
  CountCards();
  CountMarks();
  std::string found;
  shell::CurrentCard.Clear();
  ReadNextCard(g_cards.Store, shell::CurrentCard, found);
}

// Markieren / "nach Inhalt      markieren" with the word typed in.
void MarkByContent() {
  g_keys->PushText(kNeedle);
  g_keys->PushCode(13);
  browse::ScanContent(true);
}

// The screen, the dialogs, the card window and the open card file, as in
// kartei after start-up.
void StartLikeKartei() {
  g_display = std::make_shared<platform::HeadlessDisplay>();
  platform::SetDisplay(g_display);
  g_keys = std::make_shared<platform::ScriptedInput>();
  platform::SetInput(g_keys);
  ui::StartScreenKit();
  ui::StartKeyReader();
  ui::CreateDialogs();
  shell::ResetAppState();
  StartStorageEngine();
  OpenSet(g_sets[0]);
  forms::OpenCardWindow(shell::CurrentCard);
}

// The walk alone: every card read in title order, its lines matched, the
// hits marked.
void BM_WalkAlone(benchmark::State& state) {
  OpenSet(g_sets[0]);
  Card card;
  std::string found, upper;
  browse::SearchArea area;
  area.SetWhole();
  browse::PrepareSearchWord(kNeedle, upper);
  std::int64_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    RewindCardStore(g_cards.Store);
    card.Clear();
    for (;;) {
      ReadNextCard(g_cards.Store, card, found);
      if (!StoreOk) break;
      for (int line = 1; line <= area.LastLine(); ++line) {
        const std::string& text = card.Lines[static_cast<std::size_t>(line)];
        if (!text.empty() && browse::FindWordInLine(text, upper, area, line) >= 0) {
          MarkCard(card);
          ++hits;
          break;
        }
      }
    }
    StoreOk = true;
  }
  state.counters["cards"] = g_cardsTotal;
  state.counters["hits"] = static_cast<double>(hits);
}

// Markieren / "nach Inhalt      markieren": the prompt answered from the
// key script, the walk with the footer progress for every card.
void BM_MarkByContentCommand(benchmark::State& state) {
  OpenSet(g_sets[0]);
  const int flushesBefore = g_display->flushes;
  const int readsBefore = platform::FileFaults::Done(platform::FileOp::Read);
  for (auto _ : state) MarkByContent();
  state.counters["cards"] = g_cardsTotal;
  state.counters["marked"] = MarkedCount;
  const auto runs = static_cast<double>(state.iterations());
  state.counters["flushes_per_run"] = static_cast<double>(g_display->flushes - flushesBefore) / runs;
  // Reads of the files (a block of the pass, an index page, a record): what
  // the marking costs beyond the pass shows here first.
  state.counters["reads_per_run"] =
      static_cast<double>(platform::FileFaults::Done(platform::FileOp::Read) - readsBefore) / runs;
}

// The same as the first marking after the set was opened: every run starts
// with an empty buffer pool (the set closed and opened again untimed), so
// no run finds the index pages the run before read.
void BM_MarkByContentAfterOpen(benchmark::State& state) {
  OpenSet(g_sets[0]);
  for (auto _ : state) {
    state.PauseTiming();
    CloseCardSetFiles();
    ResetStorageEngine();
    if (OpenCardSetFiles(g_sets[0].base) != CardSetOpenResult::Opened) std::abort();
    CountCards();
    CountMarks();
    state.ResumeTiming();
    MarkByContent();
  }
  state.counters["cards"] = g_cardsTotal;
  state.counters["marked"] = MarkedCount;
}

// Suchen / "Inhalt in der Karte" for a word no card holds: the walk to the
// end and the message, closed with Enter.  The Enter comes after a pause,
// so the walk's look for waiting keys does not take it; the clock is a fake
// one here, which only the waiting for that key moves on.
void SearchNoHit() {
  g_keys->PushText(kAbsent);
  g_keys->PushCode(13);
  g_keys->PushPause(1000);
  g_keys->PushCode(13);
  browse::ScanContent(false);
}

void BM_SearchNoHitCommand(benchmark::State& state) {
  OpenSet(g_sets[0]);
  platform::SetClock(std::make_shared<platform::FakeClock>());
  for (auto _ : state) SearchNoHit();
  platform::SetClock(nullptr);
  state.counters["cards"] = g_cardsTotal;
  state.counters["peak_rss_MB"] = PeakRssMb();
}

int SqliteCount(const char* word, const char* table = g_sets[0].table) {
  sqlite3_stmt* scan = nullptr;
  std::string sql = std::string("SELECT count(*) FROM ") + table + " WHERE content LIKE '%" + word + "%'";
  if (sqlite3_prepare_v2(g_db, sql.c_str(), -1, &scan, nullptr) != SQLITE_OK) std::abort();
  int hits = -1;
  if (sqlite3_step(scan) == SQLITE_ROW) hits = sqlite3_column_int(scan, 0);
  sqlite3_finalize(scan);
  return hits;
}

void BM_SqliteLikeNoHit(benchmark::State& state) {
  int hits = 0;
  for (auto _ : state) hits = SqliteCount(kAbsent);
  state.counters["hits"] = hits;
}

void BM_SqliteLikeHits(benchmark::State& state) {
  int hits = 0;
  for (auto _ : state) hits = SqliteCount(kNeedle);
  state.counters["hits"] = hits;
}

// Switches to the set (untimed) unless it is open, and then runs `warm` once.
void OpenUntimed(benchmark::State& state, const BenchSet& set, void (*warm)() = nullptr) {
  if (g_open == &set) return;
  state.PauseTiming();
  OpenSet(set);
  if (warm != nullptr) warm();
  state.ResumeTiming();
}

// Marking by content over all cards (/0) or a tenth of them (/1), each run
// as a second marking after the set was opened (the first, after a switch
// of sets, is not timed); and SQLite's LIKE over the same cards.
void BM_MarkByContentSizes(benchmark::State& state) {
  const BenchSet& set = g_sets[state.range(0)];
  for (auto _ : state) {
    OpenUntimed(state, set, MarkByContent);
    MarkByContent();
  }
  state.counters["cards"] = set.cards;
  state.counters["marked"] = MarkedCount;
}

// SQLite reading every card's content without a LIKE: what its scan costs
// for the reading alone, at both sizes.
void BM_SqliteReadAllSizes(benchmark::State& state) {
  const BenchSet& set = g_sets[state.range(0)];
  const std::string sql = std::string("SELECT sum(length(content)) FROM ") + set.table;
  std::int64_t chars = 0;
  for (auto _ : state) {
    sqlite3_stmt* scan = nullptr;
    if (sqlite3_prepare_v2(g_db, sql.c_str(), -1, &scan, nullptr) != SQLITE_OK) std::abort();
    if (sqlite3_step(scan) == SQLITE_ROW) chars = sqlite3_column_int64(scan, 0);
    sqlite3_finalize(scan);
  }
  state.counters["cards"] = set.cards;
  state.counters["chars"] = static_cast<double>(chars);
}

// The pass over the data file alone, at both sizes.
void BM_PassOverDataFileSizes(benchmark::State& state) {
  const BenchSet& set = g_sets[state.range(0)];
  browse::ContentPrefilter filter;
  std::string upper;
  browse::PrepareSearchWord(kNeedle, upper);
  for (auto _ : state) {
    OpenUntimed(state, set);
    filter.Build(g_cards.Store, upper);
  }
  state.counters["cards"] = set.cards;
}

// The search for a word no card holds, at both sizes; SQLite's LIKE for it.
void BM_SearchNoHitSizes(benchmark::State& state) {
  const BenchSet& set = g_sets[state.range(0)];
  platform::SetClock(std::make_shared<platform::FakeClock>());
  for (auto _ : state) {
    OpenUntimed(state, set);
    SearchNoHit();
  }
  platform::SetClock(nullptr);
  state.counters["cards"] = set.cards;
}

void SqliteLikeSizes(benchmark::State& state, const char* word) {
  const BenchSet& set = g_sets[state.range(0)];
  int hits = 0;
  for (auto _ : state) hits = SqliteCount(word, set.table);
  state.counters["cards"] = set.cards;
  state.counters["hits"] = hits;
}

void BM_SqliteLikeNoHitSizes(benchmark::State& state) { SqliteLikeSizes(state, kAbsent); }

void BM_SqliteLikeHitsSizes(benchmark::State& state) { SqliteLikeSizes(state, kNeedle); }

// The parts of a content walk: the pass over the data file, and the steps
// through the title index that stand in for reading each card.
void BM_PassOverDataFile(benchmark::State& state) {
  OpenSet(g_sets[0]);
  browse::ContentPrefilter filter;
  std::string upper;
  browse::PrepareSearchWord(kAbsent, upper);
  for (auto _ : state) filter.Build(g_cards.Store, upper);
  state.counters["records"] = g_cards.Store.Data.RecordCount - 1;
}

void BM_TitleSteps(benchmark::State& state) {
  OpenSet(g_sets[0]);
  std::string title;
  std::int64_t cards = 0;
  for (auto _ : state) {
    title.clear();
    cards = 0;
    while (NextTitle(g_cards.Store, title, title)) ++cards;
  }
  StoreOk = true;
  state.counters["cards"] = static_cast<double>(cards);
}

// The footer progress alone, once per card.
void BM_ProgressAlone(benchmark::State& state) {
  for (auto _ : state) {
    shell::ProgressStart();
    for (int i = 0; i < g_cardsTotal; ++i) shell::ProgressStep();
  }
  state.counters["cards"] = g_cardsTotal;
}

BENCHMARK(BM_SearchNoHitCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLikeNoHit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkByContentCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkByContentAfterOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLikeHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkByContentSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLikeHitsSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNoHitSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteLikeNoHitSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassOverDataFileSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteReadAllSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassOverDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  g_cardsTotal = bench_support::TakeCardsOption(argc, argv, g_cardsTotal);
  bench_support::ScratchRun scratch("search-bench");
  StartStorageEngine();
  g_sets[0].cards = g_cardsTotal;
  g_sets[1].cards = g_cardsTotal / 10 > 0 ? g_cardsTotal / 10 : 1;
  if (sqlite3_open("bench.sqlite", &g_db) != SQLITE_OK) std::abort();
  for (const BenchSet& set : g_sets) WriteCardFile(set);
  SyncScratchFiles();
  StartLikeKartei();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  CloseCardSetFiles();
  sqlite3_close(g_db);
  return 0;
}
