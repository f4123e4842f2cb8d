/*
 * Replaces a card file set in stages. Prepare clears the temporary names, creates empty files
 * there and takes the lock; the caller then fills the files through TempName and calls PutInPlace,
 * or Discard after a failure. PutInPlace renames file by file and records each rename, so that a
 * failure can be undone. CardSetHoldsCards decides whether the old files are kept as backups.
 */
#include "tools/common/set_replacement.h"

#include "cards/check/file_check.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "tools/common/tool_failure.h"

namespace {

// The order matters: the first fileCount_ entries are the files written, so .TAG has to stay last,
// and the names in PutInPlace follow the same order.
constexpr std::string_view kStoreExtensions[] = {".DAT", ".ZKX", ".CRP", ".TAG"};

// One rename done, to be undone when a later one fails.
struct Move {
  std::string from, to;
};

}  // namespace

SetReplacement::SetReplacement(std::string_view base, std::uint16_t recordLength, bool withMarks)
    : base_(base), recordLength_(recordLength), fileCount_(withMarks ? 4 : 3) {}

std::string SetReplacement::TempName(std::string_view extension) const {
  return base_ + "~$" + std::string(extension);
}

SetReplacement::Prepared SetReplacement::Prepare() {
  // Directories are looked for before anything is deleted or created, so this failure leaves the
  // temporary files untouched.
  for (std::size_t i = 0; i < fileCount_; ++i) {
    const std::string name = base_ + std::string(kStoreExtensions[i]);
    if (platform::KindOfFile(name) == platform::FileKind::Directory) {
      message_ = std::string("Fehler: "_cp) + name + std::string(" ist ein Verzeichnis, keine Datei."_cp);
      return Prepared::Failed;
    }
  }
  // A temporary .DAT locked by another program belongs to a run still going on; returning here
  // keeps its files from being deleted below.
  const std::string tempDat = TempName(".DAT");
  if (platform::KindOfFile(tempDat) == platform::FileKind::Regular &&
      tempLock_.Acquire(tempDat) == platform::LockResult::HeldByOther)
    return Prepared::InUse;
  for (std::size_t i = 0; i < fileCount_; ++i) {
    const std::string name = TempName(kStoreExtensions[i]);
    if (platform::NameTaken(name) && platform::KindOfFile(name) != platform::FileKind::Directory)
      platform::DeleteFile(name);
  }
  tempLock_.Release();
  for (std::size_t i = 0; i < fileCount_; ++i) {
    const std::string name = TempName(kStoreExtensions[i]);
    platform::FileHandle f;
    if (int rc = platform::CreateNewFile(name, f); rc != 0) {
      message_ = platform::DirectoryWritable(platform::DirectoryPart(name))
                     ? FileErrorText(name, "angelegt"_cp, rc)
                     : std::string("Fehler: In diesem Verzeichnis kann keine Datei angelegt werden (Zugriff verweigert)."_cp);
      Discard();
      return Prepared::Failed;
    }
    platform::CloseFile(f);
  }
  tempLock_.Acquire(tempDat);
  return Prepared::Ready;
}

// Names that do not exist or are not regular files are passed over, so this also works when
// Prepare stopped after creating some of the files.
void SetReplacement::Discard() {
  tempLock_.Release();
  for (std::size_t i = 0; i < fileCount_; ++i) {
    const std::string name = TempName(kStoreExtensions[i]);
    if (platform::KindOfFile(name) == platform::FileKind::Regular) platform::DeleteFile(name);
  }
}

bool SetReplacement::PutInPlace(std::vector<std::string>& backups) {
  backups.clear();
  // This must be asked before the first rename, while the old .DAT is still under its own name.
  const bool keep = CardSetHoldsCards(base_, recordLength_);
  const std::string names[] = {base_ + ".DAT", base_ + ".ZKX", base_ + ".CRP", base_ + ".TAG"};
  const int n = platform::FreeBackupNumber({names[0], names[1], names[2], names[3]});
  if (n == 0 && keep) {
    message_ = std::string("Fehler: Für die bisherige Kartei "_cp) + base_ + std::string(" ist kein Sicherungsname mehr frei."_cp);
    return false;
  }
  std::vector<Move> done;
  std::vector<std::string> aside;  // the old files under their backup names
  auto undo = [&] {
    // Newest first: if the second file fails, B.DAT goes back to B~$.DAT before B.DT1 returns to
    // B.DAT. In the other order the old file would land on the new one.
    for (auto it = done.rbegin(); it != done.rend(); ++it) platform::ReplaceFile(it->to, it->from);
  };
  auto move = [&](const std::string& from, const std::string& to, bool replace) {
    int rc = replace ? platform::ReplaceFile(from, to) : platform::RenameFile(from, to);
    if (rc != 0) {
      message_ = FileErrorText(from, "umbenannt"_cp, rc);
      undo();
      return false;
    }
    done.push_back({from, to});
    return true;
  };
  // The .DAT first: between two steps kartei finds the set locked or one
  // store file missing (and refuses it), never a set it would create anew.
  for (std::size_t i = 0; i < 4; ++i) {
    // The old .TAG is moved aside even when no new one follows; the check of fileCount_ below then
    // skips the second move.
    if (n != 0 && platform::NameTaken(names[i])) {
      const std::string backup = platform::BackupName(names[i], n);
      if (!move(names[i], backup, false)) return false;
      aside.push_back(backup);
    }
    if (i < fileCount_ && !move(TempName(kStoreExtensions[i]), names[i], true)) return false;
  }
  // Old files are deleted only after the last rename has succeeded, because undo needs them until
  // then.
  for (const std::string& name : aside) {
    if (keep)
      backups.push_back(name);
    else
      platform::DeleteFile(name);
  }
  return true;
}

bool CardSetHoldsCards(std::string_view base, std::uint16_t recordLength) {
  const std::string dat = std::string(base) + ".DAT";
  if (!platform::NameTaken(dat)) return false;
  platform::FileHandle f;
  if (platform::KindOfFile(dat) != platform::FileKind::Regular || platform::OpenFileForReading(dat, f) != 0)
    return true;
  RecordFileShape shape;
  const bool sound = ReadRecordFileShape(f, recordLength, shape);
  platform::CloseFile(f);
  // Live records are all records less one and less the free ones: 5 records with 4 free give 0,
  // with 3 free they give 1.
  return !sound || shape.RecordCount - 1 - shape.FreeCount > 0;
}
