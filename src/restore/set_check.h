// The check of a card file set as it lies on disk, read-only: whether kartei
// can open it and will find every card the data file holds.  It never stops
// the program; what it finds is a result.
//
// A set is sound when
// - the .DAT header has the chunk record length and its free chain stays in
//   the file, does not loop and is as long as the header says;
// - .ZKX and .CRP pass the index checks (index_image.h);
// - every chunk key names a record inside the .DAT that is not free, not
//   named twice and stores that very key; every chunk key is a title's chunk
//   1 or follows the same title's previous chunk, and every title has its
//   chunk 1 (no card without content, no parts without a card);
// - no record that is neither free nor named by a key looks like a chunk
//   record (that would be a card the indexes lost).
// The .TAG (marks only) is checked too, but its damage is reported apart:
// the cards are sound without it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_file_info.h"
#include "cards/set_log.h"

namespace restore {

enum class CheckDepth {
  // The headers and the first card: files as the last clean close or
  // checkpoint left them (the commit protocol vouches for the rest).
  Headers,
  Quick,  // headers, the title and mark indexes, the first card
  Full,   // everything above: after an unclean end
};

struct SetCheckResult {
  bool sound = true;         // the cards: .DAT, .ZKX, .CRP
  std::string problem;       // code page 437 German text, empty when sound
  bool marksSound = true;    // the .TAG (a missing one is sound)
  std::string marksProblem;
  std::int64_t cards = 0;
  std::int64_t chunks = 0;
  std::int64_t freeRecords = 0;
  std::int64_t marks = 0;
  // Counts the open may take instead of counting (CheckCardSetAsLogged,
  // when the files are as they were left), and whether those files are as
  // last committed (else only written out: the open commits them).
  std::optional<KeptCounts> keptCounts;
  bool asCommitted = false;
  // Whether the .TAG needs no check of its own at the open: walked and
  // found sound here, or vouched for as committed.
  bool marksChecked = false;
};

// What the set's log says of changes held back since its last checkpoint
// (set_log.h): the .DAT's records below recordCount that were not free then
// are the cards of the checkpoint; every other record a key names must be one
// a note names as handed out, and the records the notes freed or claimed
// (and did not use) are free.  A set whose keys name a record that no note
// accounts for holds a change whose note is missing: not sound.
struct HeldBackChanges {
  std::int32_t recordCount = 0;
  std::vector<std::int32_t> claimed, used, freed;
};

// With Headers and a checkpoint, the .DAT header must be the one the
// checkpoint names.  Without a decision at the depth Headers (damage, or
// nothing it can vouch for, as an empty title index) the set is not sound:
// a deeper check decides.
SetCheckResult CheckCardSet(std::string_view base, CheckDepth depth = CheckDepth::Full,
                            const HeldBackChanges* held = nullptr, const SetLogHeader* checkpoint = nullptr);

// The check before a set is opened, as the set's .INF and log (set_log.h)
// ask for it: the headers when the files are as the last clean close left
// them (CountsKeptFor) or, after an unclean end, as the last checkpoint left
// them (SetLogContents::AtCheckpoint) or as the last command wrote them out
// in this start of the machine (SetLogContents::AsWrittenOut), with the
// counts kept; else quick without a log (its counts are then those the open
// takes), full after an unclean end, with the changes the log names as held
// back.  What the headers cannot decide, the deeper check does.
SetCheckResult CheckCardSetAsLogged(std::string_view base, const SetLogContents& log);

// The strict form of a chunk record: a key of a title and a chunk number,
// a text of 2-250 bytes made of whole packed lines.
bool IsWellFormedChunk(const unsigned char* record);

}  // namespace restore
