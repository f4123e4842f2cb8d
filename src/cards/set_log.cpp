/*
 * Logs changes to a card set in a file beside it, so that changes cut off by a stop can be made
 * again. The file holds two header copies and then numbered notes. BeginNote and EndNote bracket a
 * change and fill a buffer in g_cards.Log, WriteSetLogNotes moves the buffer to the file, and
 * SetLogCheckpointed writes a header that makes the notes up to its number obsolete. After a stop,
 * ReadSetLog takes the newer sound header and collects the notes past its checkpoint for
 * ReplayNotes. With NotesFirst false, the log also tracks records taken and freed.
 */
#include "cards/set_log.h"

#include <cstring>
#include <random>

#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "platform/file_names.h"
#include "cards/check/crc32.h"
#include "platform/boot_id.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "storage/little_endian.h"
#include "storage/record_file.h"

namespace {

constexpr char kTag[4] = {'Z', 'M', 'L', 'G'};
// In order: length, epoch, sequence number, kind, title length, line count, the counts of used and
// freed records, checksum. That makes 35 bytes, the least a note can have.
constexpr std::size_t kNoteFixed = 4 + 8 + 8 + 1 + 1 + 1 + 4 + 4 + 4;  // without title, lines, records
// No note is longer: a card of 199 full lines with its records, or the
// claimed records.
constexpr std::size_t kLongestNote = std::size_t{1} << 20;

void StoreU64(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t LoadU64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

void StoreU32(unsigned char* p, std::uint32_t v) { StoreI32(p, static_cast<std::int32_t>(v)); }
std::uint32_t LoadU32(const unsigned char* p) { return static_cast<std::uint32_t>(LoadI32(p)); }

// Storage errors of the log stop the program as those of the set's files do.
[[noreturn]] void LogFailed(std::uint16_t code) { StoreFatalWith(code); }

}  // namespace

void PackSetLogHeader(const SetLogHeader& h, unsigned char* out) {
  // Bytes without a field must have a fixed value, since the checksum at 508 covers everything
  // before it. Without known counts, bytes 44 to 51 stay zero.
  std::memset(out, 0, kSetLogHeaderSize);
  std::memcpy(out, kTag, sizeof kTag);
  out[4] = static_cast<unsigned char>(h.Owner);
  out[5] = h.RestorePhase;
  out[6] = h.NotesFirst ? 1 : 0;
  out[7] = h.CountsKept ? 1 : 0;
  StoreU64(out + 8, h.Generation);
  StoreU64(out + 16, h.Epoch);
  StoreU64(out + 24, h.Checkpoint);
  StoreI32(out + 32, h.RecordCount);
  StoreI32(out + 36, h.FirstFree);
  StoreI32(out + 40, h.FreeCount);
  if (h.CountsKept) {
    StoreI32(out + 44, h.CardCount);
    StoreI32(out + 48, h.MarkedCount);
  }
  StoreU32(out + 508, Crc32(out, 508));
}

bool UnpackSetLogHeader(const unsigned char* in, SetLogHeader& h) {
  // h is left untouched unless both tag and checksum match, so a half-written copy is refused as a
  // whole.
  if (std::memcmp(in, kTag, sizeof kTag) != 0 || LoadU32(in + 508) != Crc32(in, 508)) return false;
  h.Owner = static_cast<char>(in[4]);
  h.RestorePhase = in[5];
  h.NotesFirst = in[6] == 1;
  h.Generation = LoadU64(in + 8);
  h.Epoch = LoadU64(in + 16);
  h.Checkpoint = LoadU64(in + 24);
  h.RecordCount = LoadI32(in + 32);
  h.FirstFree = LoadI32(in + 36);
  h.FreeCount = LoadI32(in + 40);
  h.CountsKept = in[7] == 1;
  h.CardCount = h.CountsKept ? LoadI32(in + 44) : 0;
  h.MarkedCount = h.CountsKept ? LoadI32(in + 48) : 0;
  return true;
}

// Lays a note out as one block that carries its own length and checksum. A title of 3 characters
// with one line of 10 and no records takes 35 + 3 + 1 + 10 = 49 bytes.
std::vector<unsigned char> PackSetNote(const SetNote& note, std::uint64_t epoch) {
  std::vector<unsigned char> out;
  out.reserve(kNoteFixed + note.Title.size() + note.Lines.size() * 20 + 4 * (note.Used.size() + note.Freed.size()));
  const auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  const auto u64 = [&out](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  const auto text = [&out](std::string_view t, std::size_t max) {
    // The length goes into a single byte, so the text is cut to its limit before its size is
    // written.
    if (t.size() > max) t = t.substr(0, max);
    out.push_back(static_cast<unsigned char>(t.size()));
    out.insert(out.end(), t.begin(), t.end());
  };
  const auto records = [&](const std::vector<std::int32_t>& rs) {
    u32(static_cast<std::uint32_t>(rs.size()));
    for (std::int32_t r : rs) u32(static_cast<std::uint32_t>(r));
  };
  u32(0);  // the length, below
  u64(epoch);
  u64(note.Seq);
  out.push_back(static_cast<unsigned char>(note.Kind));
  text(note.Title, MaxTitleLength);
  const std::size_t lines = note.Lines.size() < CardLineCount ? note.Lines.size() : CardLineCount;
  out.push_back(static_cast<unsigned char>(lines));
  for (std::size_t i = 0; i < lines; ++i) text(note.Lines[i], MaxLineLength);
  if (note.Kind == NoteKind::Written) {
    // A Written note has no records of its own and carries the two counts in the place of the used
    // list; an empty list means that they are not known.
    records(note.Cards >= 0 && note.Marks >= 0 ? std::vector<std::int32_t>{note.Cards, note.Marks}
                                               : std::vector<std::int32_t>{});
  } else {
    records(note.Used);
  }
  records(note.Freed);
  u32(0);  // the checksum, below
  // The length is filled in before the checksum is taken, because the checksum covers it.
  StoreU32(out.data(), static_cast<std::uint32_t>(out.size()));
  StoreU32(out.data() + out.size() - 4, Crc32(out.data(), out.size() - 4));
  return out;
}

// Returns the bytes the note takes, or 0 when no valid note of this epoch starts here. A caller
// steps through the log by adding the result to its position. On 0, note may be partly filled and
// must not be used.
std::size_t UnpackSetNote(const unsigned char* in, std::size_t available, std::uint64_t epoch, SetNote& note) {
  if (available < kNoteFixed) return 0;
  const std::size_t length = LoadU32(in);
  // The length is checked before it is used to find the checksum, which keeps that read inside the
  // available bytes.
  if (length < kNoteFixed || length > available || length > kLongestNote) return 0;
  if (LoadU32(in + length - 4) != Crc32(in, length - 4) || LoadU64(in + 4) != epoch) return 0;
  note = SetNote{};
  note.Seq = LoadU64(in + 12);
  const unsigned kind = in[20];
  if (kind < 1 || kind > 7) return 0;
  note.Kind = static_cast<NoteKind>(kind);
  std::size_t at = 21;
  const std::size_t end = length - 4;
  const auto getText = [&](std::string& text) {
    // With 5 bytes left before the checksum, one holds the length and the text may have at most 4.
    if (at >= end || in[at] > end - at - 1) return false;
    text.assign(reinterpret_cast<const char*>(in + at + 1), in[at]);
    at += 1 + in[at];
    return true;
  };
  if (!getText(note.Title) || at >= end) return 0;
  const unsigned lines = in[at++];
  note.Lines.resize(lines);
  for (std::string& line : note.Lines)
    if (!getText(line)) return 0;
  const auto getRecords = [&](std::vector<std::int32_t>& records) {
    if (end - at < 4) return false;
    const std::size_t count = LoadU32(in + at);
    at += 4;
    // Dividing the space instead of multiplying the count keeps a huge count from overflowing, and
    // the test comes before the resize.
    if (count > (end - at) / 4) return false;
    records.resize(count);
    for (std::int32_t& r : records) {
      r = LoadI32(in + at);
      at += 4;
    }
    return true;
  };
  // The lists must end exactly at the checksum; leftover bytes make the note invalid.
  if (!getRecords(note.Used) || !getRecords(note.Freed) || at != end) return 0;
  if (note.Kind == NoteKind::Written) {
    if (note.Used.size() == 2) {
      note.Cards = note.Used[0];
      note.Marks = note.Used[1];
    }
    // Cleared so that the two counts are not gathered later as record numbers.
    note.Used.clear();
  }
  return length;
}

namespace {

// Joins the lists in log order and keeps duplicates. claimed picks either the Claimed notes alone
// or the notes of every other kind; freed picks which of the two lists is taken.
std::vector<std::int32_t> Gather(const std::vector<SetNote>& notes, bool claimed, bool freed) {
  std::vector<std::int32_t> out;
  for (const SetNote& n : notes) {
    if ((n.Kind == NoteKind::Claimed) != claimed) continue;
    const auto& from = freed ? n.Freed : n.Used;
    out.insert(out.end(), from.begin(), from.end());
  }
  return out;
}

}  // namespace

std::vector<std::int32_t> SetLogContents::UsedRecords() const { return Gather(Notes, false, false); }
std::vector<std::int32_t> SetLogContents::FreedRecords() const { return Gather(Notes, false, true); }
std::vector<std::int32_t> SetLogContents::ClaimedRecords() const { return Gather(Notes, true, false); }

// Claimed, Records and Written notes are bookkeeping and carry no card or mark to make again, so a
// log with only these has no changes.
bool SetLogContents::HasChanges() const {
  for (const SetNote& n : Notes)
    if (n.Kind != NoteKind::Claimed && n.Kind != NoteKind::Records && n.Kind != NoteKind::Written) return true;
  return false;
}

std::string SetLogName(std::string_view base) { return std::string(base) + ".OPN"; }

bool SetLogPresent(std::string_view base) { return platform::NameTaken(SetLogName(base)); }

namespace {

// The marker of the older version: the card in flight becomes its notes.
constexpr std::int64_t kOldMarkerSize = 13877;

// Returns true once the marker is recognised, even when it holds no card; c then has a sound
// header and no notes. False leaves c unchanged, so that the caller can try the current form.
bool ReadOldMarker(const std::vector<unsigned char>& bytes, SetLogContents& c) {
  static constexpr char kOldTag[4] = {'Z', 'M', 'O', 'P'};
  if (static_cast<std::int64_t>(bytes.size()) < kOldMarkerSize || std::memcmp(bytes.data(), kOldTag, 4) != 0)
    return false;
  c.OldForm = true;
  c.HeaderSound = true;
  c.Header.Owner = static_cast<char>(bytes[4]);
  c.Header.RestorePhase = bytes[5];
  c.Header.NotesFirst = true;
  const auto text = [&bytes](std::size_t at, std::size_t max) {
    const std::size_t n = bytes[at] < max ? bytes[at] : max;
    return std::string(reinterpret_cast<const char*>(bytes.data() + at + 1), n);
  };
  if (bytes[6] != 1) return true;
  SetNote card;
  card.Kind = NoteKind::StoreCard;
  card.Title = text(8, MaxTitleLength);
  if (card.Title.empty()) return true;
  for (int i = 1; i <= CardLineCount; ++i) card.Lines.push_back(text(146 + static_cast<std::size_t>(i - 1) * 69, MaxLineLength));
  const std::string dropped = text(77, MaxTitleLength);
  std::uint64_t seq = 0;
  // A different dropped title means the card replaces another one. The old card and its mark go
  // first, giving the notes 1 DeleteCard, 2 Unmark, 3 StoreCard and 4 Mark or Unmark; without it
  // the card's note is number 1.
  if (!dropped.empty() && dropped != card.Title) {
    c.Notes.push_back({NoteKind::DeleteCard, ++seq, dropped, {}, {}, {}});
    c.Notes.push_back({NoteKind::Unmark, ++seq, dropped, {}, {}, {}});
  }
  card.Seq = ++seq;
  c.Notes.push_back(card);
  c.Notes.push_back({bytes[7] == 1 ? NoteKind::Mark : NoteKind::Unmark, ++seq, card.Title, {}, {}, {}});
  return true;
}

}  // namespace

// The result tells three cases apart: no log (Present false), a log that cannot be used (Present
// true, HeaderSound false), and a readable one with its notes. A file that cannot be opened or
// read counts as the second.
SetLogContents ReadSetLog(std::string_view base) {
  SetLogContents c;
  const std::string name = SetLogName(base);
  if (!platform::NameTaken(name)) return c;
  c.Present = true;
  platform::FileHandle f;
  if (platform::OpenFileForReading(name, f) != 0) return c;
  const std::int64_t size = platform::FileSize(f);
  std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  const bool read = !bytes.empty() && platform::ReadAt(f, 0, bytes.data(), bytes.size());
  platform::CloseFile(f);
  if (!read) return c;
  if (ReadOldMarker(bytes, c)) return c;
  if (size < kSetLogNotesAt) return c;
  SetLogHeader a, b;
  const bool haveA = UnpackSetLogHeader(bytes.data(), a);
  const bool haveB = UnpackSetLogHeader(bytes.data() + kSetLogHeaderSize, b);
  if (!haveA && !haveB) return c;
  c.HeaderSound = true;
  // The copies are written in turn, so the higher generation is the newer. When the last header
  // write was cut off, its checksum fails and the older copy is used.
  c.Header = haveA && (!haveB || a.Generation >= b.Generation) ? a : b;
  std::size_t at = static_cast<std::size_t>(kSetLogNotesAt);
  std::uint64_t last = 0;
  for (;;) {
    SetNote note;
    const std::size_t n = UnpackSetNote(bytes.data() + at, bytes.size() - at, c.Header.Epoch, note);
    // Notes of an earlier round can remain behind the current ones, since the log starts again at
    // its beginning. They have the same epoch, but their numbers break the sequence: after note
    // 42, a leftover note 7 ends the reading.
    if (n == 0 || (last != 0 && note.Seq != last + 1)) break;
    last = note.Seq;
    at += n;
    // Notes up to the checkpoint are still walked, as the later ones can only be reached through
    // their lengths.
    if (note.Seq > c.Header.Checkpoint) c.Notes.push_back(std::move(note));
  }
  return c;
}

bool RemoveSetLog(std::string_view base) {
  const std::string name = SetLogName(base);
  if (!platform::DeleteIfExists(name)) return false;
  platform::CommitDirectoryOf(name);
  return true;
}

namespace {

// Notes are accepted only under the epoch in the header, so bytes left from another log are not
// taken for notes of this one.
std::uint64_t NewEpoch() {
  std::random_device random;
  return (static_cast<std::uint64_t>(random()) << 32) ^ random() ^ 1;
}

// Writes the header into the copy its generation picks.
bool PutHeader(const platform::FileHandle& f, const SetLogHeader& h) {
  unsigned char bytes[kSetLogHeaderSize];
  PackSetLogHeader(h, bytes);
  // Odd generations go to the first copy and even ones to the second. Writing generation 8
  // therefore leaves generation 7 whole until 8 is complete.
  const std::int64_t at = h.Generation % 2 == 1 ? 0 : kSetLogHeaderSize;
  return platform::WriteAt(f, at, bytes, sizeof bytes);
}

// A new log file (an old one of the name goes first; a link in its place is
// removed, never written through), its space reserved.
int MakeLogFile(const std::string& name, platform::FileHandle& f, std::int64_t& size) {
  if (platform::NameTaken(name) && platform::DeleteFile(name) != 0) return 5;
  if (int rc = platform::CreateNewFile(name, f); rc != 0) return rc;
  // Each try asks for a quarter of the space before it. size leaves with the amount reserved,
  // which is the limit Append later checks against.
  for (size = kSetLogSize; size >= kSetLogSmallestSize; size /= 4)
    if (platform::ReserveFileSpace(f, size) == 0) return 0;
  platform::CloseFile(f);
  platform::DeleteFile(name);
  return 39;
}

}  // namespace

// Changes the owner and restore phase without losing notes. A sound log gets only a new header,
// written over the older copy, and its notes stay where they are.
bool WriteSetLogOwner(std::string_view base, char owner, std::uint8_t restorePhase) {
  const std::string name = SetLogName(base);
  // Read before anything else, because MakeLogFile deletes the old file and its notes then exist
  // only in c.
  SetLogContents c = ReadSetLog(base);
  platform::FileHandle f;
  if (c.Present && c.HeaderSound && !c.OldForm) {
    if (platform::OpenFile(name, f) != 0) return false;
    c.Header.Owner = owner;
    c.Header.RestorePhase = restorePhase;
    ++c.Header.Generation;
    bool ok = PutHeader(f, c.Header) && platform::CommitFile(f) == 0;
    // CloseFile stands first so that the file is closed even when the write or commit failed.
    return platform::CloseFile(f) == 0 && ok;
  }
  // None, or one that cannot be read as a log: a new one, with the notes of
  // an old marker carried over.
  std::int64_t size = 0;
  if (MakeLogFile(name, f, size) != 0) return false;
  SetLogHeader h = c.Header;
  h.Owner = owner;
  h.RestorePhase = restorePhase;
  // No checkpoint of held-back changes is known: the data file counts whole.
  h.NotesFirst = true;
  h.Generation = 1;
  h.Epoch = NewEpoch();
  h.Checkpoint = 0;
  bool ok = PutHeader(f, h);
  std::int64_t at = kSetLogNotesAt;
  std::uint64_t seq = 0;
  for (SetNote n : c.Notes) {
    // Numbered afresh from 1, so that the notes form an unbroken sequence after checkpoint 0 and
    // ReadSetLog returns them.
    n.Seq = ++seq;
    const std::vector<unsigned char> bytes = PackSetNote(n, h.Epoch);
    if (at + static_cast<std::int64_t>(bytes.size()) > size) break;
    ok = ok && platform::WriteAt(f, at, bytes.data(), bytes.size());
    at += static_cast<std::int64_t>(bytes.size());
  }
  ok = ok && platform::CommitFile(f) == 0;
  ok = platform::CloseFile(f) == 0 && ok;
  // Committing the file covers its contents; the directory is committed as well so that the new
  // name lasts.
  return ok && platform::CommitDirectoryOf(name) == 0;
}

void ReplayNotes(CardStore& store, KeyIndex* marks, const std::vector<SetNote>& notes) {
  SetLog& log = g_cards.Log;
  const bool was = log.Replaying;
  // While this is set, NotesKept answers false, so code that asks it does not log the replayed
  // changes again. The earlier value is put back at the end.
  log.Replaying = true;
  Card card;
  std::string key;
  std::int32_t ref = 0;
  for (const SetNote& n : notes) {
    switch (n.Kind) {
      case NoteKind::StoreCard:
        card.Clear();
        card.Title = n.Title;
        // The note counts its lines from 0, the card from 1.
        for (std::size_t i = 0; i < n.Lines.size() && i < static_cast<std::size_t>(CardLineCount); ++i)
          card.Lines[i + 1] = n.Lines[i];
        ReplaceCard(store, card, n.Title);
        break;
      case NoteKind::DeleteCard:
        DeleteCard(store, n.Title, false);
        break;
      case NoteKind::Mark:
        if (marks == nullptr) break;
        key = n.Title;
        IndexFind(*marks, ref, key);
        // The change may have reached the index before the stop, so a mark already present is not
        // inserted again.
        if (!StoreOk) {
          key = n.Title;
          IndexInsert(*marks, 0, key);
        }
        break;
      case NoteKind::Unmark:
        if (marks == nullptr) break;
        key = n.Title;
        IndexRemove(*marks, ref, key);
        break;
      case NoteKind::Claimed:
      case NoteKind::Records:
      case NoteKind::Written:
        break;
    }
  }
  // Steps such as removing a mark that is already gone can leave StoreOk false; for a replay that
  // is no failure.
  StoreOk = true;
  log.Replaying = was;
}

// Starts an empty log for the set. An earlier file of this name is deleted by MakeLogFile, so its
// notes must have been read and replayed before this call.
bool OpenSetLog(std::string_view base, bool notesFirst, const RecordFile& data) {
  CloseSetLog(false);
  SetLog& log = g_cards.Log;
  log = SetLog{};
  const std::string name = SetLogName(base);
  if (MakeLogFile(name, log.File, log.Size) != 0) {
    log = SetLog{};
    return false;
  }
  log.Base.assign(base);
  log.Header.Epoch = NewEpoch();
  // SetLogCheckpointed raises this to 1, which puts the first header into the first copy.
  log.Header.Generation = 0;
  SetLogCheckpointed(data, notesFirst, {}, data.Header.FirstFree, false);
  if (platform::CommitFile(log.File) != 0 || platform::CommitDirectoryOf(name) != 0) {
    // A log whose name or header may not be on disk is not kept; it is closed and removed.
    CloseSetLog(true);
    return false;
  }
  log.Unsynced = false;
  return true;
}

bool SetLogOpen() { return g_cards.Log.File.IsOpen(); }

// Stores the card and mark counts, but only where they match the state the log describes. With
// held-back changes they go into a new Written note, provided that the last note is one already.
// With notes first they go into the header, provided that no note follows the checkpoint: at
// checkpoint 12 a last number of 12 allows it, 13 does not.
void KeepCountsInSetLog() {
  SetLog& log = g_cards.Log;
  if (!log.File.IsOpen() || !g_cards.CountsKnown || !log.Buffer.empty()) return;
  if (!log.Header.NotesFirst) {
    if (log.WrittenOutSeq == log.LastSeq) NoteSetWrittenOut();
    return;
  }
  if (log.LastSeq != log.Header.Checkpoint) return;
  SetLogHeader& h = log.Header;
  if (h.CountsKept && h.CardCount == g_cards.CardCount && h.MarkedCount == g_cards.MarkedCount) return;
  h.CountsKept = true;
  h.CardCount = g_cards.CardCount;
  h.MarkedCount = g_cards.MarkedCount;
  ++h.Generation;
  if (!PutHeader(log.File, h) || platform::CommitFile(log.File) != 0) LogFailed(ErrWriteNoRecord);
}

// Notes still in the buffer are dropped, not written; a caller that needs them calls
// WriteSetLogNotes first.
void CloseSetLog(bool remove) {
  SetLog& log = g_cards.Log;
  if (!log.File.IsOpen()) return;
  platform::CloseFile(log.File);
  // Copied out because resetting the log clears it, and the name is needed to remove the file.
  const std::string base = log.Base;
  log = SetLog{};
  if (remove) RemoveSetLog(base);
}

bool NotesKept() { return g_cards.Log.File.IsOpen() && !g_cards.Log.Replaying; }

namespace {

// Appends the note to the buffer; a full log is checkpointed first, and
// when the note then is not needed (its change is in the checkpoint) it is
// dropped.
void Append(SetNote& note, bool neededAfterCheckpoint) {
  SetLog& log = g_cards.Log;
  note.Seq = log.LastSeq + 1;
  std::vector<unsigned char> bytes = PackSetNote(note, log.Header.Epoch);
  const auto fits = [&] {
    // Notes in the buffer count as well. With a log of 1000 bytes, 900 written and 60 buffered, a
    // note of 41 bytes no longer fits.
    return log.WriteAt + static_cast<std::int64_t>(log.Buffer.size() + bytes.size()) <= log.Size;
  };
  if (!fits()) {
    CheckpointCardFileSet();
    if (!neededAfterCheckpoint) return;
    // The checkpoint can use up a number for its Claimed note, so the note is numbered and packed
    // again.
    note.Seq = log.LastSeq + 1;
    bytes = PackSetNote(note, log.Header.Epoch);
    if (!fits()) LogFailed(ErrWriteNoRecord);
  }
  log.LastSeq = note.Seq;
  log.Buffer.insert(log.Buffer.end(), bytes.begin(), bytes.end());
}

}  // namespace

// Must be called before the change is made, so that the log knows of it first. With held-back
// changes it also remembers how long the record lists are, and EndNote must follow once the change
// is done.
void BeginNote(NoteKind kind, std::string_view title, const Card* card) {
  SetLog& log = g_cards.Log;
  SetNote& note = log.Pending;
  note = SetNote{};
  note.Kind = kind;
  note.Title.assign(title.substr(0, title.size() < MaxTitleLength ? title.size() : MaxTitleLength));
  if (card != nullptr) {
    // The lines as stored: without trailing blanks, up to the last one with
    // text (the store adds the blank lines it keeps).
    int last = 0;
    for (int i = 1; i <= CardLineCount; ++i) {
      const std::string& line = card->Lines[static_cast<std::size_t>(i)];
      if (line.find_first_not_of(' ') != std::string::npos) last = i;
    }
    for (int i = 1; i <= last; ++i) {
      std::string line = card->Lines[static_cast<std::size_t>(i)].substr(0, MaxLineLength);
      // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which
      // empties the line.
      line.erase(line.find_last_not_of(' ') + 1);
      note.Lines.push_back(std::move(line));
    }
  }
  // The change is still to come, so a checkpoint made here does not contain it and the note is
  // needed after it.
  Append(note, true);
  if (log.Header.NotesFirst) return;
  const RecordFile& data = g_cards.Store.Data;
  // Measured after Append, so that a checkpoint run inside it is already over.
  log.TakenBefore = data.Taken.size();
  log.HeldBefore = data.HeldFrees.size();
  log.NoteOpen = true;
}

// Logs the records the change used, as the part by which the lists have grown since BeginNote. If
// Taken had 5 entries then and has 7 now, the last 2 go into the note. With notes first no note is
// open and nothing happens.
void EndNote() {
  SetLog& log = g_cards.Log;
  if (!log.NoteOpen) return;
  log.NoteOpen = false;
  const RecordFile& data = g_cards.Store.Data;
  SetNote& note = log.Pending;
  note.Kind = NoteKind::Records;
  note.Lines.clear();
  note.Used.clear();
  note.Freed.clear();
  // A list can be shorter than remembered if it was emptied in between; the note's list then stays
  // empty.
  if (log.TakenBefore <= data.Taken.size())
    note.Used.assign(data.Taken.begin() + static_cast<std::ptrdiff_t>(log.TakenBefore), data.Taken.end());
  if (log.HeldBefore <= data.HeldFrees.size())
    note.Freed.assign(data.HeldFrees.begin() + static_cast<std::ptrdiff_t>(log.HeldBefore), data.HeldFrees.end());
  // By now the change is made, so a checkpoint forced by a full log includes it and this note can
  // be dropped.
  if (!note.Used.empty() || !note.Freed.empty()) Append(note, false);
}

// Marks the point up to which the set's files are written out, with the identity of the running
// system start and the counts if known. NoteSetChanging must be called before the files change
// again.
void NoteSetWrittenOut() {
  SetLog& log = g_cards.Log;
  if (!log.File.IsOpen() || log.Header.NotesFirst || log.Replaying) return;
  SetNote note;
  note.Kind = NoteKind::Written;
  note.Title = platform::BootId();
  if (g_cards.CountsKnown) {
    note.Cards = g_cards.CardCount;
    note.Marks = g_cards.MarkedCount;
  }
  const std::uint64_t before = log.LastSeq;
  Append(note, false);
  if (log.LastSeq == before) return;  // a checkpoint came first and noted it
  const auto size = static_cast<std::int64_t>(PackSetNote(note, log.Header.Epoch).size());
  WriteSetLogNotes(false);
  log.WrittenOutSeq = log.LastSeq;
  // The note was the last in the buffer, so it starts its own size before the new end: 70 bytes
  // ending at 1000 start at 930. NoteSetChanging needs this place when the log is full.
  log.WrittenOutAt = log.WriteAt - size;
  // Set after WriteSetLogNotes, which clears it whenever it writes something.
  log.EndsWrittenOut = true;
}

// Makes sure the log does not end in a Written note once the files are about to change. Nothing is
// to be done when it already ends in something else.
void NoteSetChanging() {
  SetLog& log = g_cards.Log;
  if (!log.File.IsOpen() || !log.EndsWrittenOut) return;
  if (!log.Buffer.empty()) {
    // The buffered notes land behind the Written note, which is enough; the write also clears
    // EndsWrittenOut.
    WriteSetLogNotes(false);
    return;
  }
  log.EndsWrittenOut = false;
  // No note of the change yet (a page of an earlier one goes out): an empty
  // note of records after the last one, or, without room for it, the last
  // one spoilt (the next note does not fit either and checkpoints first).
  SetNote marker;
  marker.Kind = NoteKind::Records;
  marker.Seq = log.LastSeq + 1;
  const std::vector<unsigned char> bytes = PackSetNote(marker, log.Header.Epoch);
  bool ok = true;
  if (log.WriteAt + static_cast<std::int64_t>(bytes.size()) <= log.Size) {
    ok = platform::WriteAt(log.File, log.WriteAt, bytes.data(), bytes.size());
    log.WriteAt += static_cast<std::int64_t>(bytes.size());
    log.LastSeq = marker.Seq;
  } else {
    // A length of 0 is below kNoteFixed, so UnpackSetNote refuses the note and reading ends just
    // before it.
    const unsigned char zero[4] = {};
    ok = platform::WriteAt(log.File, log.WrittenOutAt, zero, sizeof zero);
  }
  if (!ok) LogFailed(ErrWriteNoRecord);
  log.Unsynced = true;
}

// Without commit the notes are only handed to the system and Unsynced stays set, so a later call
// with commit still puts them on disk even if the buffer is empty by then.
void WriteSetLogNotes(bool commit) {
  SetLog& log = g_cards.Log;
  if (!log.File.IsOpen()) return;
  if (!log.Buffer.empty()) {
    if (!platform::WriteAt(log.File, log.WriteAt, log.Buffer.data(), log.Buffer.size())) LogFailed(ErrWriteNoRecord);
    log.WriteAt += static_cast<std::int64_t>(log.Buffer.size());
    log.Buffer.clear();
    log.Unsynced = true;
    log.EndsWrittenOut = false;
  }
  if (commit && log.Unsynced) {
    if (int rc = platform::CommitFile(log.File); rc != 0) LogFailed(static_cast<std::uint16_t>(rc));
    log.Unsynced = false;
  }
}

bool SetLogNotesPending() {
  const SetLog& log = g_cards.Log;
  return log.File.IsOpen() && (!log.Buffer.empty() || log.Unsynced);
}

// Starts a new round: the header names the last note number as the checkpoint, which makes the
// notes so far obsolete, including those only in the buffer. claimedRecords are records set aside
// from the free chain, and firstFreeAfter is the head of what remains of it.
void SetLogCheckpointed(const RecordFile& data, bool notesFirst, const std::vector<std::int32_t>& claimedRecords,
                        std::int32_t firstFreeAfter, bool commit) {
  SetLog& log = g_cards.Log;
  if (!log.File.IsOpen()) return;
  SetLogHeader& h = log.Header;
  h.Owner = 'K';
  h.RestorePhase = 0;
  h.NotesFirst = notesFirst;
  h.Checkpoint = log.LastSeq;
  h.RecordCount = data.RecordCount;
  h.FirstFree = firstFreeAfter;
  // The header counts the chain without the claimed records: 12 free with 4 claimed gives 8.
  h.FreeCount = data.Header.FreeCount - static_cast<std::int32_t>(claimedRecords.size());
  h.CountsKept = g_cards.CountsKnown;
  h.CardCount = g_cards.CountsKnown ? g_cards.CardCount : 0;
  h.MarkedCount = g_cards.CountsKnown ? g_cards.MarkedCount : 0;
  ++h.Generation;
  log.Buffer.clear();
  // With notes first the new notes follow the old ones: a note of this
  // checkpoint stays whole until its header reaches the disk with the next
  // commit of the log.  Begun again at the start, the header goes to the
  // disk first.
  const bool restart = !notesFirst || log.WriteAt > log.Size / 2;
  // Held-back changes restart the log each time; with notes first it restarts only once more than
  // half is used, for a size of 1000 when WriteAt is above 500.
  if (restart) log.WriteAt = kSetLogNotesAt;
  log.EndsWrittenOut = false;
  if (restart && notesFirst) commit = true;
  bool ok = PutHeader(log.File, h);
  // Held back, the notes before the checkpoint are wanted until its header
  // is on disk (a start after a cut rebuilds the checkpoint before and makes
  // them again): the first note of the new round may only take their place
  // after that.
  if (commit && ok && platform::CommitFile(log.File) != 0) ok = false;
  if (!notesFirst) {
    SetNote claimed;
    claimed.Kind = NoteKind::Claimed;
    // It takes the number after the checkpoint, so for checkpoint 20 it is note 21 and ReadSetLog
    // keeps it.
    claimed.Seq = ++log.LastSeq;
    claimed.Used = claimedRecords;
    const std::vector<unsigned char> bytes = PackSetNote(claimed, h.Epoch);
    ok = ok && platform::WriteAt(log.File, log.WriteAt, bytes.data(), bytes.size());
    log.WriteAt += static_cast<std::int64_t>(bytes.size());
  }
  if (!ok) LogFailed(ErrWriteNoRecord);
  // The header and the Claimed note bypass the buffer, so this flag is what makes the
  // WriteSetLogNotes call below commit them.
  log.Unsynced = true;
  if (commit) WriteSetLogNotes(true);
}
