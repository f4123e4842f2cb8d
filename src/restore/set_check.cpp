#include "restore/set_check.h"

#include <cstring>
#include <vector>

#include "cards/card_file_set.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "cards/set_log.h"
#include "platform/boot_id.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/mapped_file.h"
#include "storage/index_image.h"
#include "storage/little_endian.h"
#include "storage/record_file.h"

namespace restore {
namespace {

constexpr int kChunkIndexPageLength = 20 * (ChunkKeyLength + 9) + 5;
constexpr std::int64_t kDropEvery = 1 << 16;  // items between giving pages back

struct Bits {
  std::vector<std::uint64_t> words;
  explicit Bits(std::int64_t n) : words(static_cast<std::size_t>(n / 64 + 1), 0) {}
  bool Get(std::int64_t i) const { return (words[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1; }
  void Set(std::int64_t i) { words[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64); }
};

class SetCheck {
 public:
  SetCheck(std::string_view base, CheckDepth depth, const HeldBackChanges* held, const SetLogHeader* checkpoint)
      : base_(base), depth_(depth), held_(held), checkpoint_(checkpoint) {}

  SetCheckResult Run() {
    if (!Map(".DAT", dat_) || !Map(".ZKX", zkx_) || !Map(".CRP", crp_)) return result_;
    chunks_ = {zkx_.Data(), zkx_.Size(), ChunkKeyLength};
    titles_ = {crp_.Data(), crp_.Size(), TitleKeyLength};
    if (!DataHeader()) return result_;
    if (depth_ == CheckDepth::Headers) {
      for (const platform::MappedFile* f : {&dat_, &zkx_, &crp_}) f->AdviseFewPages();
      if (ChainHead() && IndexHeader(".ZKX", chunks_) && IndexHeader(".CRP", titles_) && FirstCard()) MarksHeader();
      return result_;
    }
    if (!FreeChain()) return result_;
    if (!Titles()) return result_;
    if (depth_ == CheckDepth::Full) {
      if (!Chunks() || !RecordsInFileOrder()) return result_;
    } else if (!FirstCard()) {
      return result_;
    }
    Marks();
    return result_;
  }

 private:
  std::string Name(std::string_view ext) const { return CardSetFileName(base_, ext); }

  bool Fail(std::string_view ext, std::string text) {
    result_.sound = false;
    result_.problem = Name(ext) + ": " + cp437::FromUtf8(text);
    return false;
  }

  bool Map(std::string_view ext, platform::MappedFile& file) {
    if (file.Open(Name(ext)) != 0) return Fail(ext, "Datei kann nicht gelesen werden");
    return true;
  }

  const unsigned char* Record(std::int64_t n) const { return dat_.Data() + n * ChunkRecordLength; }

  // Every so many items the pages the passes touched go back to the system,
  // so the check of a large set needs little memory (the file cache keeps
  // them).
  void Breathe() {
    if (++steps_ % kDropEvery != 0) return;
    dat_.DropResidentPages();
    zkx_.DropResidentPages();
    crp_.DropResidentPages();
  }

  bool DataHeader() {
    if (dat_.Size() < ChunkRecordLength) return Fail(".DAT", "Kopfsatz fehlt");
    header_ = UnpackHeader(dat_.Data());
    if (header_.RecordLength != ChunkRecordLength) return Fail(".DAT", "Satzlänge im Kopfsatz falsch");
    records_ = dat_.Size() / ChunkRecordLength;
    free_ = Bits(records_);
    used_ = Bits(records_);
    return true;
  }

  bool FreeChain() {
    std::int64_t n = header_.FirstFree;
    std::int64_t count = 0;
    while (n != -1) {
      if (n < 1 || n >= records_ || free_.Get(n)) return Fail(".DAT", "Kette der freien Sätze beschädigt");
      free_.Set(n);
      ++count;
      n = LoadI32(Record(n));
    }
    if (count != header_.FreeCount) return Fail(".DAT", "Zahl der freien Sätze stimmt nicht");
    result_.freeRecords = count;
    return held_ == nullptr || HeldBack();
  }

  // Changes held back since the log's checkpoint: the records they freed,
  // and the claimed ones they did not use, are free; the records handed out
  // are the only ones beyond the checkpoint's cards a key may name.
  bool HeldBack() {
    accounted_ = Bits(records_);
    for (std::int32_t r : held_->used)
      if (r >= 1 && r < records_) accounted_.Set(r);
    const auto freeToo = [this](std::int32_t r) {
      if (r >= 1 && r < records_ && !free_.Get(r)) {
        free_.Set(r);
        ++result_.freeRecords;
      }
    };
    for (std::int32_t r : held_->freed) freeToo(r);
    claimed_ = Bits(records_);
    for (std::int32_t r : held_->claimed) {
      if (r < 1 || r >= records_) continue;
      claimed_.Set(r);
      if (!accounted_.Get(r)) freeToo(r);
    }
    return true;
  }

  // A record a key names that is not one of the checkpoint's cards must be
  // one a note handed out.
  bool Accounted(std::int32_t ref) const {
    if (held_ == nullptr) return true;
    const bool sinceCheckpoint = ref >= held_->recordCount || claimed_.Get(ref);
    return !sinceCheckpoint || accounted_.Get(ref);
  }

  bool Titles() {
    if (zkx_.Size() < kChunkIndexPageLength || UnpackHeader(zkx_.Data()).RecordLength != kChunkIndexPageLength)
      return Fail(".ZKX", "Seitenlänge des Index falsch");
    IndexImageCheck c = CheckIndexImage(titles_, [this](std::string_view, std::int32_t, std::string&) {
      Breathe();
      return true;
    });
    if (!c.Ok) return Fail(".CRP", c.Problem);
    result_.cards = c.Keys;
    return true;
  }

  // Every chunk key: its record, and its place in its card's chain.  The
  // walk goes in key order; what it needs of the data file (the key each
  // record stores) is compared afterwards in one pass in file order.
  bool Chunks() {
    std::string previous;
    std::string wanted;
    std::int64_t firstChunks = 0;
    keyHash_.assign(static_cast<std::size_t>(records_), 0);
    IndexImageCursor titles(titles_);
    std::string_view nextTitle;
    std::int32_t unused = 0;
    bool haveTitle = titles.Next(nextTitle, unused);
    IndexImageCheck c = CheckIndexImage(chunks_, [&](std::string_view key, std::int32_t ref, std::string& problem) {
      Breathe();
      if (ref < 1 || ref >= records_) {
        problem = "Verweis auf Satz " + std::to_string(ref) + " außerhalb der Datendatei";
        return false;
      }
      if (free_.Get(ref)) {
        problem = "Verweis auf den freien Satz " + std::to_string(ref);
        return false;
      }
      if (used_.Get(ref)) {
        problem = "Satz " + std::to_string(ref) + " doppelt verwendet";
        return false;
      }
      if (!Accounted(ref)) {
        problem = "Satz " + std::to_string(ref) + " gehört zu einer Änderung, deren Notiz fehlt";
        return false;
      }
      used_.Set(ref);
      keyHash_[static_cast<std::size_t>(ref)] = Hash(key);
      std::string_view title;
      int n = 0;
      bool chained = SplitChunkKey(key, title, n);
      if (chained && n == 1) {
        // Titles come in the same order as their first chunks, but for
        // titles with bytes below the blank; those are looked up.
        if (haveTitle && nextTitle == title) {
          haveTitle = titles.Next(nextTitle, unused);
        } else {
          chained = ImageContains(titles_, title);
        }
        firstChunks += chained ? 1 : 0;
      } else if (chained) {
        wanted.assign(title);
        AppendChunkNumber(wanted, n - 1);
        chained = wanted == previous || ImageContains(chunks_, wanted);
      }
      if (!chained) {
        problem = "Kartenteil ohne Karte: " + cp437::ToUtf8(key);
        return false;
      }
      previous.assign(key);
      return true;
    });
    if (!c.Ok) return Fail(".ZKX", c.Problem);
    result_.chunks = c.Keys;
    if (firstChunks != result_.cards) return Fail(".CRP", "Karte ohne Inhalt (Teil 1 fehlt)");
    return true;
  }

  static std::uint64_t Hash(std::string_view key) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char ch : key) h = (h ^ ch) * 1099511628211ull;
    return h | 1;  // never 0, the mark of a record no key names
  }

  // In file order: a named record stores its key; a well-formed chunk record
  // that no key names is a card part the indexes lost (for example index
  // pages that never reached the disk).
  bool RecordsInFileOrder() {
    for (std::int64_t n = 1; n < records_; ++n) {
      Breathe();
      const unsigned char* record = Record(n);
      if (used_.Get(n)) {
        if (Hash(ChunkKeyOf(record)) != keyHash_[static_cast<std::size_t>(n)])
          return Fail(".ZKX", "Satz " + std::to_string(n) + " enthält einen anderen Schlüssel");
        continue;
      }
      if (free_.Get(n) || !IsWellFormedChunk(record)) continue;
      return Fail(".DAT", "Satz " + std::to_string(n) + " ist ein Kartenteil, den kein Index kennt");
    }
    return true;
  }

  // The first card has its first chunk, stored under its key; an empty
  // title index goes with a data file without cards (which only a walk of
  // the free chain can tell).
  bool FirstCard() {
    const RecordHeader h = UnpackHeader(zkx_.Data());
    if (h.RootPage < 0 || h.RootPage >= static_cast<std::int32_t>(zkx_.Size() / kChunkIndexPageLength))
      return Fail(".ZKX", "Wurzelseite außerhalb der Datei");
    IndexImageCursor titles(titles_);
    std::string_view title;
    std::int32_t unused = 0;
    if (!titles.Next(title, unused)) {
      if (depth_ == CheckDepth::Headers) return Fail(".CRP", "Index ist leer");
      for (std::int64_t n = 1; n < records_; ++n)
        if (!free_.Get(n) && IsWellFormedChunk(Record(n)))
          return Fail(".CRP", "Index ist leer, die Datendatei enthält aber Karten");
      return true;
    }
    std::string key(title);
    AppendChunkNumber(key, 1);
    std::int32_t ref = 0;
    if (!ImageContains(chunks_, key, &ref)) return Fail(".CRP", "Karte ohne Inhalt (Teil 1 fehlt)");
    if (ref < 1 || ref >= records_ || free_.Get(ref)) return Fail(".ZKX", "Verweis auf einen freien oder fehlenden Satz");
    if (ChunkKeyOf(Record(ref)) != key)
      return Fail(".ZKX", "Satz " + std::to_string(ref) + " enthält einen anderen Schlüssel");
    return true;
  }

  // The .DAT header's free chain starts inside the file and agrees with its
  // count; with a checkpoint, the header is the checkpoint's.
  bool ChainHead() {
    const std::int64_t first = header_.FirstFree;
    if (header_.FreeCount < 0 || header_.FreeCount >= records_ || (first == -1) != (header_.FreeCount == 0) ||
        (first != -1 && (first < 1 || first >= records_)))
      return Fail(".DAT", "Kette der freien Sätze beschädigt");
    if (checkpoint_ != nullptr && (checkpoint_->RecordCount != records_ || checkpoint_->FirstFree != header_.FirstFree ||
                                   checkpoint_->FreeCount != header_.FreeCount))
      return Fail(".DAT", "Kopfsatz stimmt nicht mit dem Protokoll überein");
    result_.freeRecords = header_.FreeCount;
    return true;
  }

  // An index file's header: its page length, and its root and free chain
  // inside the file.
  static bool IndexHeaderSound(const IndexImage& image) {
    if (image.Size < image.PageLength()) return false;
    const RecordHeader h = image.Header();
    const std::int32_t pages = image.PageCount();
    const auto inside = [pages](std::int32_t n) { return n >= 0 && n < pages; };
    return h.RecordLength == image.PageLength() && inside(h.RootPage) && (h.FirstFree == -1 || inside(h.FirstFree)) &&
           h.FreeCount >= 0 && h.FreeCount < pages;
  }

  bool IndexHeader(std::string_view ext, const IndexImage& image) {
    return IndexHeaderSound(image) || Fail(ext, "Kopfsatz des Index beschädigt");
  }

  void MarksHeader() {
    const std::string tag = Name(".TAG");
    if (!platform::FileExists(tag)) return;
    platform::MappedFile file;
    if (file.Open(tag) != 0 || !IndexHeaderSound({file.Data(), file.Size(), TitleKeyLength})) {
      result_.marksSound = false;
      result_.marksProblem = tag + cp437::FromUtf8(": Kopfsatz des Index beschädigt");
    }
  }

  void Marks() {
    const std::string tag = Name(".TAG");
    if (!platform::FileExists(tag)) return;
    platform::MappedFile file;
    if (file.Open(tag) != 0) {
      result_.marksSound = false;
      result_.marksProblem = tag + cp437::FromUtf8(": Datei kann nicht gelesen werden");
      return;
    }
    IndexImageCheck c = CheckIndexImage({file.Data(), file.Size(), TitleKeyLength});
    result_.marks = c.Keys;
    result_.marksChecked = c.Ok;
    if (!c.Ok) {
      result_.marksSound = false;
      result_.marksProblem = tag + ": " + cp437::FromUtf8(c.Problem);
    }
  }

  std::string base_;
  CheckDepth depth_;
  const HeldBackChanges* held_;
  const SetLogHeader* checkpoint_;
  Bits accounted_{0}, claimed_{0};
  SetCheckResult result_;
  platform::MappedFile dat_, zkx_, crp_;
  IndexImage chunks_, titles_;
  RecordHeader header_;
  std::int64_t records_ = 0;
  Bits free_{0}, used_{0};
  std::vector<std::uint64_t> keyHash_;
  std::int64_t steps_ = 0;  // per record: the key that names it
};

bool WholeLines(const unsigned char* text, int length) {
  int at = 0;
  while (at < length) {
    const int line = text[at];
    if (line < 1 || line > MaxLineLength) return false;
    at += line + 1;
  }
  return at == length;
}

}  // namespace

bool IsWellFormedChunk(const unsigned char* record) {
  std::string_view title;
  int n = 0;
  const int keyLength = record[0];
  if (keyLength > ChunkKeyLength || !SplitChunkKey({reinterpret_cast<const char*>(record + 1),
                                                    static_cast<std::size_t>(keyLength)}, title, n))
    return false;
  const int textLength = record[72];
  return textLength >= 2 && textLength <= ChunkTextLimit && WholeLines(record + 73, textLength);
}

SetCheckResult CheckCardSet(std::string_view base, CheckDepth depth, const HeldBackChanges* held,
                            const SetLogHeader* checkpoint) {
  return SetCheck(base, depth, held, checkpoint).Run();
}

SetCheckResult CheckCardSetAsLogged(std::string_view base, const SetLogContents& log) {
  std::optional<KeptCounts> kept;
  const SetLogHeader* checkpoint = nullptr;
  bool committed = true;
  if (!log.Present) {
    kept = CountsKeptFor(base);
  } else if (log.AtCheckpoint() && log.Header.CountsKept) {
    kept = KeptCounts{log.Header.CardCount, log.Header.MarkedCount, 0};
    checkpoint = &log.Header;
  } else if (log.AsWrittenOut(platform::BootId()) && log.Notes.back().Cards >= 0) {
    kept = KeptCounts{log.Notes.back().Cards, log.Notes.back().Marks, 0};
    committed = false;
  }
  if (kept) {
    SetCheckResult r = CheckCardSet(base, CheckDepth::Headers, nullptr, checkpoint);
    if (r.sound && r.marksSound) {
      r.cards = kept->Cards;
      r.marks = kept->Marks;
      r.keptCounts = kept;
      r.asCommitted = committed;
      r.marksChecked = committed;
      return r;
    }
  }
  if (!log.Present) {
    SetCheckResult r = CheckCardSet(base, CheckDepth::Quick);
    if (r.sound && r.marksSound)
      r.keptCounts = KeptCounts{static_cast<std::int32_t>(r.cards), static_cast<std::int32_t>(r.marks), 0};
    return r;
  }
  if (!log.ChangesHeldBack()) return CheckCardSet(base, CheckDepth::Full);
  const HeldBackChanges held{log.Header.RecordCount, log.ClaimedRecords(), log.UsedRecords(), log.FreedRecords()};
  return CheckCardSet(base, CheckDepth::Full, &held);
}

}  // namespace restore
