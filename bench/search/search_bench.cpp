// Marking by content over a card file of 100,000 cards on the headless
// display: the bare walk (read every card, match its lines, mark the hits)
// against the whole command, which also draws the progress in the footer
// for every card.  The display is flushed at most about 30 times a second,
// so the footer must cost next to nothing beside the walk.
//
//   search_bench [--cards=N] [Google Benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "browse/search.h"
#include "browse/text_match.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "forms/card_window.h"
#include "platform/display.h"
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
const char* const kBase = "BENCH";
const char* const kNeedle = "qqnadelqq";  // in about one card of a hundred
std::shared_ptr<platform::ScriptedInput> g_keys;
std::shared_ptr<platform::HeadlessDisplay> g_display;

const char* const kWords[] = {"karte", "adresse", "strasse", "telefon", "notiz", "termin", "kunde",
                              "rechnung", "projekt", "bericht", "buch", "seite", "name", "ort"};

void WriteCardFile() {
  std::mt19937 rng(42);
  CardStore store;
  CreateCardStore(store, std::string(kBase) + ".DAT", std::string(kBase) + ".ZKX");
  Card card;
  char title[64];
  for (int i = 0; i < g_cardsTotal; ++i) {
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
  }
  CloseCardStore(store);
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
  if (OpenCardSetFiles(kBase) != CardSetOpenResult::Opened) std::abort();
  CountCards();
  CountMarks();
  std::string found;
  shell::CurrentCard.Clear();
  ReadNextCard(g_cards.Store, shell::CurrentCard, found);
  forms::OpenCardWindow(shell::CurrentCard);
}

// The walk alone: every card read in title order, its lines matched, the
// hits marked.
void BM_WalkAlone(benchmark::State& state) {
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
  const int flushesBefore = g_display->flushes;
  for (auto _ : state) {
    g_keys->PushText(kNeedle);
    g_keys->PushCode(13);
    browse::ScanContent(true);
  }
  state.counters["cards"] = g_cardsTotal;
  state.counters["marked"] = MarkedCount;
  state.counters["flushes_per_run"] =
      static_cast<double>(g_display->flushes - flushesBefore) / static_cast<double>(state.iterations());
}

// The footer progress alone, once per card.
void BM_ProgressAlone(benchmark::State& state) {
  for (auto _ : state) {
    shell::ProgressStart();
    for (int i = 0; i < g_cardsTotal; ++i) shell::ProgressStep();
  }
  state.counters["cards"] = g_cardsTotal;
}

BENCHMARK(BM_WalkAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkByContentCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--cards=", 8) == 0) {
      g_cardsTotal = std::atoi(argv[i] + 8);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  char dirTemplate[] = "/tmp/search-bench-XXXXXX";
  const char* dir = ::mkdtemp(dirTemplate);
  if (dir == nullptr || ::chdir(dir) != 0) return 1;
  StartStorageEngine();
  WriteCardFile();
  StartLikeKartei();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  CloseCardSetFiles();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
