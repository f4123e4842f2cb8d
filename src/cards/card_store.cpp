#include "cards/card_store.h"

#include <cstring>
#include <vector>

#include "cards/card_state.h"
#include "cards/set_log.h"
#include "platform/file_names.h"

namespace {

constexpr std::uint8_t kChunkIndexKeyLength = ChunkKeyLength;

// A card line as stored: trailing blanks removed, one blank appended, cut to
// 68 characters, that is the first `kept` characters of the line and, when
// `blank`, one blank after them.
struct StoredLine {
  std::size_t kept;    // characters taken from the line
  bool blank;          // one blank follows them
  std::size_t Length() const { return kept + (blank ? 1 : 0); }
};

StoredLine Stored(const std::string& line) {
  std::size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  if (n >= static_cast<std::size_t>(MaxLineLength)) return {static_cast<std::size_t>(MaxLineLength), false};
  return {n, true};
}

std::string& CutTitle(std::string& key, std::string_view title) {
  key.assign(title.substr(0, title.size() < TitleKeyLength ? title.size() : TitleKeyLength));
  return key;
}

}  // namespace

void CreateCardStore(CardStore& store, std::string_view dataName, std::string_view chunkIndexName) {
  store = CardStore{};
  CreateKeyedFile(store, dataName, ChunkRecordLength, chunkIndexName, kChunkIndexKeyLength);
  if (!StoreOk) return;
  CreateKeyIndex(store.TitleIndex, platform::WithoutExtension(dataName) + ".CRP", TitleKeyLength, false);
}

void OpenCardStore(CardStore& store, std::string_view dataName, std::string_view chunkIndexName, OpenMode mode) {
  store = CardStore{};
  OpenKeyedFile(store, dataName, ChunkRecordLength, chunkIndexName, kChunkIndexKeyLength, mode);
  if (!StoreOk) return;
  OpenKeyIndex(store.TitleIndex, platform::WithoutExtension(dataName) + ".CRP", TitleKeyLength, false, mode);
  if (!StoreOk) {
    bool ok = StoreOk;
    auto error = StoreError;
    DropRecordFile(store.ChunkIndex);
    DropRecordFile(store.Data);
    store = CardStore{};
    StoreOk = ok;
    StoreError = error;
  }
}

void CloseCardStore(CardStore& store) {
  CloseKeyedFile(store);
  CloseKeyIndex(store.TitleIndex);
}

void RewindCardStore(CardStore& store) {
  IndexRewind(store.ChunkIndex);
  IndexRewind(store.TitleIndex);
}

void PackCard(const Card& card, const std::string& title, std::vector<ChunkRecord>& chunks) {
  StoredLine stored[CardLineCount + 1];
  int last = 2;  // the last line that is not a single blank (at least 2)
  for (int i = 1; i <= CardLineCount; ++i) {
    stored[i] = Stored(card.Lines[static_cast<std::size_t>(i)]);
    if (i >= 2 && stored[i].kept > 0) last = i;
  }
  const int count = last + 1 < CardLineCount ? last + 1 : CardLineCount;

  std::string& key = g_cards.ChunkKey;
  std::size_t used = 0;
  int i = 1;
  for (int n = 1; i <= count; ++n) {
    if (used == chunks.size()) chunks.emplace_back();
    ChunkRecord& chunk = chunks[used++];
    key = title;
    AppendChunkNumber(key, n);
    chunk.Start(key);
    while (i <= count) {
      const StoredLine& s = stored[i];
      std::size_t len = s.Length();
      if (len >= static_cast<std::size_t>(ChunkTextLimit - chunk.TextLength)) break;
      char* out = chunk.Text + chunk.TextLength;
      out[0] = static_cast<char>(len);
      std::memcpy(out + 1, card.Lines[static_cast<std::size_t>(i)].data(), s.kept);
      if (s.blank) out[1 + s.kept] = ' ';
      chunk.TextLength = static_cast<std::uint8_t>(chunk.TextLength + 1 + len);
      ++i;
    }
  }
  g_cards.PackedChunks = used;
}

namespace {

// Changes to the open set are noted in its log (set_log.h); other stores
// (the tools', a set being written) are not.
bool Noted(const CardStore& store) { return &store == &g_cards.Store && NotesKept(); }

bool TitlePresent(CardStore& store, std::string_view titleText) {
  std::string& key = CutTitle(g_cards.ChunkKey, titleText);
  std::int32_t ref = 0;
  IndexFind(store.TitleIndex, ref, key);
  return StoreOk;
}

void WriteCardUnnoted(CardStore& store, const Card& card, std::string_view titleText, bool countIt) {
  std::string& title = CutTitle(g_cards.TitleKey, titleText);
  std::string& key = g_cards.ChunkKey;
  key = title;
  IndexInsert(store.TitleIndex, g_cards.LastRecordNumber, key);
  if (!StoreOk) return;

  PackCard(card, title, g_cards.Chunks);
  for (std::size_t c = 0; c < g_cards.PackedChunks; ++c) {
    ChunkRecord& chunk = g_cards.Chunks[c];
    key.assign(chunk.KeyText());
    KeyedAdd(store, key, &chunk);
    if (!StoreOk) return;
  }
  if (countIt) ++CardCount;
  StoreOk = true;
}

}  // namespace

void WriteCard(CardStore& store, const Card& card, std::string_view title, bool countIt) {
  if (!Noted(store)) {
    WriteCardUnnoted(store, card, title, countIt);
    return;
  }
  // An existing title is refused before anything is noted.
  if (TitlePresent(store, title)) {
    StoreOk = false;
    return;
  }
  BeginNote(NoteKind::StoreCard, title, &card);
  WriteCardUnnoted(store, card, title, countIt);
  EndNote();
}

namespace {

// Positions the index cursor on key.  From a smaller key the cursor steps
// on (the keys of a card follow one another), and a step past key proves it
// absent; otherwise a search from the root.  StoreOk and the result: whether
// key is present.
// afterSmaller: the cursor is known to stand on a smaller key (the chunk
// before), so it is not compared.
bool StepOrFind(KeyIndex& ix, std::string& key, const std::string& expected, std::int32_t& ref,
                bool afterSmaller = false) {
  const int where = afterSmaller ? -1 : IndexCursorCompare(ix, expected, ref);
  if (where == 0) {
    StoreOk = true;
    return true;
  }
  if (where < 0) {
    IndexNext(ix, ref, key);
    if (StoreOk && key == expected) return true;
    if (!StoreOk || key > expected) {
      StoreOk = false;
      return false;
    }
  }
  key = expected;
  IndexFind(ix, ref, key);
  return StoreOk;
}

// The lines of one chunk from line j on; false when the card is full
// (later chunks could only hold lines past 199).
bool TakeChunkLines(Card& card, const ChunkRecord& chunk, std::size_t& j) {
  std::size_t pos = 0;
  const std::size_t end = chunk.TextLength;
  while (pos < end && j <= static_cast<std::size_t>(CardLineCount)) {
    std::size_t len = static_cast<unsigned char>(chunk.Text[pos]);
    ++pos;
    if (len > end - pos) len = end - pos;  // a damaged length byte
    std::size_t keep = len < static_cast<std::size_t>(MaxLineLength) ? len : MaxLineLength;
    std::string& line = card.Lines[j++];
    line.assign(chunk.Text + pos, keep);
    line.resize(MaxLineLength, ' ');
    pos += len;
  }
  return j <= static_cast<std::size_t>(CardLineCount);
}

// The content of the card titled t (present in the title index) into the
// card, whose lines are empty; StoreOk false when chunk 1 is missing.  The
// chunks are found by stepping the chunk index from chunk 1 on, a few at a
// time; chunks that lie in neighbouring records (a card is written in one
// go) are read with one read.
void ReadChunks(CardStore& store, Card& card, const std::string& t) {
  std::string& key = g_cards.ChunkKey;
  std::string& expected = g_cards.SearchText;
  std::int32_t* refs = g_cards.ChunkRefs;
  ChunkRecord* run = g_cards.ChunkRun;
  const std::int32_t records = store.Data.RecordCount;
  std::size_t j = 1;
  bool full = false;
  bool lastFound = true;
  for (int n = 1; n <= MaxChunkNumber && lastFound && !full;) {
    // The records of chunks n, n + 1, ... as far as they go.
    int found = 0;
    while (found < kChunksPerRead && n + found <= MaxChunkNumber) {
      expected = t;
      AppendChunkNumber(expected, n + found);
      if (!StepOrFind(store.ChunkIndex, key, expected, refs[found], n + found > 1)) {
        lastFound = false;
        break;
      }
      ++found;
    }
    if (found == 0) {
      StoreOk = n > 1;  // chunk 1 missing: the card has no content
      break;
    }
    for (int i = 0; i < found && !full;) {
      // Neighbouring records inside the file in one read; a record the
      // file does not hold is asked for alone (the read stops the program).
      int count = 1;
      while (i + count < found && refs[i] >= 1 && refs[i + count] < records &&
             refs[i + count] == static_cast<std::int64_t>(refs[i]) + count)
        ++count;
      if (count == 1)
        ReadRecord(store.Data, refs[i], run);
      else
        ReadRecords(store.Data, refs[i], count, run);
      for (int k = 0; k < count && !full; ++k) full = !TakeChunkLines(card, run[k], j);
      i += count;
    }
    n += found;
    StoreOk = true;
  }
  bool ok = StoreOk;
  card.Mark = IsCardMarked(card) ? "*" : " ";
  StoreOk = ok;
}

// Cut to the title index's key length, as the index cuts it.
void CutToTitleKey(std::string& t) {
  if (t.size() > TitleKeyLength) t.resize(TitleKeyLength);
}

}  // namespace

void ReadCard(CardStore& store, Card& card, std::string& foundTitle, bool exact) {
  card.ClearLines();
  std::string& t = g_cards.TitleKey;
  t = card.Title;
  std::int32_t ref = 0;
  if (exact) {
    CutToTitleKey(t);
    // A walk that stepped onto the title needs no search for it.
    if (IndexCursorOn(store.TitleIndex, t)) {
      StoreOk = t == card.Title;
    } else {
      IndexFind(store.TitleIndex, ref, t);
      if (StoreOk && t != card.Title) StoreOk = false;
    }
  } else {
    IndexSearch(store.TitleIndex, ref, t);
  }
  if (!StoreOk) return;

  card.Title = t;
  ReadChunks(store, card, t);
  foundTitle = card.Title;
}

namespace {

void DeleteCardUnnoted(CardStore& store, std::string_view titleText, bool countIt) {
  std::string& title = CutTitle(g_cards.TitleKey, titleText);
  std::string& key = g_cards.ChunkKey;
  key = title;
  std::int32_t ref = 0;
  IndexRemove(store.TitleIndex, ref, key);
  const bool present = StoreOk;
  if (present) {
    for (int n = 1; n <= MaxChunkNumber; ++n) {
      key = title;
      AppendChunkNumber(key, n);
      KeyedRemove(store, key);
      if (!StoreOk) break;
      key = title;
      AppendChunkNumber(key, n + 1);
      IndexFind(store.ChunkIndex, ref, key);
      if (!StoreOk) break;
    }
  }
  StoreOk = true;
  if (countIt && present) --CardCount;
}

void ReplaceCardUnnoted(CardStore& store, const Card& card, std::string_view titleText) {
  std::string& title = CutTitle(g_cards.TitleKey, titleText);
  std::string& key = g_cards.ChunkKey;
  key = title;
  std::int32_t ref = 0;
  IndexFind(store.TitleIndex, ref, key);
  if (!StoreOk) {
    WriteCardUnnoted(store, card, title, false);
    return;
  }
  // The new chunks go to records of their own first: until all of them are
  // written (a full disk stops before that) the stored card is the old one.
  PackCard(card, title, g_cards.Chunks);
  const std::size_t count = g_cards.PackedChunks;
  g_cards.NewRefs.resize(count);
  for (std::size_t c = 0; c < count; ++c) AddRecord(store.Data, g_cards.NewRefs[c], &g_cards.Chunks[c]);
  // Then the keys move to them and the old records are freed.
  for (std::size_t c = 0; c < count; ++c) {
    key.assign(g_cards.Chunks[c].KeyText());
    std::int32_t old = 0;
    IndexRemove(store.ChunkIndex, old, key);
    const bool had = StoreOk;
    key.assign(g_cards.Chunks[c].KeyText());
    IndexInsert(store.ChunkIndex, g_cards.NewRefs[c], key);
    if (had) FreeRecord(store.Data, old);
  }
  g_cards.LastRecordNumber = count > 0 ? g_cards.NewRefs[count - 1] : g_cards.LastRecordNumber;
  // Chunks the old card had beyond the new ones.
  for (int n = static_cast<int>(count) + 1; n <= MaxChunkNumber; ++n) {
    key = title;
    AppendChunkNumber(key, n);
    KeyedRemove(store, key);
    if (!StoreOk) break;
  }
  StoreOk = true;
}

}  // namespace

void DeleteCard(CardStore& store, std::string_view title, bool countIt) {
  if (!Noted(store) || !TitlePresent(store, title)) {
    DeleteCardUnnoted(store, title, countIt);
    return;
  }
  BeginNote(NoteKind::DeleteCard, title, nullptr);
  DeleteCardUnnoted(store, title, countIt);
  EndNote();
}

void ReplaceCard(CardStore& store, const Card& card, std::string_view title) {
  if (!Noted(store)) {
    ReplaceCardUnnoted(store, card, title);
    return;
  }
  BeginNote(NoteKind::StoreCard, title, &card);
  ReplaceCardUnnoted(store, card, title);
  EndNote();
}

namespace {
// The title after / before `from` into g_cards.TitleKey; the cursor stands on it.
bool StepTitle(CardStore& store, std::string_view from, bool forward) {
  std::string& t = g_cards.NextKey;
  t.assign(from);
  std::int32_t ref = 0;
  CutToTitleKey(t);
  // Stepping card by card: the cursor still stands on the card's title.
  if (!IndexCursorOn(store.TitleIndex, t)) IndexFind(store.TitleIndex, ref, t);
  std::string& t2 = g_cards.TitleKey;
  if (forward)
    IndexNext(store.TitleIndex, ref, t2);
  else
    IndexPrev(store.TitleIndex, ref, t2);
  if (!StoreOk || (forward ? !(t2 > t) : !(t2 < t))) {
    StoreOk = false;
    return false;
  }
  return true;
}

void Step(CardStore& store, Card& card, std::string& foundTitle, bool forward) {
  if (!StepTitle(store, card.Title, forward)) return;
  // The cursor stands on the title: the card is read without a second search.
  const std::string& t2 = g_cards.TitleKey;
  card.Title = t2;
  card.ClearLines();
  ReadChunks(store, card, t2);
  foundTitle = card.Title;
}
}  // namespace

bool NextTitle(CardStore& store, std::string_view from, std::string& next) {
  if (!StepTitle(store, from, true)) return false;
  next = g_cards.TitleKey;
  return true;
}


void ReadNextCard(CardStore& store, Card& card, std::string& foundTitle) {
  Step(store, card, foundTitle, true);
}

void ReadPrevCard(CardStore& store, Card& card, std::string& foundTitle) {
  Step(store, card, foundTitle, false);
}

bool IsTitleMarked(std::string_view title) {
  if (!g_cards.MarkIndexOpen) return false;
  bool ok = StoreOk;
  std::string& key = g_cards.MarkKey;
  key.assign(title.substr(0, title.size() < TitleKeyLength ? title.size() : TitleKeyLength));
  std::int32_t ref = 0;
  IndexFind(g_cards.MarkIndex, ref, key);
  bool marked = StoreOk;
  StoreOk = ok;
  return marked;
}

bool IsCardMarked(const Card& card) { return IsTitleMarked(card.Title); }
