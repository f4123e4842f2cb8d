// The rebuild of a card file set from its data file, shared by kartrest and
// by kartei's repair at start.
//
// Every record of B.DAT that passes the record test (LooksLikeChunkRecord)
// and belongs to a card - its key is a title's chunk 1, or follows the same
// title's previous chunk - goes into a new data file in its old order, the
// first of several records with one key winning; the chunk-key and title
// indexes are built from them, and the marks of the old .TAG whose cards are
// kept are carried over.
//
// The run never puts the user's data at risk, whenever it is killed or fails:
// - the new files are written under temporary names (B.DA$, B.ZK$, B.CR$,
//   B.TG$), committed, and only then put in place together under a journal
//   (set_journal.h), so the set is at every moment the old one or the
//   complete new one;
// - before anything is replaced the old data file gets the second name B.BAK;
//   the log beside the set (set_log.h) records that, and a run that finds
//   the log of an unfinished run keeps that run's B.BAK (it holds the data
//   as they were before the first run) instead of deleting it;
// - the changes kartei noted in the log are made again on the new set; when
//   they were held back (FlushAfterWrite off), only the records that held
//   cards at the log's checkpoint go into the new set, the changes after it
//   come from the notes, so no card is rebuilt half old and half new;
// - the set stays locked from start to end, the new data file included.
// A run that leaves a sound set removes the marker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_lock.h"

namespace restore {

enum class RestoreStep { Prepare, CreateData, CopyRecords, DeleteOld, CreateIndexes, BuildIndexes, Close };

struct RestoreProgress {
  std::function<void(RestoreStep)> begin;
  // The counted steps: records still to go, given for every 256th record
  // (remaining a multiple of 256); last is true once at the end.
  std::function<void(RestoreStep, std::int64_t remaining, bool last)> count;
  std::function<void(RestoreStep)> end;
};

enum class RestoreOutcome { Done, Missing, Locked, NoSpace, Unsound };

struct RestoreResult {
  RestoreOutcome outcome = RestoreOutcome::Done;
  std::int64_t cards = 0;
  std::int64_t recordsKept = 0;
  std::int64_t recordsDropped = 0;  // passed the record test but belong to no card
  std::int64_t marksKept = 0;
  bool earlierBackupKept = false;   // B.BAK of an unfinished earlier run kept
  bool pendingCardStored = false;   // changes noted in the set's log, made again
  std::string problem;              // Unsound: what the check of the result found
};

// base: the set's base name as the files are named (upper case).  lock: a
// lock the caller may already hold on B.DAT (kartei); afterwards it holds the
// lock of the new B.DAT.  Storage errors stop the program as everywhere; the
// data are safe then as after a kill, and a new run completes the restore.
RestoreResult RestoreCardSet(std::string_view base, platform::FileLock& lock, const RestoreProgress& progress = {});

// The record test: the length-prefixed text at offset 0 is greater than the
// text of byte 31 alone and less than the text of byte 255 alone.
bool LooksLikeChunkRecord(const unsigned char* record);

}  // namespace restore
