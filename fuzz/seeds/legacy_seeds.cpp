// Version-1 seeds: card files written by the test writer of version-1 sets
// and the interchange files kartexp makes of them.
#include <string>
#include <vector>

#include "../../tests/tools/legacy_card_file.h"
#include "platform/testing/scratch_directory.h"
#include "seed_files.h"
#include "storage/engine.h"
#include "tools/export/legacy_export.h"

namespace fuzz_seeds {
namespace {

LegacyCard Legacy(const std::string& title, const std::string& mark, int lines) {
  LegacyCard c;
  c.Title = title;
  c.Mark = mark;
  for (int i = 0; i < lines && i < 15; ++i) c.Lines[static_cast<std::size_t>(i)] = title + " Zeile " + std::to_string(i + 1);
  return c;
}

std::vector<LegacyCard> Numbered(int count) {
  std::vector<LegacyCard> cards;
  for (int i = count; i >= 1; --i) {  // stored against title order
    std::string t = "Karte " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    cards.push_back(Legacy(t, i % 3 == 0 ? "*" : " ", 1 + i % 4));
  }
  return cards;
}

}  // namespace

std::vector<Seed> LegacySeeds() {
  StartStorageEngine();
  struct Set {
    const char* base;
    std::vector<LegacyCard> cards;
    bool freeRecord;
  };
  std::vector<Set> sets = {
      {"V1LEER", {}, false},
      {"V1DREI", {Legacy("Beta", "*", 15), Legacy("Alpha", "", 2), Legacy("\x8e" "rger", " ", 0)}, false},
      {"V1FREI", Numbered(8), true},
      {"V1VIEL", Numbered(26), false},  // the index has a root over two leaves
  };
  std::vector<Seed> seeds;
  for (const Set& s : sets) {
    const std::string base = s.base;
    WriteLegacyCardFile(base, s.cards, s.freeRecord);
    const std::string crd = platform::ReadFileBytes(base + ".CRD");
    const std::string dat = platform::ReadFileBytes(base + ".DAT");
    seeds.push_back({"export_fuzz", base, WithLength16(crd) + dat});
    seeds.push_back({"index_fuzz", base + "_CRD", std::string(1, '\x0e') + crd});

    if (ExportLegacyCardFile(base, base) < 0) continue;
    const std::string exchange = platform::ReadFileBytes(base + ".$$$");
    seeds.push_back({"import_fuzz", base, exchange});
    if (exchange.size() > 40) {
      // Ends in the middle of a card; ended early by Ctrl+Z.
      seeds.push_back({"import_fuzz", base + "_CUT", exchange.substr(0, exchange.size() * 2 / 3)});
      seeds.push_back({"import_fuzz", base + "_CTRLZ",
                       exchange.substr(0, exchange.size() / 2) + "\x1a" + exchange.substr(exchange.size() / 2)});
    }
  }
  // A card listed twice and a title longer than its field.
  const std::string twice = platform::ReadFileBytes("V1DREI.$$$");
  seeds.push_back({"import_fuzz", "DOPPELT", twice + twice});
  std::string longTitle = std::string(70, 'T') + "\r\n*\r\n";
  for (int i = 0; i < 15; ++i) longTitle += std::string(75, 'z') + "\r\n";
  seeds.push_back({"import_fuzz", "LANG", longTitle + twice});
  return seeds;
}

}  // namespace fuzz_seeds
