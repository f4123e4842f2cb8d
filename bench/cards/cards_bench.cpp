// Import, reading in title order and a content scan: the card store against
// SQLite (one table, title as primary key, one transaction; LIKE for the scan).
// The card store's scan runs twice: reading every card in title order, and
// as content search does it (the pass over the data file first).
// kartimp's import runs on the same cards in random and in title order,
// beside the sqlite3 shell's .import of the same cards as CSV (when the
// sqlite3 program is there); the sizes of the files come out as counters
// (set_MB: .DAT + .ZKX + .CRP; index_MB: .ZKX + .CRP; db_MB).
//
//   cards_bench [--cards=N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <random>
#include <vector>
#include <string>

#include "browse/content_prefilter.h"
#include "browse/text_match.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "../support/bench_start.h"
#include "platform/text_file.h"
#include "storage/engine.h"
#include "tools/common/interchange.h"
#include "tools/import/card_import.h"

namespace fs = std::filesystem;

namespace {

// Generates a reproducible set of cards, writes them to input files and times how the card store
// and SQLite import, read and scan them. Every card comes from MakeCard, which depends on the card
// number alone, so both input orders hold the same cards. main fixes the card count, writes the
// files and counts the expected hits before a job runs. The jobs pass data on through files on
// disk: the import jobs leave the card set and bench.sqlite behind, and the reading and scanning
// jobs open them. The scans compare their hits with the count taken from the input file.
int g_cards_total = 100000;
// None of kWords contains a q, so a line holds this word only where MakeCard appended it.
const char* const kNeedle = "qqnadelqq";
const char* const kBase = "BENCH";
const char* const kSortedBase = "SORTED";
// Counted in cards, not occurrences; main sets it once the interchange file exists.
int g_expected_hits = 0;

const char* const kWords[] = {"karte", "adresse", "strasse", "telefon", "notiz", "termin", "kunde",
                              "rechnung", "projekt", "bericht", "buch", "seite", "name", "ort"};

// Card i: its title, and its lines from a generator seeded with i.
void MakeCard(int i, std::string& title, std::string (&lines)[15]) {
  // The unsigned product wraps at 32 bits, and as the multiplier is odd, different card numbers
  // still give different seeds. Card 0 gets seed 42. A card can therefore be made again at any
  // time, in any order, with the same result; WriteInterchangeFile relies on this when it makes
  // the titles a second time.
  std::mt19937 rng(static_cast<unsigned>(i) * 2654435761u + 42u);
  char buf[64];
  // Random order, but distinct: a repeated title would be dropped.
  std::snprintf(buf, sizeof buf, "Karte %08u %d", static_cast<unsigned>(rng()), i);
  title = buf;
  // Gives 3 to 15 filled lines: rng() % 13 is 0 to 12.
  int used = 3 + static_cast<int>(rng() % 13);
  bool hit = rng() % 100 == 0;
  for (int l = 0; l < 15; ++l) {
    lines[l].clear();
    if (l < used) {
      // Whole words are added until the line has at least 50 characters. The longest word with its
      // blank is 9, so a line of 49 can grow to 58 at most, before the search word is added.
      while (lines[l].size() < 50) {
        lines[l] += kWords[rng() % std::size(kWords)];
        lines[l] += ' ';
      }
    }
    // used / 2 is below used, so the word lands in a filled line: index 1 for 3 lines, index 7 for
    // 15. HoldsNeedle depends on that, as it stops at the first empty line.
    if (hit && l == used / 2) lines[l] += kNeedle;
  }
}

// The interchange file of base and the same cards as CSV (title, content),
// in the order given.
void WriteInputFiles(const std::string& base, const std::vector<int>& order) {
  platform::TextFileWriter out;
  if (out.Create(base + ".$$$") != 0) std::abort();
  std::FILE* csv = std::fopen((base + ".csv").c_str(), "wb");
  if (csv == nullptr) std::abort();
  std::string title, lines[15];
  std::string_view views[15];
  for (int i : order) {
    MakeCard(i, title, lines);
    // The views point into the strings MakeCard has just refilled, so they are taken anew for each
    // card.
    for (int l = 0; l < 15; ++l) views[l] = lines[l];
    if (WriteInterchangeCard(out, title, "", views) != 0) std::abort();
    // Title and content are put in quotes because the content runs over several lines. The
    // generated text has no quotes of its own, so nothing needs doubling. All 15 lines are
    // written, empty ones too, each with its line end, as SqlImport builds its content.
    std::fprintf(csv, "\"%s\",\"", title.c_str());
    for (const auto& l : lines) std::fprintf(csv, "%s\n", l.c_str());
    std::fputs("\"\n", csv);
  }
  if (out.Close() != 0) std::abort();
  std::fclose(csv);
}

// The interchange file all jobs start from (random order), and the same
// cards in title order for the sorted import.
void WriteInterchangeFile() {
  std::vector<int> order(static_cast<std::size_t>(g_cards_total));
  for (int i = 0; i < g_cards_total; ++i) order[static_cast<std::size_t>(i)] = i;
  WriteInputFiles(kBase, order);
  std::vector<std::string> titles(order.size());
  std::string lines[15];
  // titles is indexed by card number, not by place in the order, so the sort below can move the
  // numbers and still look up their titles. The lines are made only because MakeCard fills them
  // too.
  for (int i = 0; i < g_cards_total; ++i) MakeCard(i, titles[static_cast<std::size_t>(i)], lines);
  // Compares the titles as text, not by their number: "Karte 1000000000 7" comes before "Karte
  // 99999999 3", since '1' is less than '9'. The card number at the end rules out ties.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return titles[static_cast<std::size_t>(a)] < titles[static_cast<std::size_t>(b)];
  });
  WriteInputFiles(kSortedBase, order);
}

double Mb(std::initializer_list<std::string> names) {
  std::uintmax_t total = 0;
  for (const auto& n : names) {
    // With an error code file_size does not throw, and a file that cannot be sized adds nothing to
    // the total.
    std::error_code ec;
    const auto size = fs::file_size(n, ec);
    if (!ec) total += size;
  }
  return static_cast<double>(total) / 1e6;
}

// ---- the card store -------------------------------------------------------

void ZmImportOf(benchmark::State& state, const std::string& base) {
  for (auto _ : state) {
    ResetStorageEngine();
    std::int32_t n = ImportInterchangeFile(base, false);
    // A card dropped or read twice would change the count, so such a run is reported as an error
    // and not as a time.
    if (n != g_cards_total) state.SkipWithError("import count");
  }
  // kIsRate divides by the measured time of all iterations together, hence cards times iterations.
  state.counters["cards/s"] = benchmark::Counter(static_cast<double>(g_cards_total) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["set_MB"] = Mb({base + ".DAT", base + ".ZKX", base + ".CRP"});
  state.counters["index_MB"] = Mb({base + ".ZKX", base + ".CRP"});
}

void ZmImport(benchmark::State& state) { ZmImportOf(state, kBase); }
void ZmImportSorted(benchmark::State& state) { ZmImportOf(state, kSortedBase); }

// The sqlite3 shell: a table with the title as primary key, then .import.
void ShellImportOf(benchmark::State& state, const std::string& base) {
  const std::string db = base + ".sqlite3";
  // The shell carries out its two quoted arguments in turn. With the table already there, .import
  // takes the first CSV row as a card; without it, that row would become the column names.
  const std::string command = "sqlite3 " + db +
                              " 'CREATE TABLE cards(title TEXT PRIMARY KEY, content TEXT)' '.import --csv " + base +
                              ".csv cards'";
  for (auto _ : state) {
    state.PauseTiming();
    // CREATE TABLE would fail on the table of an earlier run. Removing the old file is kept out of
    // the time.
    fs::remove(db);
    state.ResumeTiming();
    // The work is done in a child process, whose start-up counts as well. This process's own CPU
    // time would show almost nothing of it, so main registers the job with UseRealTime.
    if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 .import failed");
  }
  state.counters["db_MB"] = Mb({db});
}

void ShellImport(benchmark::State& state) { ShellImportOf(state, kBase); }
void ShellImportSorted(benchmark::State& state) { ShellImportOf(state, kSortedBase); }

void ZmReadAll(benchmark::State& state) {
  ResetStorageEngine();
  CardStore store;
  OpenCardStore(store, std::string(kBase) + ".DAT", std::string(kBase) + ".ZKX");
  if (!StoreOk) {
    state.SkipWithError("open");
    return;
  }
  Card card;
  std::string found;
  std::int64_t read = 0;
  for (auto _ : state) {
    // The walk goes on from the title in card, so clearing it starts each iteration at the first
    // card again.
    card.Title.clear();
    read = 0;
    // StoreOk turns false when no further card is read, and that last call is not counted. read
    // starts at 0 in each iteration, so the counter below shows one walk, not the sum.
    for (ReadNextCard(store, card, found); StoreOk; ReadNextCard(store, card, found)) ++read;
    benchmark::DoNotOptimize(read);
  }
  CloseCardStore(store);
  state.counters["cards"] = static_cast<double>(read);
  state.counters["cards/s"] = benchmark::Counter(static_cast<double>(read) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

// Whether a line of the card holds the word the scans look for.
bool HoldsNeedle(const Card& card) {
  // Card lines count from 1 here, unlike the 0-based arrays of MakeCard.
  for (int l = 1; l <= CardLineCount; ++l) {
    const std::string& line = card.Lines[static_cast<std::size_t>(l)];
    // The generated cards have no gaps between filled lines, so nothing can follow an empty one.
    if (line.empty()) return false;
    if (line.find(kNeedle) != std::string::npos) return true;
  }
  return false;
}

void ZmScan(benchmark::State& state) {
  ResetStorageEngine();
  CardStore store;
  OpenCardStore(store, std::string(kBase) + ".DAT", std::string(kBase) + ".ZKX");
  Card card;
  std::string found;
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    card.Title.clear();
    for (ReadNextCard(store, card, found); StoreOk; ReadNextCard(store, card, found))
      if (HoldsNeedle(card)) ++hits;
  }
  CloseCardStore(store);
  // Checked after the timing: a scan that overlooks cards must not pass for a fast one.
  if (hits != g_expected_hits) state.SkipWithError("scan hits differ");
  state.counters["hits"] = hits;
}

// The same scan as content search does it: one pass over the data file
// names the cards that may hold the word, only those are read (title order).
void ZmScanWithPass(benchmark::State& state) {
  ResetStorageEngine();
  CardStore store;
  OpenCardStore(store, std::string(kBase) + ".DAT", std::string(kBase) + ".ZKX");
  browse::ContentPrefilter filter;
  std::string upper, found;
  // The word is prepared once and untimed; the pass in filter.Build belongs to the time of each
  // iteration.
  browse::PrepareSearchWord(kNeedle, upper);
  Card card;
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    filter.Build(store, upper);
    for (const std::string& title : filter.Titles()) {
      card.Title = title;
      ReadCard(store, card, found, true);
      // The pass names candidates only, so each card read is still checked for the word itself.
      if (StoreOk && HoldsNeedle(card)) ++hits;
    }
  }
  // The flag is shared by the store calls, and a failed read in the loop may have left it false.
  StoreOk = true;
  CloseCardStore(store);
  if (hits != g_expected_hits) state.SkipWithError("scan hits differ");
  state.counters["hits"] = hits;
}

// ---- SQLite -------------------------------------------------------------

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error);
    std::abort();
  }
}

void SqlImport(benchmark::State& state) {
  for (auto _ : state) {
    fs::remove("bench.sqlite");
    sqlite3* db = nullptr;
    sqlite3_open("bench.sqlite", &db);
    Exec(db, "CREATE TABLE cards(title TEXT PRIMARY KEY, content TEXT)");
    // Without one transaction around the loop, each INSERT would be committed on its own.
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO cards VALUES(?, ?)", -1, &insert, nullptr);
    platform::TextFileReader in;
    in.Open(std::string(kBase) + ".$$$");
    std::string title, mark, lines[15], content;
    int n = 0;
    while (!in.AtEnd()) {
      ReadInterchangeCard(in, title, mark, lines);
      content.clear();
      for (const auto& l : lines) {
        content += l;
        content += '\n';
      }
      // SQLITE_STATIC makes SQLite use the strings in place, without a copy. They must stay
      // unchanged until the step is done; the next card overwrites them only after the reset.
      sqlite3_bind_text(insert, 1, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, content.data(), static_cast<int>(content.size()), SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      ++n;
    }
    // The statement goes before the connection, because sqlite3_close refuses to close while one
    // is still open. The COMMIT is within the timed part, so writing the table out counts.
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    if (n != g_cards_total) state.SkipWithError("import count");
  }
  state.counters["cards/s"] = benchmark::Counter(static_cast<double>(g_cards_total) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void SqlReadAll(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open("bench.sqlite", &db);
  sqlite3_stmt* select = nullptr;
  // sqlite3_open creates an empty database when the file is missing, so a left-out import shows
  // only here, where the table is not found.
  if (sqlite3_prepare_v2(db, "SELECT title, content FROM cards ORDER BY title", -1, &select, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    state.SkipWithError("no SQLite table: run the import first");
    return;
  }
  std::int64_t read = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    read = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(select, 1));
      benchmark::DoNotOptimize(sqlite3_column_text(select, 1));
      ++read;
    }
    // Puts the statement back before its first row for the next iteration.
    sqlite3_reset(select);
  }
  benchmark::DoNotOptimize(bytes);
  sqlite3_finalize(select);
  sqlite3_close(db);
  state.counters["cards"] = static_cast<double>(read);
  state.counters["cards/s"] = benchmark::Counter(static_cast<double>(read) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void SqlScan(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open("bench.sqlite", &db);
  sqlite3_stmt* scan = nullptr;
  // The leading % rules out an index search, so every content is looked through. The word has no
  // quote, % or _ and can stand in the statement as it is.
  std::string sql = std::string("SELECT count(*) FROM cards WHERE content LIKE '%") + kNeedle + "%'";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &scan, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    state.SkipWithError("no SQLite table: run the import first");
    return;
  }
  int hits = 0;
  for (auto _ : state) {
    if (sqlite3_step(scan) == SQLITE_ROW) hits = sqlite3_column_int(scan, 0);
    sqlite3_reset(scan);
  }
  sqlite3_finalize(scan);
  sqlite3_close(db);
  if (hits != g_expected_hits) state.SkipWithError("scan hits differ");
  state.counters["hits"] = hits;
}

int CountExpectedHits() {
  platform::TextFileReader in;
  in.Open(std::string(kBase) + ".$$$");
  std::string title, mark, lines[15];
  int hits = 0;
  while (!in.AtEnd()) {
    ReadInterchangeCard(in, title, mark, lines);
    for (const auto& l : lines)
      if (l.find(kNeedle) != std::string::npos) {
        ++hits;
        // One hit per card, however many lines hold the word, as the scans count.
        break;
      }
  }
  return hits;
}

}  // namespace

int main(int argc, char** argv) {
  g_cards_total = bench_support::TakeCardsOption(argc, argv, g_cards_total);
  bench_support::ScratchRun scratch("zm_cards_bench");
  StartStorageEngine();
  WriteInterchangeFile();
  g_expected_hits = CountExpectedHits();

  // Each job twice in a row, the card store first, SQLite beside it.
  const bool shell = std::system("sqlite3 -version >/dev/null 2>&1") == 0;
  // Jobs run in the order registered unless options change it, so the imports come before the jobs
  // that open their files. One iteration is one whole import.
  benchmark::RegisterBenchmark("0_ImportSorted/CardStore", ZmImportSorted)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  if (shell)
    benchmark::RegisterBenchmark("0_ImportSorted/sqlite3.import", ShellImportSorted)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  benchmark::RegisterBenchmark("1_Import/CardStore", ZmImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  if (shell)
    benchmark::RegisterBenchmark("1_Import/sqlite3.import", ShellImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  benchmark::RegisterBenchmark("1_Import/SQLite", SqlImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
  // From here on the library chooses the number of iterations, and the rates rest on CPU time, as
  // UseRealTime is not set.
  benchmark::RegisterBenchmark("2_ReadAllInTitleOrder/CardStore", ZmReadAll)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("2_ReadAllInTitleOrder/SQLite", SqlReadAll)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("3_ContentScan/CardStoreEveryCard", ZmScan)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("3_ContentScan/CardStoreWithPass", ZmScanWithPass)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("3_ContentScan/SQLite", SqlScan)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  return 0;
}
