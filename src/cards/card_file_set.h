// The storage steps of opening and closing the card file set of base B:
// B.DAT, B.ZKX and B.CRP (the card store), B.TAG (the mark index) and B.INF
// (the CardFileInfo).  The shell adds the screen around them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cards/card_file_info.h"

enum class CardSetFiles {
  None,      // none of .DAT, .ZKX, .CRP exists
  Complete,  // all three exist
  Partial,   // only some exist: opening must not create (that would truncate)
};
CardSetFiles CardSetFilesState(std::string_view base);

enum class CardSetOpenResult {
  Opened,     // an existing set was opened
  Created,    // the set did not exist and was created
  Partial,    // only some store files exist; nothing was opened or changed
  OpenFailed  // the store files exist but cannot be opened (StoreError)
};

// Opens the set of the base name into g_cards (creating it when none of its
// store files exists), opens or creates the .TAG and reads the .INF (no form
// template when it is missing), then shows "Einlesen der Karteikarten...".
// Counters are not touched.
//
// The side files never stop the open: a .TAG that is not a sound mark index
// (checked read-only before the engine opens it) is renamed to a free backup
// name (B.TG1, ...) and an empty one made; a .INF that is not 81 bytes long
// counts as missing and is written anew at close.  LastSideFileRepairs says
// what was done; the cards are not touched.
//
// marksChecked: the check before the open found the .TAG sound (or the
// files as they were last committed); it is then not walked again.
CardSetOpenResult OpenCardSetFiles(std::string_view base, bool marksChecked = false);

struct SideFileRepairs {
  bool infoReset = false;      // the .INF had the wrong size
  std::string marksSetAside;   // the backup name of a damaged .TAG, or ""
};
// What the last OpenCardSetFiles mended.
const SideFileRepairs& LastSideFileRepairs();

// A file of the set that exists but that this program may not read (.DAT,
// .ZKX, .CRP, .TAG, .INF) or not write (the four first; the .INF is replaced
// at close, not written in place).  name is "" when there is none.
struct SetFileAccess {
  std::string name;
  bool readable = true;
};
SetFileAccess UnusableSetFile(std::string_view base);

// Closes the store and the mark index and writes the .INF.  Does nothing
// when no set is open.  The set is checkpointed first, and the log removed
// (clean) or kept (after a fatal error, so the next start checks the set).
void CloseCardSetFiles(bool clean = true);

// The commit protocol of the open set.
//
// Every change to the set - a card stored or deleted, a title marked or
// unmarked (card_store.cpp, marks.cpp) - is noted in the set's log (B.OPN,
// set_log.h) as the whole new state of its title.  A checkpoint brings the
// set to disk in this order:
//   1. the notes are committed;
//   2. (changes held back) the records freed since the last checkpoint are
//      freed for real, and the claimed records not used go back to the chain;
//   3. the .DAT's header is written and the .DAT committed;
//   4. each index's dirty pages and header are written and it is committed
//      (.ZKX, .CRP, .TAG): no page on disk names a record that is not;
//   5. the log's header records the checkpoint (the .DAT's counts at it) and
//      the notes begin again; with changes held back this is committed,
//      with the free records claimed for the changes to come;
//   6. (changes held back) the claimed records are taken off the free chain
//      and the .DAT committed again.
// Only files that changed are written and committed.
//
// With FlushAfterWrite on, notes go first: before any byte of the set's files
// is written, the notes of the changes are committed (the engine's
// BeforeWrite hook); before an index page is written, the .DAT is committed;
// every command ends in a checkpoint.  A new card costs four commits: the
// log, the .DAT, the .ZKX, the .CRP.  After a power cut the set is as at the
// last checkpoint, plus what the last command wrote, which its notes (on
// disk) complete.
//
// With it off, no commit per command: the notes and the pages of the .ZKX
// and .CRP reach the system (so a kill loses nothing) but not the disk; the
// .TAG keeps the marks of the last checkpoint (the notes hold the changes).  Records freed are
// held back and new records come from the claimed records or the end of the
// file (RecordFile::HoldFrees), so the .DAT's records that held cards at the
// last checkpoint stay as they were; the notes name the records each change
// used and freed.  A checkpoint comes when the log is full and at close.
// After a power cut the set is as at the last checkpoint plus the notes that
// reached the disk; a card is never half old and half new.
//
// The log is made, committed with its directory, when the set opens (after
// a checkpoint of the set as found), so an unclean end is always noticed.
//
// CommitCardFileSet ends every command and runs before every wait for a key,
// so nothing is shown as done before it is on disk as the setting promises.
// With flush the open set is checkpointed; without, its notes and pages go
// to the system.  A change of the setting checkpoints at once.  Does nothing
// when no set is open or nothing changed; true when it wrote.
bool CommitCardFileSet(bool flush);
// Checkpoints the open set now (steps 1-6 above); closing: no records are
// claimed for changes to come.
void CheckpointCardFileSet(bool closing = false);
// Makes the log of the set just opened, after a checkpoint of the set as it
// was found (with flush: notes first).  The card state must hold the open set.
// committed: the set's files are as they were last committed (a clean close,
// a checkpoint with notes first), so when nothing changed them since the
// open they need not be committed again.
void StartSetLog(bool flush, bool committed = false);

// What tells the state of the set's store files (.DAT, .ZKX, .CRP, .TAG)
// from any other: which files they are, their sizes, when last written.
std::uint64_t SetFingerprint(std::string_view base);
// The counts the .INF of base kept at the last clean close, when they still
// hold: the files as that close left them, no log beside them.
std::optional<KeptCounts> CountsKeptFor(std::string_view base);

// File names of the set.
std::string CardSetFileName(std::string_view base, std::string_view extension);
