// The work card file set (WorkFileName) with the screen around its storage
// steps: opened with the first or the start card shown and counted, closed
// with its .INF written, locked against a second program while it is open,
// and the stop after a fatal storage error.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_lock.h"

namespace browse {

enum class SetOpenResult {
  Opened,
  Created,
  LockedByOther,  // another program has the set open; nothing opened
  Partial,        // only some of .DAT, .ZKX, .CRP exist; nothing changed
  Failed,         // the store files exist but do not open
  NotRepaired,    // damaged, and not repaired (declined or failed); nothing opened
};

struct WorkFileState {
  platform::FileLock lock;
  std::string lockedBase;
  // Runs in StorageErrorStop after the set is closed (stops the clock).
  std::function<void()> beforeStopClears;
  // Runs last in StorageErrorStop with the text for the console: gives the
  // terminal back and writes it there.
  std::function<void(std::string_view cp437Text)> afterStop;
  // Runs after the open set got a new name (the shell writes the profile,
  // so a start after a kill finds the set under its new name).
  std::function<void()> afterRename;
  // Sets renamed by the journals completed in this run: old base, new base.
  std::vector<std::pair<std::string, std::string>> renamedSets;
};
extern WorkFileState g_workFile;

// Locks the set of the base name when its data file exists; a lock this
// program holds on the same set counts as taken.
platform::LockResult LockCardFileSet(std::string_view base);
void UnlockCardFileSet();

// The refusal texts (code page 437), also written to the console at start-up.
std::string LockedMessage(std::string_view base);
std::string PartialSetMessage(std::string_view base);
// Why the set cannot be used, before any of its files is touched: the
// current directory cannot be written, a file of the set cannot be read or
// written (named), or store files are missing (PartialSetMessage).  "" when
// nothing stands in the way.
std::string SetRefusalMessage(std::string_view base);
// The store files exist but do not open (the DOS-style code of the failure).
std::string OpenFailedMessage(std::string_view base, int code);

// Completes the journals of moves a stopped program left in the directory
// (set_journal.h) and remembers the sets they renamed.
void CompleteSetJournals();
// The name the set of base has now: another one when a completed journal
// renamed it.
std::string CurrentSetName(std::string_view base);

// Completes the journals first; a WorkFileName whose set a journal renamed
// follows it.
SetOpenResult OpenCardFileSet();
// Closes the set; a clean close removes the marker beside it.  After a fatal
// error the marker stays, so the next start checks the set.
void CloseCardFileSet(bool clean = true);

// The storage engine's hook: tells the user, closes the set, clears the
// screen; the engine then ends the program.
void StorageErrorStop();
// What an engine error code means, in plain words (code page 437).
std::string StoreErrorCause(int code);

}  // namespace browse
