#include "cards/card_file_set.h"

#include "cards/card_state.h"
#include "cards/new_card_set.h"
#include "cards/set_log.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/mapped_file.h"
#include "storage/engine.h"
#include "storage/index_image.h"
#include "storage/key_index.h"
#include "storage/page_cache.h"
#include "storage/record_file.h"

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
// false when that is not possible (nothing changed then).  One the check
// before the open found sound is taken as it is.
bool SetAsideDamagedMarks(const std::string& tag, bool checked) {
  if (!platform::NameTaken(tag)) return true;
  if (platform::KindOfFile(tag) == platform::FileKind::Regular) {
    if (checked) return true;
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

std::uint64_t SetFingerprint(std::string_view base) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the stamps
  const auto mix = [&h](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
  };
  for (std::string_view ext : {".DAT", ".ZKX", ".CRP", ".TAG"}) {
    const platform::FileStamp s = platform::StampOf(CardSetFileName(base, ext));
    mix(s.exists ? 1 : 0);
    mix(s.device);
    mix(s.inode);
    mix(static_cast<std::uint64_t>(s.size));
    mix(static_cast<std::uint64_t>(s.writtenNs));
    mix(static_cast<std::uint64_t>(s.changedNs));
  }
  return h;
}

std::optional<KeptCounts> CountsKeptFor(std::string_view base) {
  const std::string inf = CardSetFileName(base, ".INF");
  if (platform::FileSizeOf(inf) != CardFileInfoSize || SetLogPresent(base)) return std::nullopt;
  platform::FileHandle f;
  if (platform::OpenFileForReading(inf, f) != 0) return std::nullopt;
  unsigned char bytes[CardFileInfoSize];
  const bool read = platform::ReadAt(f, 0, bytes, sizeof bytes);
  platform::CloseFile(f);
  if (!read) return std::nullopt;
  const CardFileInfo info = UnpackCardFileInfo(bytes);
  if (!info.Counts || info.Counts->Fingerprint != SetFingerprint(base)) return std::nullopt;
  return info.Counts;
}

CardSetOpenResult OpenCardSetFiles(std::string_view base, bool marksChecked) {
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
    // Made whole under temporary names, then put in place and opened.
    CreateNewCardSet(g_cards.Store, base);
    if (!StoreOk) return CardSetOpenResult::OpenFailed;
    int error = 0;
    if (!InstallNewCardSet(g_cards.Store, base, error)) {
      StoreOk = false;
      StoreError = static_cast<std::uint16_t>(error != 0 ? error : 5);
      return CardSetOpenResult::OpenFailed;
    }
    OpenCardStore(g_cards.Store, dat, zkx);
    if (!StoreOk) return CardSetOpenResult::OpenFailed;
    result = CardSetOpenResult::Created;
  }

  const std::string tag = CardSetFileName(base, ".TAG");
  if (!SetAsideDamagedMarks(tag, marksChecked)) {
    CloseCardStore(g_cards.Store);
    StoreOk = false;
    StoreError = 5;
    return CardSetOpenResult::OpenFailed;
  }
  OpenKeyIndex(g_cards.MarkIndex, tag, TitleKeyLength, false);
  if (!StoreOk) CreateKeyIndex(g_cards.MarkIndex, tag, TitleKeyLength, false);
  g_cards.MarkIndexOpen = true;

  g_cards.Info = CardFileInfo{};
  const std::string inf = CardSetFileName(base, ".INF");
  if (platform::FileSizeOf(inf) == CardFileInfoSize)
    ReadCardFileInfo(inf, g_cards.Info);
  else if (platform::NameTaken(inf))
    g_repairs.infoReset = true;
  g_cards.InfoWritten = g_cards.Info;
  g_cards.CountsKnown = false;
  g_cards.ChangesAtOpen = g_store.Changes;
  g_cards.Info.Counts.reset();
  g_cards.InfoWritten.Counts.reset();

  g_cards.BaseName = std::string(base);
  g_cards.SetOpen = true;
  g_cards.CommittedChanges = g_store.Changes;
  ShowCardFooter("Einlesen der Karteikarten..."_cp);
  StoreOk = true;
  return result;
}

namespace {

// The engine's BeforeWrite hook while a set is open: with notes first, the
// notes of the changes are on disk before any byte of the set's files is
// written, and the .DAT before any page of an index; held back, the log no
// longer says the set is written out.
void BeforeSetWrite(RecordFile& f) {
  if (!SetLogOpen()) return;
  if (!g_cards.Log.Header.NotesFirst) {
    NoteSetChanging();
    return;
  }
  if (SetLogNotesPending()) WriteSetLogNotes(true);
  RecordFile& data = g_cards.Store.Data;
  if (&f != &data && data.File.IsOpen() && (data.Unsynced || data.PendingCount > 0)) CommitRecordFile(data);
}

void GuardSetFiles(bool on) {
  g_cards.Store.Data.Guarded = on;
  g_cards.Store.ChunkIndex.Guarded = on;
  g_cards.Store.TitleIndex.Guarded = on;
  g_cards.MarkIndex.Guarded = on && g_cards.MarkIndexOpen;
  g_store.BeforeWrite = on ? BeforeSetWrite : std::function<void(RecordFile&)>{};
}

// An index's pages and header written and, with commit, the file committed.
void SaveIndex(KeyIndex& ix, bool commit) {
  WriteIndexPages(ix);
  WriteHeaderIfChanged(ix);
  if (commit) CommitRecordFile(ix);
}

void WriteInfoIfChanged() {
  if (g_cards.Info.FormName == g_cards.InfoWritten.FormName && g_cards.Info.FormInUse == g_cards.InfoWritten.FormInUse)
    return;
  WriteCardFileInfo(CardSetFileName(g_cards.BaseName, ".INF"), g_cards.Info);
  g_cards.InfoWritten = g_cards.Info;
}

}  // namespace

namespace {

// Steps 5 and 6: the log records the checkpoint; with changes held back,
// the free records for the changes to come are noted in it (committed)
// before they are taken off the chain.
void RecordCheckpoint(bool notesFirst, bool claim) {
  RecordFile& data = g_cards.Store.Data;
  std::vector<std::int32_t> claims;
  std::int32_t firstAfter = data.Header.FirstFree;
  if (claim && !notesFirst) claims = PeekFreeRecords(data, kClaimedRecords, firstAfter);
  SetLogCheckpointed(data, notesFirst, claims, firstAfter, !notesFirst);
  data.HoldFrees = SetLogOpen() && !notesFirst;
  // The mark index's pages are not freed in place either (its pages on disk
  // stay those of the checkpoint).
  g_cards.MarkIndex.HoldFrees = data.HoldFrees && g_cards.MarkIndexOpen;
  if (!claims.empty()) {
    ClaimFreeRecords(data, claims.size());
    WriteHeaderIfChanged(data);
    CommitRecordFile(data);
  }
  if (!notesFirst) NoteSetWrittenOut();
}

// Steps 3 and 4.
void CommitSetFiles() {
  RecordFile& data = g_cards.Store.Data;
  WriteHeaderIfChanged(data);
  CommitRecordFile(data);
  SaveIndex(g_cards.Store.ChunkIndex, true);
  SaveIndex(g_cards.Store.TitleIndex, true);
  if (g_cards.MarkIndexOpen) SaveIndex(g_cards.MarkIndex, true);
}

}  // namespace

void CheckpointCardFileSet(bool closing) {
  if (!g_cards.SetOpen) return;
  RecordFile& data = g_cards.Store.Data;
  const bool notesFirst = g_cards.Log.Header.NotesFirst;
  WriteSetLogNotes(true);
  if (data.HoldFrees) ReleaseHeldFrees(data);
  if (g_cards.MarkIndex.HoldFrees) ReleaseHeldFrees(g_cards.MarkIndex);
  CommitSetFiles();
  RecordCheckpoint(notesFirst, !closing);
  g_cards.CommittedChanges = g_store.Changes;
}

void StartSetLog(bool flush, bool committed) {
  if (!g_cards.SetOpen) return;
  // The set as found (made, mended or replayed) is the first checkpoint: on
  // disk already when it is as it was last committed and nothing changed it
  // since the open.
  if (!committed || g_store.Changes != g_cards.ChangesAtOpen) {
    for (RecordFile* f : {static_cast<RecordFile*>(&g_cards.Store.Data), static_cast<RecordFile*>(&g_cards.Store.ChunkIndex),
                          static_cast<RecordFile*>(&g_cards.Store.TitleIndex), static_cast<RecordFile*>(&g_cards.MarkIndex)})
      if (f->File.IsOpen()) f->Unsynced = true;
    CommitSetFiles();
    // The names of the set's files made while opening reach the disk too.
    platform::CommitDirectoryOf(CardSetFileName(g_cards.BaseName, ".DAT"));
  }
  if (OpenSetLog(g_cards.BaseName, flush, g_cards.Store.Data)) RecordCheckpoint(flush, true);
  // Without a log (no room for it) the set is used as before: committed
  // after every command when flush is on.
  GuardSetFiles(true);
  g_cards.CommittedChanges = g_store.Changes;
}

bool CommitCardFileSet(bool flush) {
  // After a fatal error the command it stopped may be half made: its notes
  // complete it at the next start, nothing of it becomes a checkpoint.
  if (!g_cards.SetOpen || g_store.FatalStopBegun) return false;
  const bool logged = SetLogOpen();
  if (logged && g_cards.Log.Header.NotesFirst != flush) {
    // The setting changed: a checkpoint, then the new way on.
    g_cards.Log.Header.NotesFirst = flush;
    CheckpointCardFileSet();
    WriteInfoIfChanged();
    if (g_cards.AfterCommit) g_cards.AfterCommit();
    return true;
  }
  if (g_store.Changes == g_cards.CommittedChanges) {
    WriteInfoIfChanged();
    return false;
  }
  if (flush && logged) {
    CheckpointCardFileSet();
  } else {
    // To the system, not to the disk (without a log: with flush, to the disk).
    const bool commit = flush && !logged;
    WriteSetLogNotes(false);
    SaveIndex(g_cards.Store.ChunkIndex, commit);
    SaveIndex(g_cards.Store.TitleIndex, commit);
    // Held back, the marks stay on disk as at the checkpoint (the notes
    // give the changes since to a start after a kill): a cut then cannot
    // take the marks made before it.
    if (g_cards.MarkIndexOpen && !logged) SaveIndex(g_cards.MarkIndex, commit);
    WriteHeaderIfChanged(g_cards.Store.Data);
    if (commit) CommitRecordFile(g_cards.Store.Data);
    g_cards.CommittedChanges = g_store.Changes;
    if (logged) NoteSetWrittenOut();
  }
  WriteInfoIfChanged();
  if (g_cards.AfterCommit) g_cards.AfterCommit();
  return true;
}

void CloseCardSetFiles(bool clean) {
  if (!g_cards.SetOpen) return;
  ShowCardFooter("Die Datenbank wird geschlossen..."_cp);
  // After the checkpoint the files hold what memory holds; the headers the
  // closes write again are those on disk.
  if (clean) {
    CheckpointCardFileSet(true);
    GuardSetFiles(false);
  } else {
    // After a fatal error: the notes of the change it cut short go to the
    // log (its room was taken at open), so the next start can complete it.
    WriteSetLogNotes(false);
  }
  g_cards.SetOpen = false;
  CloseCardStore(g_cards.Store);
  CloseKeyIndex(g_cards.MarkIndex);
  g_cards.MarkIndexOpen = false;
  GuardSetFiles(false);
  // A clean close keeps the counts with the fingerprint of the files it
  // leaves, for the next open.
  CardFileInfo info = g_cards.Info;
  if (clean) info.Counts = KeptCounts{CardCount, MarkedCount, SetFingerprint(g_cards.BaseName)};
  WriteCardFileInfo(CardSetFileName(g_cards.BaseName, ".INF"), info);
  g_cards.InfoWritten = g_cards.Info;
  CloseSetLog(clean);
}
