/*
 * Replaces a card file set in one step. Prepare clears old temporary files, creates new ones and
 * locks the .DAT; the caller then fills them, and PutInPlace turns the exchange into a list of
 * moves for PutFilesInPlace. Discard is the way out after a failure. CardSetHoldsCards decides
 * whether the old files stay as backups or are deleted.
 */
#include "tools/common/set_replacement.h"

#include "cards/check/file_check.h"
#include "cards/check/set_journal.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "tools/common/tool_failure.h"

namespace {

// The order matters: fileCount_ takes the first 3 or all 4, so .TAG must stay last. PutInPlace
// lists its names in the same order and uses one index for both.
constexpr std::string_view kStoreExtensions[] = {".DAT", ".ZKX", ".CRP", ".TAG"};

}  // namespace

SetReplacement::SetReplacement(std::string_view base, std::uint16_t recordLength, bool withMarks)
    : base_(base), recordLength_(recordLength), fileCount_(withMarks ? 4 : 3) {}

std::string SetReplacement::TempName(std::string_view extension) const {
  return base_ + "~$" + std::string(extension);
}

SetReplacement::Prepared SetReplacement::Prepare() {
  // The final names are checked before any temporary file is touched, so this failure leaves the
  // disk as it was.
  for (std::size_t i = 0; i < fileCount_; ++i) {
    const std::string name = base_ + std::string(kStoreExtensions[i]);
    if (platform::KindOfFile(name) == platform::FileKind::Directory) {
      message_ = std::string("Fehler: "_cp) + name + std::string(" ist ein Verzeichnis, keine Datei."_cp);
      return Prepared::Failed;
    }
  }
  const std::string tempDat = TempName(".DAT");
  // The lock tells a file another program is writing from one left by a stopped run: only the
  // first ends here, the second is deleted below.
  if (platform::KindOfFile(tempDat) == platform::FileKind::Regular &&
      tempLock_.Acquire(tempDat) == platform::LockResult::HeldByOther)
    return Prepared::InUse;
  for (std::size_t i = 0; i < fileCount_; ++i) {
    const std::string name = TempName(kStoreExtensions[i]);
    if (platform::NameTaken(name) && platform::KindOfFile(name) != platform::FileKind::Directory)
      platform::DeleteFile(name);
  }
  // The lock taken above belongs to the leftover file just deleted. It is given up so that the
  // lock can be taken again on the new .DAT.
  tempLock_.Release();
  for (std::size_t i = 0; i < fileCount_; ++i) {
    const std::string name = TempName(kStoreExtensions[i]);
    platform::FileHandle f;
    if (int rc = platform::CreateNewFile(name, f); rc != 0) {
      message_ = platform::DirectoryWritable(platform::DirectoryPart(name))
                     ? FileErrorText(name, "angelegt"_cp, rc)
                     : std::string("Fehler: In diesem Verzeichnis kann keine Datei angelegt werden (Zugriff verweigert)."_cp);
      // If the second or third file cannot be created, the ones already made are removed again.
      Discard();
      return Prepared::Failed;
    }
    platform::CloseFile(f);
  }
  tempLock_.Acquire(tempDat);
  return Prepared::Ready;
}

void SetReplacement::Discard() {
  tempLock_.Release();
  for (std::size_t i = 0; i < fileCount_; ++i) {
    const std::string name = TempName(kStoreExtensions[i]);
    if (platform::KindOfFile(name) == platform::FileKind::Regular) platform::DeleteFile(name);
  }
}

bool SetReplacement::PutInPlace(std::vector<std::string>& backups) {
  backups.clear();
  const bool keep = CardSetHoldsCards(base_, recordLength_);
  const std::string names[] = {base_ + ".DAT", base_ + ".ZKX", base_ + ".CRP", base_ + ".TAG"};
  // One number serves all four names, also when no new .TAG is written, so the backups of one set
  // can be recognised by their common number.
  const int n = platform::FreeBackupNumber({names[0], names[1], names[2], names[3]});
  if (n == 0 && keep) {
    message_ = std::string("Fehler: Für die bisherige Kartei "_cp) + base_ + std::string(" ist kein Sicherungsname mehr frei."_cp);
    return false;
  }
  // One step for kartei (a journal, set_journal.h): the old files go to
  // their backup names, the new ones take their place, and old files not
  // worth keeping go last; a stop anywhere is completed by the next program.
  std::vector<FileMove> moves, deletions;
  // Runs over all four files even when fileCount_ is 3: an old .TAG is then set aside with no new
  // one moved in, so old marks do not end up beside new cards.
  for (std::size_t i = 0; i < 4; ++i) {
    if (n != 0 && platform::NameTaken(names[i])) {
      const std::string backup = platform::BackupName(names[i], n);
      moves.push_back({MoveKind::Keep, names[i], backup});
      if (keep)
        backups.push_back(backup);
      else
        deletions.push_back({MoveKind::Delete, backup, {}});
    }
    if (i < fileCount_) moves.push_back({MoveKind::Move, TempName(kStoreExtensions[i]), names[i]});
  }
  // Deletions wait until after the last move, because until then the old files are needed under
  // their backup names to undo a failed step.
  moves.insert(moves.end(), deletions.begin(), deletions.end());
  int error = 0;
  if (!PutFilesInPlace(base_, moves, error)) {
    // The list was filled while the moves were being planned, so it is emptied here: no backup is
    // reported for a step that failed. An error without a code is worded as 5, access denied.
    backups.clear();
    message_ = FileErrorText(names[0], "umbenannt"_cp, error != 0 ? error : 5);
    return false;
  }
  return true;
}

bool CardSetHoldsCards(std::string_view base, std::uint16_t recordLength) {
  const std::string dat = std::string(base) + ".DAT";
  if (!platform::NameTaken(dat)) return false;
  platform::FileHandle f;
  // A .DAT that exists but cannot be examined counts as holding cards, so in doubt the old set is
  // kept and not deleted.
  if (platform::KindOfFile(dat) != platform::FileKind::Regular || platform::OpenFileForReading(dat, f) != 0)
    return true;
  RecordFileShape shape;
  const bool sound = ReadRecordFileShape(f, recordLength, shape);
  platform::CloseFile(f);
  // One record in the count is not a card. With 10 records and 9 free nothing is left and the set
  // counts as empty; with 4 free, 5 cards are live.
  return !sound || shape.RecordCount - 1 - shape.FreeCount > 0;
}
