// The pass over the data file in front of a content walk.  One sequential
// read of the .DAT (in large blocks) flags every chunk record whose text
// holds the search word; the walk then reads and examines only the cards
// that have a flagged chunk, and steps over the others by their index
// entries alone.  The hits, their order, the messages and the progress are
// those of the walk that reads every card:
// - a line is matched on its own, and a line never spans two chunks, so a
//   card with a hit has a chunk whose text holds the word;
// - the word is looked for without its trailing blanks (the blanks a line
//   is padded with are not stored), case-blind for a-z as the match is;
// - records on the free chain may be flagged too: they only make a card
//   be examined that is then found not to match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/record_file.h"

namespace browse {

class ContentPrefilter {
 public:
  // Reads the data file's records once and flags those that may hold the
  // upper-cased word.  False when the word cannot be looked for that way
  // (it is empty or blanks only): every card must then be examined.
  bool Build(RecordFile& data, std::string_view upperWord);
  bool Flagged(std::int32_t record) const {
    const auto r = static_cast<std::uint32_t>(record);
    return r / 64 < bits_.size() && ((bits_[r / 64] >> (r % 64)) & 1u) != 0;
  }
  // Whether the chunk text (length bytes and lines as stored) holds the
  // word given to Prepare.
  bool TextHolds(const unsigned char* text, std::size_t length) const;
  // The word without its trailing blanks; false when nothing is left.
  bool Prepare(std::string_view upperWord);

 private:
  std::string core_;      // the upper-cased word without trailing blanks
  std::size_t anchor_ = 0;  // position of the character looked for first
  unsigned char anchorByte_ = 0;  // that character, or-ed with anchorFold_
  unsigned char anchorFold_ = 0;  // 0x20 for a letter (both cases), else 0
  std::vector<std::uint64_t> bits_;
};

}  // namespace browse
