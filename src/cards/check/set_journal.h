// Putting several files of a card file set in place as one step: a journal
// of the planned moves is on disk before the first one is made and goes only
// after the last, so a program stopped in between (a kill, a power cut) is
// completed by the next one that looks - kartei at start and before it opens
// a set, kartimp, kartexp and kartrest before they touch theirs.  No program
// ever opens a set whose files are half the old and half the new ones.
//
// A move is a rename whose completion can be told from the names alone:
//   Move       from -> to; done once from is gone (from is a name that no
//              later move of the journal gives again: a temporary name, or
//              the old name of a set being renamed);
//   Keep       from -> to; done once to exists (to is a backup name that
//              was free when the journal was written);
//   Delete     from; done once it is gone (run after every move).
// Moves run in their order; each one that is not done is made, with
// rename(2) (a Move's target is replaced).  After them the directory is
// committed, then the journal removed and the directory committed again.
//
// File B.JNL, where B is the set the moves are for (little-endian):
//   0   4  "ZMJN"
//   4   4  count of moves
//   8   .  each move: kind (1 byte: 1 Move, 2 Keep, 3 Delete), from and to
//          (each a length byte and up to 255 bytes of the name)
//   .   4  CRC-32 of everything before it
// A journal that is not whole was never in force: it is removed and nothing
// is moved (its first move is made only after it is committed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class MoveKind : unsigned char { Move = 1, Keep = 2, Delete = 3 };

struct FileMove {
  MoveKind Kind = MoveKind::Move;
  std::string From, To;
};

std::string JournalName(std::string_view base);

// Writes the journal of base (a new file, committed, its name committed).
bool WriteJournal(std::string_view base, const std::vector<FileMove>& moves, int& error);

// Writes and commits the journal of base, makes the moves, commits the
// directory and removes the journal.  On a failed step the moves made are
// undone in reverse (as far as they can be), the journal goes, and false is
// returned with the system's code in error.
// With keepJournal the journal stays after the moves (RemoveJournal takes
// it away): until then a program that starts finds the moves (to follow a
// set renamed before the name is noted elsewhere).
bool PutFilesInPlace(std::string_view base, const std::vector<FileMove>& moves, int& error, bool keepJournal = false);
// Removes the journal of base and commits the directory.
void RemoveJournal(std::string_view base);

// What completing a journal did.
struct CompletedJournal {
  std::string base;          // the set the journal was for
  std::vector<FileMove> moves;
  bool failed = false;       // a move could not be made: the journal stays
  int error = 0;
};

// Completes the journal of base if there is one; false when there was none.
bool CompleteJournal(std::string_view base, CompletedJournal& done);
// Completes every journal in the current directory ("*.JNL").
std::vector<CompletedJournal> CompleteJournals();
// The name a completed journal gave to the file that was named from, or ""
// when it moved no file of that name (to follow a set that was renamed).
std::string MovedTo(const std::vector<CompletedJournal>& done, std::string_view from);
