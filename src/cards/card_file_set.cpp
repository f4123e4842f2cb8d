#include "cards/card_file_set.h"

#include "cards/card_state.h"
#include "cards/set_marker.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "storage/engine.h"
#include "storage/key_index.h"

std::string CardSetFileName(std::string_view base, std::string_view extension) {
  std::string name(base);
  name += extension;
  return name;
}

CardSetFiles CardSetFilesState(std::string_view base) {
  int present = 0;
  for (std::string_view ext : {".DAT", ".ZKX", ".CRP"})
    if (platform::FileExists(CardSetFileName(base, ext))) ++present;
  if (present == 0) return CardSetFiles::None;
  return present == 3 ? CardSetFiles::Complete : CardSetFiles::Partial;
}

CardSetOpenResult OpenCardSetFiles(std::string_view base) {
  const CardSetFiles state = CardSetFilesState(base);
  if (state == CardSetFiles::Partial) return CardSetOpenResult::Partial;

  const std::string dat = CardSetFileName(base, ".DAT");
  const std::string zkx = CardSetFileName(base, ".ZKX");
  CardSetOpenResult result = CardSetOpenResult::Opened;
  if (state == CardSetFiles::Complete) {
    OpenCardStore(g_cards.Store, dat, zkx);
    if (!StoreOk) return CardSetOpenResult::OpenFailed;
  } else {
    CreateCardStore(g_cards.Store, dat, zkx);
    if (!StoreOk) return CardSetOpenResult::OpenFailed;
    result = CardSetOpenResult::Created;
  }

  const std::string tag = CardSetFileName(base, ".TAG");
  OpenKeyIndex(g_cards.MarkIndex, tag, TitleKeyLength, false);
  if (!StoreOk) CreateKeyIndex(g_cards.MarkIndex, tag, TitleKeyLength, false);
  g_cards.MarkIndexOpen = true;

  g_cards.Info = CardFileInfo{};
  const std::string inf = CardSetFileName(base, ".INF");
  if (platform::FileExists(inf)) ReadCardFileInfo(inf, g_cards.Info);

  g_cards.BaseName = std::string(base);
  g_cards.SetOpen = true;
  g_cards.CommittedChanges = g_store.Changes;
  ShowCardFooter("Einlesen der Karteikarten..."_cp);
  StoreOk = true;
  return result;
}

bool CommitCardFileSet(bool commit) {
  if (!g_cards.SetOpen) return false;
  if (g_store.Changes == g_cards.CommittedChanges) {
    ClearCardInFlight();
    return false;
  }
  SaveKeyIndex(g_cards.Store.ChunkIndex, commit);
  SaveKeyIndex(g_cards.Store.TitleIndex, commit);
  if (g_cards.MarkIndexOpen) SaveKeyIndex(g_cards.MarkIndex, commit);
  SaveRecordFile(g_cards.Store.Data, commit);
  g_cards.CommittedChanges = g_store.Changes;
  ClearCardInFlight();
  return true;
}

void CloseCardSetFiles() {
  if (!g_cards.SetOpen) return;
  ShowCardFooter("Die Datenbank wird geschlossen..."_cp);
  g_cards.SetOpen = false;
  CloseCardStore(g_cards.Store);
  CloseKeyIndex(g_cards.MarkIndex);
  g_cards.MarkIndexOpen = false;
  WriteCardFileInfo(CardSetFileName(g_cards.BaseName, ".INF"), g_cards.Info);
}
