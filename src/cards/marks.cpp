/*
 * Keeps the mark index and MarkedCount in step as titles are marked and unmarked, and recounts
 * cards or marks by walking an index from its first key to its last. The index calls report in
 * StoreOk, so marking and unmarking save the caller's value and put it back, while counting does
 * not. These paths share g_cards.MarkKey as their key buffer.
 */
#include "cards/marks.h"

#include "cards/card_state.h"
#include "cards/set_log.h"
#include "platform/cp437.h"

namespace {

constexpr std::uint16_t kKilobytesToMark = 10;

bool AddMark(std::string_view title) {
  // A card marked already needs no room (and no warning).
  if (!g_cards.MarkIndexOpen || IsTitleMarked(title) || !EnoughDiskSpaceFor(kKilobytesToMark)) return false;
  bool ok = StoreOk;
  std::string& key = g_cards.MarkKey;
  // Titles that agree in their first TitleKeyLength characters give the same key and so share one
  // mark.
  key.assign(title.substr(0, title.size() < TitleKeyLength ? title.size() : TitleKeyLength));
  const bool noted = NotesKept();
  if (noted) BeginNote(NoteKind::Mark, key, nullptr);
  IndexInsert(g_cards.MarkIndex, 0, key);
  if (noted) EndNote();
  StoreOk = ok;
  ++MarkedCount;
  return true;
}

bool RemoveMark(std::string_view title) {
  if (!IsTitleMarked(title)) return false;
  bool ok = StoreOk;
  std::string& key = g_cards.MarkKey;
  key.assign(title.substr(0, title.size() < TitleKeyLength ? title.size() : TitleKeyLength));
  std::int32_t ref = 0;
  const bool noted = NotesKept();
  if (noted) BeginNote(NoteKind::Unmark, key, nullptr);
  IndexRemove(g_cards.MarkIndex, ref, key);
  if (noted) EndNote();
  StoreOk = ok;
  --MarkedCount;
  return true;
}

std::int32_t CountEntries(KeyIndex& ix) {
  IndexRewind(ix);
  std::int32_t n = 0;
  std::int32_t ref = 0;
  std::string& key = g_cards.MarkKey;
  for (;;) {
    IndexNext(ix, ref, key);
    if (!StoreOk) break;
    ++n;
  }
  // The count stops at the end of the index; rewinding lets the next IndexNext start from the
  // first key again.
  IndexRewind(ix);
  return n;
}

}  // namespace

void MarkCard(Card& card) {
  if (AddMark(card.Title)) card.Mark = "*";
}

void UnmarkCard(Card& card) {
  if (RemoveMark(card.Title)) card.Mark = " ";
}

void MarkTitle(std::string_view title) { AddMark(title); }

void UnmarkTitle(std::string_view title) { RemoveMark(title); }

void CountCards() {
  ShowCardFooter("Analysiere Karteikarten..."_cp);
  CardCount = CountEntries(g_cards.Store.TitleIndex);
}

void CountMarks() {
  ShowCardFooter("Analysiere Markierungen..."_cp);
  MarkedCount = g_cards.MarkIndexOpen ? CountEntries(g_cards.MarkIndex) : 0;
}
