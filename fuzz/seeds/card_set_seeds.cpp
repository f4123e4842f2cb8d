// Seeds of the current format: card file sets written with the card store,
// the mark index and the .INF writer of the card file set.
#include <string>
#include <vector>

#include "../seed_card_set.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/marks.h"
#include "platform/testing/scratch_directory.h"
#include "seed_files.h"
#include "storage/engine.h"

namespace fuzz_seeds {
namespace {

std::string Numbered(const char* prefix, int i) {
  return std::string(prefix) + (i < 10 ? "0" : "") + std::to_string(i);
}

void WriteNumberedCard(const std::string& title, int lines) {
  static Card card;
  card.Clear();
  card.Title = title;
  for (int l = 1; l <= lines; ++l) card.Lines[l] = title + " Inhalt " + std::to_string(l);
  WriteCard(g_cards.Store, card, card.Title, true);
}

struct SetFiles {
  std::string dat, zkx, crp, tag, inf;
};

SetFiles ReadSet(const std::string& base) {
  return {platform::ReadFileBytes(base + ".DAT"), platform::ReadFileBytes(base + ".ZKX"), platform::ReadFileBytes(base + ".CRP"),
          platform::ReadFileBytes(base + ".TAG"), platform::ReadFileBytes(base + ".INF")};
}

// card_fuzz: mode, the two index lengths, the indexes, the .DAT.
std::string CardInput(char mode, const SetFiles& f) {
  const std::string zkx = mode & 1 ? f.zkx : "";
  const std::string crp = mode & 1 ? f.crp : "";
  std::string in(1, mode);
  in += WithLength16(zkx).substr(0, 2);
  in += WithLength16(crp).substr(0, 2);
  return in + zkx + crp + f.dat;
}

// set_fuzz: mode, the .INF length, the .INF, the .TAG.
std::string SetInput(char mode, const std::string& inf, const std::string& tag) {
  return std::string(1, mode) + WithLength16(inf) + tag;
}

}  // namespace

std::vector<Seed> CardSetSeeds() {
  StartStorageEngine();
  std::vector<Seed> seeds;

  // The harnesses' own sound set, then marks and a form name beside it.
  fuzz::WriteSeedCardSet("KLEIN");
  const SetFiles small = ReadSet("KLEIN");
  OpenCardSetFiles("KLEIN");
  MarkTitle("Beta");
  MarkTitle("Lang");
  MarkTitle("Weg");  // a mark whose card does not exist
  g_cards.Info.FormName = "ADRESSEN";
  g_cards.Info.FormInUse = true;
  CloseCardSetFiles();
  const SetFiles marked = ReadSet("KLEIN");

  // Many marks: the mark index grows past one page.
  OpenCardSetFiles("KLEIN");
  for (int i = 1; i <= 30; ++i) MarkTitle(Numbered("Marke ", i));
  for (int i = 1; i <= 30; i += 4) UnmarkTitle(Numbered("Marke ", i));
  g_cards.Info.FormName.clear();
  g_cards.Info.FormInUse = false;
  CloseCardSetFiles();
  const SetFiles manyMarks = ReadSet("KLEIN");

  // A set with free records: cards written, some deleted, some marked.
  OpenCardSetFiles("FREI");
  for (int i = 1; i <= 40; ++i) WriteNumberedCard(Numbered("Karte ", i), i % 7 == 0 ? 12 : 2);
  for (int i = 3; i <= 40; i += 3) DeleteCard(g_cards.Store, Numbered("Karte ", i), true);
  for (int i = 1; i <= 40; i += 5) MarkTitle(Numbered("Karte ", i));
  g_cards.Info.FormName = "FORM";
  CloseCardSetFiles();
  const SetFiles withFree = ReadSet("FREI");

  // A set stopped while open: the headers on disk are those of its creation.
  OpenCardSetFiles("OFFEN");
  for (int i = 1; i <= 25; ++i) WriteNumberedCard(Numbered("Offen ", i), 3);
  for (int i = 2; i <= 25; i += 4) DeleteCard(g_cards.Store, Numbered("Offen ", i), true);
  CommitCardFileSet(false);
  for (int i = 26; i <= 30; ++i) WriteNumberedCard(Numbered("Offen ", i), 3);
  const SetFiles stopped = ReadSet("OFFEN");
  CloseCardSetFiles();

  // An empty set: every file holds its header only.
  OpenCardSetFiles("LEER");
  CloseCardSetFiles();
  const SetFiles empty = ReadSet("LEER");

  seeds.push_back({"card_fuzz", "KLEIN_DAT", CardInput(0x00, small)});
  seeds.push_back({"card_fuzz", "KLEIN_WALK", CardInput(0x06, small)});
  seeds.push_back({"card_fuzz", "KLEIN_ALL", CardInput(0x0f, small)});
  seeds.push_back({"card_fuzz", "FREI", CardInput(0x0f, withFree)});
  seeds.push_back({"card_fuzz", "FREI_READ", CardInput(0x03, withFree)});
  seeds.push_back({"card_fuzz", "OFFEN", CardInput(0x0b, stopped)});
  seeds.push_back({"card_fuzz", "LEER", CardInput(0x0f, empty)});

  seeds.push_back({"restore_fuzz", "KLEIN", small.dat});
  seeds.push_back({"restore_fuzz", "FREI", withFree.dat});
  seeds.push_back({"restore_fuzz", "OFFEN", stopped.dat});
  seeds.push_back({"restore_fuzz", "LEER", empty.dat});

  seeds.push_back({"index_fuzz", "FREI_CRP", std::string(1, '\x0e') + withFree.crp});
  seeds.push_back({"index_fuzz", "FREI_TAG", std::string(1, '\x0f') + withFree.tag});
  seeds.push_back({"index_fuzz", "KLEIN_TAG", std::string(1, '\x0e') + manyMarks.tag});
  seeds.push_back({"index_fuzz", "OFFEN_CRP", std::string(1, '\x0a') + stopped.crp});
  seeds.push_back({"index_fuzz", "LEER_CRP", std::string(1, '\x0e') + empty.crp});

  seeds.push_back({"set_fuzz", "MARKIERT", SetInput(0x0f, marked.inf, marked.tag)});
  seeds.push_back({"set_fuzz", "VIELE", SetInput(0x07, manyMarks.inf, manyMarks.tag)});
  seeds.push_back({"set_fuzz", "LEER", SetInput(0x03, empty.inf, empty.tag)});
  seeds.push_back({"set_fuzz", "INF_0", SetInput(0x0f, "", marked.tag)});
  seeds.push_back({"set_fuzz", "INF_KURZ", SetInput(0x0f, marked.inf.substr(0, 40), marked.tag)});
  seeds.push_back({"set_fuzz", "OHNE_TAG", SetInput(0x05, marked.inf, "")});
  return seeds;
}

}  // namespace fuzz_seeds
