/*
 * Opens, commits and closes the files of one card set, whose state lives in g_cards. Opening
 * counts the store files present, opens or creates the store, then turns to the mark index and
 * last to the info record. Commit and close act only while SetOpen is true. The engine's change
 * counter, compared with the value kept at the last open or commit, tells whether anything needs
 * saving.
 */
#include "cards/card_file_set.h"

#include "cards/card_state.h"
#include "cards/set_marker.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/mapped_file.h"
#include "storage/engine.h"
#include "storage/index_image.h"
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

namespace {

SideFileRepairs g_repairs;

// A .TAG that the engine could not use is renamed to a free backup name;
// false when that is not possible (nothing changed then).
bool SetAsideDamagedMarks(const std::string& tag) {
  if (!platform::NameTaken(tag)) return true;
  // Anything else under that name, such as a directory, is not mapped but goes straight to the
  // renaming below.
  if (platform::KindOfFile(tag) == platform::FileKind::Regular) {
    platform::MappedFile file;
    if (file.Open(tag) == 0 && CheckIndexImage({file.Data(), file.Size(), TitleKeyLength}).Ok) return true;
  }
  const int n = platform::FreeBackupNumber({tag});
  if (n == 0) return false;
  const std::string backup = platform::BackupName(tag, n);
  if (platform::RenameFile(tag, backup) != 0) return false;
  g_repairs.marksSetAside = backup;
  return true;
}

}  // namespace

const SideFileRepairs& LastSideFileRepairs() { return g_repairs; }

SetFileAccess UnusableSetFile(std::string_view base) {
  // The order decides which file is reported when several are unusable: the first one found ends
  // the search.
  for (std::string_view ext : {".DAT", ".ZKX", ".CRP", ".TAG", ".INF"}) {
    const std::string name = CardSetFileName(base, ext);
    if (!platform::NameTaken(name)) continue;
    if (!platform::CanRead(name)) return {name, false};
    // The .INF is replaced at close, not written in place.
    if (ext != ".INF" && !platform::CanWrite(name)) return {name, true};
  }
  return {};
}

CardSetOpenResult OpenCardSetFiles(std::string_view base) {
  // Cleared before the first return, so a refused or failed open does not report the repairs of an
  // earlier one.
  g_repairs = SideFileRepairs{};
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
  if (!SetAsideDamagedMarks(tag)) {
    // The store is already open here and has to be closed again. The error is set after that, so
    // the caller sees this failure whatever the close leaves in StoreOk.
    CloseCardStore(g_cards.Store);
    StoreOk = false;
    StoreError = 5;
    return CardSetOpenResult::OpenFailed;
  }
  OpenKeyIndex(g_cards.MarkIndex, tag, TitleKeyLength, false);
  // Also the path for a .TAG that was absent or has just been renamed away: the open fails and an
  // empty index is made.
  if (!StoreOk) CreateKeyIndex(g_cards.MarkIndex, tag, TitleKeyLength, false);
  g_cards.MarkIndexOpen = true;

  g_cards.Info = CardFileInfo{};
  const std::string inf = CardSetFileName(base, ".INF");
  // The size is checked first because ReadCardFileInfo ends the program when its read fails.
  if (platform::FileSizeOf(inf) == CardFileInfoSize)
    ReadCardFileInfo(inf, g_cards.Info);
  else if (platform::NameTaken(inf))
    g_repairs.infoReset = true;

  g_cards.BaseName = std::string(base);
  g_cards.SetOpen = true;
  // Taken after the files are opened or created, so those steps do not count as unsaved changes
  // and a commit right away returns false.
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
  // Cleared first, so a further call returns at once.
  g_cards.SetOpen = false;
  CloseCardStore(g_cards.Store);
  CloseKeyIndex(g_cards.MarkIndex);
  g_cards.MarkIndexOpen = false;
  // Written at every close, changed or not; this is how a new set gets its .INF.
  WriteCardFileInfo(CardSetFileName(g_cards.BaseName, ".INF"), g_cards.Info);
}
