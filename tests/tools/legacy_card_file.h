// Builds a version-1 card file byte by byte: S.DAT of 1106-byte records and
// S.CRD, a key index of key length 68 (one root page, or a root over leaves).
#pragma once

#include <array>
#include <string>
#include <vector>

struct LegacyCard {
  std::string Title;
  std::string Mark;
  std::array<std::string, 15> Lines;
};

// Cards are stored in the given order; the index lists them by title.  With
// freeRecord, one free record (chained, holding junk) sits between the cards.
void WriteLegacyCardFile(const std::string& base, const std::vector<LegacyCard>& cards, bool freeRecord);
