// The marker beside a card file set that is in use: B.OPN.  It exists while
// kartei has the set open or a restore is rebuilding it; a clean close or a
// finished restore removes it.  Met by a program that holds the set's lock,
// it says that the last one ended inside its work: the set must be checked.
//
// It also carries the card being stored, written before the first change to
// the set and cleared once the set is up to date on disk, so a kill in the
// middle of storing a card can be completed at the next start.
//
// File layout (13,877 bytes, written whole):
//
//   offset size
//      0    4  "ZMOP"
//      4    1  owner: 'K' kartei has the set open, 'R' a restore rebuilds it
//      5    1  restore phase: 0 none, 1 restore started, 2 the old data file
//              is kept under the backup name (a later run must not delete it)
//      6    1  1 when the card below is being stored, else 0
//      7    1  1 when that card is to be marked
//      8   69  title of the card: length byte + 68 characters
//     77   69  title that must be gone afterwards (a retitled card's old
//              title), length 0 when none
//    146 13731 lines 1-199 of the card, each length byte + 68 characters
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cards/card.h"
#include "cards/card_store.h"

inline constexpr int SetMarkerSize = 13877;

struct SetMarker {
  char Owner = 'K';
  std::uint8_t RestorePhase = 0;
  bool CardInFlight = false;
  bool Marked = false;
  Card Pending;              // title and lines of the card in flight
  std::string DroppedTitle;  // old title of a retitled card
};

void PackSetMarker(const SetMarker& marker, unsigned char* out);
// False when the bytes are not a marker (short, wrong tag).
bool UnpackSetMarker(const unsigned char* in, std::int64_t size, SetMarker& marker);

std::string SetMarkerName(std::string_view base);
bool SetMarkerPresent(std::string_view base);
// Reads the marker; false when there is none or it cannot be read as one
// (a marker that exists but is damaged still means "check the set").
bool ReadSetMarker(std::string_view base, SetMarker& marker);
// Writes the whole marker (created when missing, committed); false on failure.
bool WriteSetMarker(std::string_view base, const SetMarker& marker);
bool RemoveSetMarker(std::string_view base);

// The marker of the set open in kartei (g_cards): created whole at open so
// later writes need no new disk space, kept open until the set is closed.
bool OpenSetMarker(std::string_view base);
// Notes the card about to be stored; with commit the note reaches the disk
// before the set changes.  False when the note could not be written.
bool NoteCardInFlight(const Card& card, std::string_view droppedTitle, bool marked, bool commit);
// The card in flight is stored and the set is up to date: the note goes.
// A note kept for the next start (KeepCardInFlight) stays until another
// card is noted.
void ClearCardInFlight();
void KeepCardInFlight();
bool CardInFlightNoted();
// Stores the noted card as its command meant to: the dropped title gone, the
// card under its title, its mark set or taken away in marks (when given).
void StoreNotedCard(CardStore& store, KeyIndex* marks, const SetMarker& marker);

// Closes the marker of the open set; with remove (a clean close) it is deleted.
void CloseSetMarker(bool remove);
