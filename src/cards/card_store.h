// Cards stored as chunk records: the keyed .DAT/.ZKX pair plus the title
// index (.CRP).  Every operation reports through StoreOk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cards/card.h"
#include "cards/chunk_record.h"
#include "cards/keyed_file.h"

inline constexpr int TitleKeyLength = 68;
// Chunks of a card looked up in the chunk index before their records are read.
inline constexpr int kChunksPerRead = 16;

struct CardStore : KeyedFile {
  KeyIndex TitleIndex;
};

// The title index is named dataName without its extension + ".CRP".
void CreateCardStore(CardStore& store, std::string_view dataName, std::string_view chunkIndexName);
// StoreOk false when any of the three files is missing; nothing stays open then.
// ReadOnly: the three files are only read (a set the program may not write).
void OpenCardStore(CardStore& store, std::string_view dataName, std::string_view chunkIndexName,
                   OpenMode mode = OpenMode::ReadWrite);
void CloseCardStore(CardStore& store);
void RewindCardStore(CardStore& store);

// The chunk records of the card under title (at most 68 characters), in
// chunk order, into chunks[0 .. g_cards.PackedChunks - 1].
void PackCard(const Card& card, const std::string& title, std::vector<ChunkRecord>& chunks);
// Stores the card under title; StoreOk false when the title exists.
void WriteCard(CardStore& store, const Card& card, std::string_view title, bool countIt);
// Reads the card titled card.Title (not exact: the first title >= it).  The
// card's lines are emptied first; StoreOk false when no card was found.
void ReadCard(CardStore& store, Card& card, std::string& foundTitle, bool exact);
// Removes the card if it exists; StoreOk is true afterwards.
void DeleteCard(CardStore& store, std::string_view title, bool countIt);
void ReplaceCard(CardStore& store, const Card& card, std::string_view title);
// The card after / before card.Title in title order; the card is unchanged
// when there is none (StoreOk false).
void ReadNextCard(CardStore& store, Card& card, std::string& foundTitle);
void ReadPrevCard(CardStore& store, Card& card, std::string& foundTitle);

// The title after `from` in title order into next (the index cursor then
// stands on it); false at the end.  The step ReadNextCard takes.
bool NextTitle(CardStore& store, std::string_view from, std::string& next);

// Whether the title is in the mark index of the open card file set; StoreOk
// is left as it was.
bool IsCardMarked(const Card& card);
bool IsTitleMarked(std::string_view title);
