// A card file set written under temporary names beside its place and put in
// place of the old set only when it is complete.
//
// The temporary files are B~$.DAT, B~$.ZKX and B~$.CRP, and B~$.TAG for a
// set written with its marks (no set of up to 8 characters can have that
// name).  They are created empty and exclusively
// (a planted file or link of the name is removed first, never written
// through), and the temporary .DAT is locked from its creation on: the lock
// moves with it into place, so no kartei opens the set before the tool ends.
// Putting in place is one step under a journal (set_journal.h): the old
// files move aside, the new ones take their place, and a program stopped in
// between is completed by the next one (kartei, or the tool run again); a
// step that fails puts the old files back.  The old files are kept under
// backup names (B.DT1, B.ZX1, B.CP1, B.TG1, the first number free for all
// four) when the old set holds cards, and deleted otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"

class SetReplacement {
 public:
  // withMarks: a new .TAG is written too and replaces the old one; without,
  // the old .TAG is set aside with the other files.
  explicit SetReplacement(std::string_view base, std::uint16_t recordLength, bool withMarks = false);
  SetReplacement(const SetReplacement&) = delete;
  SetReplacement& operator=(const SetReplacement&) = delete;

  // The temporary file name of the extension (".DAT", ".ZKX", ".CRP", ".TAG").
  std::string TempName(std::string_view extension) const;

  enum class Prepared { Ready, InUse, Failed };
  // Removes what a stopped run left under the temporary names and creates
  // the three files empty.  InUse: another program writes them (it holds
  // the lock); Failed: message() tells why (a directory in the place of a
  // store file, a file that cannot be created).
  Prepared Prepare();
  // Deletes the temporary files (after a failure); the lock is released.
  void Discard();
  // Puts the temporary files in the set's place.  False (message() set,
  // the old set as it was) when a step failed.  backups receives the
  // backup names of the old files kept.
  bool PutInPlace(std::vector<std::string>& backups);
  const std::string& message() const { return message_; }

 private:
  std::string base_;
  std::uint16_t recordLength_;
  std::size_t fileCount_;  // 3, or 4 with the .TAG
  platform::FileLock tempLock_;
  std::string message_;
};

// Whether the set's .DAT (records of recordLength) holds live records, read
// from its header without the engine.  A .DAT that cannot be read or whose
// header is not sound counts as holding cards.  False when it is missing.
bool CardSetHoldsCards(std::string_view base, std::uint16_t recordLength);
