// The log beside a card file set that is in use: B.OPN.
//
// It exists while kartei has the set open or a restore is rebuilding it; a
// clean close or a finished restore removes it.  Met by a program that holds
// the set's lock, it says that the last one ended inside its work: the set
// must be checked.
//
// It also holds a note of every change made to the set since the set was
// last checkpointed (all its files on disk, card_file_set.h).  A note is the
// whole new state of one title - the card's lines, the card gone, the mark
// set or taken away - so the notes can be applied to the set again, in
// order, any number of times with the same result: after an unclean end the
// program that opens the set applies them (ReplayNotes) and then checkpoints.
// How the notes and the set's files reach the disk is the commit protocol in
// card_file_set.h.
//
// File layout (little-endian):
//
//   offset  size
//      0     512  header copy A
//    512     512  header copy B   the copy with a good checksum and the higher
//                                 generation counts
//   1024     ...  notes, one after the other, up to the size reserved at
//                 open; after a checkpoint they begin again at 1024 when
//                 changes are held back, and only once the log is half full
//                 when notes go first (so a note the last checkpoint holds
//                 is never overwritten before that checkpoint is on disk)
//
// Header (512 bytes):
//      0   4  "ZMLG"
//      4   1  owner: 'K' kartei has the set open, 'R' a restore rebuilds it
//      5   1  restore phase: 0 none, 1 restore started, 2 the old data file
//             is kept under the backup name (a later run must not delete it)
//      6   1  1 when the notes reach the disk before the changes they note
//             (FlushAfterWrite on), 0 when they only follow them
//      7   1  1 when bytes 44-51 hold the counts of the set at the checkpoint
//      8   8  generation: 1, 2, ... with every header written
//     16   8  epoch: made anew with the file; every note carries it
//     24   8  checkpoint: the sequence number of the last note the set holds
//     32   4  the .DAT's record count at the checkpoint
//     36   4  the .DAT's first free record at the checkpoint
//     40   4  the .DAT's count of free records at the checkpoint
//     44   4  the number of cards at the checkpoint (CardCount)
//     48   4  the number of marks at the checkpoint (MarkedCount)
//     52 456  zeros
//    508   4  CRC-32 of bytes 0-507
//
// Note:
//      0   4  length L of the note in bytes
//      4   8  epoch
//     12   8  sequence number: the checkpoint's + 1, + 2, ...
//     20   1  kind (NoteKind)
//     21   .  title: length byte + up to 68 characters (only the length used:
//             the next field follows the title's last character)
//      .   .  a count byte N, then N lines, each a length byte and the line
//             without its trailing blanks (N = 0 but for kind 1)
//      .   .  kind 6: the data file records handed out to the change of the
//             note before it, kind 5: the free records claimed at the
//             checkpoint (records that held no card then): a 4-byte count,
//             then 4 bytes each (count 0 for the other kinds)
//      .   .  kind 6: the data file records that change freed, the same way
//    L-4   4  CRC-32 of bytes 0 .. L-5
// Kind 7 (written out) carries no change: its title field holds the id of
// the machine's start it was made in (platform/boot_id.h), its records
// field the card count and the mark count (count 0 when not known).
//
// The notes that count are those read from 1024 on while each is whole
// (length, checksum, epoch) and numbered one after the one before; the first
// note that is not ends them.  The note of a change is made before the
// change; kinds 5 and 6 are made only while the changes are held back
// (FlushAfterWrite off): then the check and the repair after an unclean end
// know which records the changes used.  Kind 7 follows, while changes are
// held back, once every change before it is in the set's files as the
// system holds them (written, not committed).
//
// The marker of an older version of the program ("ZMOP", 13,877 bytes, the
// card in flight) is read too; its card becomes the note of that card.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card.h"
#include "platform/file_io.h"
#include "storage/key_index.h"
#include "storage/record_file.h"

struct CardStore;

inline constexpr std::int64_t kSetLogHeaderSize = 512;
inline constexpr std::int64_t kSetLogNotesAt = 1024;
// Reserved at open: room for the notes of many commands between two
// checkpoints when they are held back.
inline constexpr std::int64_t kSetLogSize = std::int64_t{4} << 20;
inline constexpr std::int64_t kSetLogSmallestSize = std::int64_t{64} << 10;
// Free records claimed at a checkpoint for the changes until the next one.
inline constexpr std::size_t kClaimedRecords = 4096;

enum class NoteKind : std::uint8_t {
  StoreCard = 1,   // the card with this title holds these lines
  DeleteCard = 2,  // no card has this title
  Mark = 3,        // the title is marked
  Unmark = 4,      // the title is not marked
  Claimed = 5,     // the free records the changes after the checkpoint may use
  Records = 6,     // the records the change of the note before used and freed
  Written = 7,     // the changes before it are written out (held back)
};

struct SetNote {
  NoteKind Kind = NoteKind::StoreCard;
  std::uint64_t Seq = 0;
  std::string Title;
  std::vector<std::string> Lines;  // StoreCard: lines 1..N as stored
  std::vector<std::int32_t> Used;  // records handed out (or claimed)
  std::vector<std::int32_t> Freed;
  std::int32_t Cards = -1, Marks = -1;  // Written: the counts then, -1 unknown
};

struct SetLogHeader {
  char Owner = 'K';
  std::uint8_t RestorePhase = 0;
  bool NotesFirst = false;  // FlushAfterWrite on
  std::uint64_t Generation = 0;
  std::uint64_t Epoch = 0;
  std::uint64_t Checkpoint = 0;
  std::int32_t RecordCount = 0;
  std::int32_t FirstFree = -1;
  std::int32_t FreeCount = 0;
  bool CountsKept = false;
  std::int32_t CardCount = 0;
  std::int32_t MarkedCount = 0;
};

// Byte forms, for the file and the tests.
void PackSetLogHeader(const SetLogHeader& h, unsigned char* out512);
bool UnpackSetLogHeader(const unsigned char* in512, SetLogHeader& h);
std::vector<unsigned char> PackSetNote(const SetNote& note, std::uint64_t epoch);
// The note at the start of bytes; 0 when there is no whole note of the epoch
// there, else its length.
std::size_t UnpackSetNote(const unsigned char* bytes, std::size_t available, std::uint64_t epoch, SetNote& note);

// What a log on disk says.
struct SetLogContents {
  bool Present = false;      // the file exists: the last program ended inside its work
  bool HeaderSound = false;  // a header copy was whole
  bool OldForm = false;      // the marker of the older version
  SetLogHeader Header;
  // The notes after the checkpoint, in order (the Claimed note included).
  std::vector<SetNote> Notes;

  // Whether the changes were held back, so the records below the
  // checkpoint's record count that were not free then are the set as it was
  // at the checkpoint.
  bool ChangesHeldBack() const { return HeaderSound && !OldForm && !Header.NotesFirst; }
  // The data file records the notes name as handed out / freed / claimed.
  std::vector<std::int32_t> UsedRecords() const;
  std::vector<std::int32_t> FreedRecords() const;
  std::vector<std::int32_t> ClaimedRecords() const;
  // Whether any note changes the set.
  bool HasChanges() const;
  // Whether the set's files are those of the checkpoint the header names,
  // as kartei left them: notes went first (no byte of the set was written
  // before the note of its change was on disk), and no note follows the
  // checkpoint.
  bool AtCheckpoint() const {
    return HeaderSound && !OldForm && Header.Owner == 'K' && Header.NotesFirst && Notes.empty();
  }
  // Whether the set's files are, as the system holds them, those after the
  // last change the notes name: changes held back, the last note the mark
  // that they were written out, made in this start of the machine (so no
  // power cut came between: what was written is what the files read).
  bool AsWrittenOut(const std::string& bootId) const {
    return ChangesHeldBack() && Header.Owner == 'K' && !bootId.empty() && !Notes.empty() &&
           Notes.back().Kind == NoteKind::Written && Notes.back().Title == bootId;
  }
};

std::string SetLogName(std::string_view base);
bool SetLogPresent(std::string_view base);
SetLogContents ReadSetLog(std::string_view base);
// Deletes the log and commits the directory, so the next start does not
// find it after a power loss.  True when it is gone.
bool RemoveSetLog(std::string_view base);
// Owner and restore phase in the header of the log of base (made, committed
// with its directory, when there is none); the notes stay.  False on failure.
bool WriteSetLogOwner(std::string_view base, char owner, std::uint8_t restorePhase);

// Applies the notes to the store and the marks (when given), in order,
// without noting anything; kinds without a change are passed over.
void ReplayNotes(CardStore& store, KeyIndex* marks, const std::vector<SetNote>& notes);

// The log of the open set (g_cards.Log).
struct SetLog {
  platform::FileHandle File;
  std::string Base;
  SetLogHeader Header;
  std::int64_t Size = 0;                // reserved
  std::int64_t WriteAt = kSetLogNotesAt;  // where the buffered notes go
  std::uint64_t LastSeq = 0;            // of the last note made
  std::vector<unsigned char> Buffer;    // notes not yet in the file
  bool Unsynced = false;                // notes in the file not yet on disk
  bool Replaying = false;               // changes are notes being applied: not noted
  // The change being made while notes follow their changes (see BeginNote).
  bool NoteOpen = false;
  SetNote Pending;
  std::size_t TakenBefore = 0, HeldBefore = 0;
  std::uint64_t WrittenOutSeq = 0;      // of the last note that changes were written out
  std::int64_t WrittenOutAt = 0;        // where it is in the file
  bool EndsWrittenOut = false;          // the file's notes end with it
};

// Makes the log of the set anew (an old one is replaced) with the header of
// a checkpoint of data: notesFirst as FlushAfterWrite, the data file's
// counts; committed to disk with its directory.  False when it cannot be
// made (the set is then used without one).
bool OpenSetLog(std::string_view base, bool notesFirst, const RecordFile& data);
bool SetLogOpen();
// Closes the log; with remove (a clean close) it is deleted.
void CloseSetLog(bool remove);

// The notes of changes to the open set (card_store.cpp and marks.cpp call
// these; nothing is noted while notes are replayed or no log is open).
// BeginNote notes the change before it is made; while changes are held
// back, EndNote notes the records it used and freed after it.
bool NotesKept();
void BeginNote(NoteKind kind, std::string_view title, const Card* card);
void EndNote();

// Keeps CardCount and MarkedCount in the log when no change was made since
// the set was last checkpointed or written out (else the next time keeps
// them): with notes first in its header, on disk; held back in a note that
// the changes are written out.
void KeepCountsInSetLog();
// While changes are held back: the note that every change made so far is in
// the set's files as the system holds them (written, not committed), with
// the counts when known.  Call it after they were written.
void NoteSetWrittenOut();
// While changes are held back: before a byte of the set's files is written,
// the log must not end with that note any more (the notes of the change go
// out now).
void NoteSetChanging();

// Writes the buffered notes into the log; with commit the log is committed
// to disk too.  Storage errors stop the program as everywhere.
void WriteSetLogNotes(bool commit);
// Whether a note made since the last checkpoint is not on disk yet.
bool SetLogNotesPending();
// The set was checkpointed: the header records it (the data file's counts
// as they are once the claimed records are taken off its chain, notes
// first or not) and the notes begin again at 1024 with the claimed records;
// with commit the header and that note reach the disk.
void SetLogCheckpointed(const RecordFile& data, bool notesFirst, const std::vector<std::int32_t>& claimed,
                        std::int32_t firstFreeAfter, bool commit);
