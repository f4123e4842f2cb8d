// The pass over the data file in front of a content walk.  One sequential
// read of the .DAT (in large blocks) finds the chunk records whose text
// holds the search word; each such record names its card by its key.  The
// walk then steps through the titles in order as before, but reads and
// examines only the cards so named; the others cannot hold the word.  The
// hits, their order, the messages and the progress are those of the walk
// that reads every card:
// - a line is matched on its own, and a line never spans two chunks, so a
//   card with a hit has a chunk whose text holds the word;
// - the word is looked for without its trailing blanks (the blanks a line
//   is padded with are not stored), case-blind as the match is (FoldCase:
//   a-z and the letter pairs of code page 437);
// - a record that is no longer a card's (on the free chain, or left by a
//   damaged index) may name a card too many: the walk reads that card, if
//   there is one, and its own text decides.  The pass is not asked to tell
//   live records from dead ones, which would cost a search of the chunk
//   index for every record found.
// Only a damaged chunk index that leads a key to a record holding another
// key could hide a card from the pass; the restore tool rebuilds such an
// index from the data file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_store.h"

namespace browse {

class ContentPrefilter {
 public:
  // More named cards than this and the pass gives up (every card is read):
  // the list would cost memory and save little.
  static constexpr std::size_t kMaxCards = 1u << 16;

  // Reads the data file's records once and collects the titles of the cards
  // that may hold the upper-cased word.  False when the pass cannot stand
  // in for reading every card: the word is empty or blanks only, or too
  // many cards hold it.
  bool Build(CardStore& store, std::string_view upperWord);
  // Whether the card may hold the word.  Asked in title order (as the walk
  // goes); a title asked after a greater one is not found.
  bool MayHold(const std::string& title);
  // The titles named, in title order.
  const std::vector<std::string>& Titles() const { return titles_; }

  // The word without its trailing blanks; false when nothing is left.
  bool Prepare(std::string_view upperWord);
  // Whether the chunk text (length bytes and lines as stored) holds the
  // word given to Prepare.
  bool TextHolds(const unsigned char* text, std::size_t length) const;
  // Whether TextHolds looks at 32 places at once (where the processor can)
  // rather than 16; the tests try both.
  static bool WideScan;

 private:
  std::string core_;      // the upper-cased word without trailing blanks
  std::size_t anchor_ = 0;  // position of the character looked for first
  unsigned char anchorByte_ = 0;  // that character, or-ed with anchorFold_
  unsigned char anchorFold_ = 0;  // 0x20 for a letter (both cases), else 0
  bool anchorPaired_ = false;     // an umlaut capital: both cases byte by byte
  std::vector<std::string> titles_;  // sorted, distinct
  std::size_t next_ = 0;             // first title not yet passed
};

}  // namespace browse
