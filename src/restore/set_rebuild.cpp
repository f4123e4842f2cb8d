#include "restore/set_rebuild.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cards/card_file_info.h"
#include "cards/card_file_set.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "cards/set_marker.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/mapped_file.h"
#include "platform/runtime_error.h"
#include "restore/set_check.h"
#include "storage/index_builder.h"
#include "storage/index_image.h"
#include "storage/key_index.h"
#include "storage/little_endian.h"
#include "storage/record_file.h"

namespace restore {
namespace {

constexpr int kReadError = 100;
constexpr int kWriteError = 101;
constexpr std::int64_t kDropEvery = 1 << 16;
constexpr int kBlockRecords = 256;

class Rebuild {
 public:
  Rebuild(std::string_view base, platform::FileLock& lock, const RestoreProgress& progress)
      : base_(base), lock_(lock), progress_(progress) {}

  RestoreResult Run() {
    if (!platform::FileExists(Name(".DAT"))) return Outcome(RestoreOutcome::Missing);
    if (!lock_.Held() && lock_.Acquire(Name(".DAT")) == platform::LockResult::HeldByOther)
      return Outcome(RestoreOutcome::Locked);
    if (platform::FreeDiskBytes() < platform::FileSizeOf(Name(".DAT"))) return Outcome(RestoreOutcome::NoSpace);

    Begin(RestoreStep::Prepare);
    KeepOldData();
    End(RestoreStep::Prepare);

    Begin(RestoreStep::CreateData);
    for (std::string_view ext : {".DA$", ".ZK$", ".CR$", ".TG$"})
      if (!platform::DeleteIfExists(Name(ext))) platform::RunTimeError(5);
    CreateRecordFile(data_, Name(".DA$"), ChunkRecordLength);
    if (!StoreOk) platform::RunTimeError(StoreError != 0 ? StoreError : 5);
    End(RestoreStep::CreateData);

    Begin(RestoreStep::CopyRecords);
    CopyRecords();
    End(RestoreStep::CopyRecords);

    Begin(RestoreStep::DeleteOld);
    ReadOldMarks();
    End(RestoreStep::DeleteOld);

    Begin(RestoreStep::CreateIndexes);
    CreateKeyIndex(chunks_, Name(".ZK$"), ChunkKeyLength, false);
    CreateKeyIndex(titles_, Name(".CR$"), TitleKeyLength, false);
    End(RestoreStep::CreateIndexes);

    Begin(RestoreStep::BuildIndexes);
    BuildIndexes();
    End(RestoreStep::BuildIndexes);

    Begin(RestoreStep::Close);
    WriteMarks();
    source_.Close();
    PutInPlace();
    MendInfo();
    StorePendingCard();
    SetCheckResult check = CheckCardSet(base_, CheckDepth::Full);
    if (check.sound) {
      RemoveSetMarker(base_);
    } else {
      result_.outcome = RestoreOutcome::Unsound;
      result_.problem = check.problem;
    }
    End(RestoreStep::Close);
    return result_;
  }

 private:
  std::string Name(std::string_view ext) const { return CardSetFileName(base_, ext); }
  RestoreResult Outcome(RestoreOutcome o) {
    result_.outcome = o;
    return result_;
  }
  void Begin(RestoreStep s) {
    if (progress_.begin) progress_.begin(s);
  }
  void End(RestoreStep s) {
    if (progress_.end) progress_.end(s);
  }
  void Count(RestoreStep s, std::int64_t remaining, bool last) {
    if (progress_.count) progress_.count(s, remaining, last);
  }

  // B.BAK becomes a second name of the old data file, unless an unfinished
  // earlier run made it: then it holds the data before that run, and stays.
  void KeepOldData() {
    SetMarker old;
    const bool hadMarker = ReadSetMarker(base_, old);
    if (hadMarker) marker_ = old;  // the card kartei was storing stays noted
    marker_.Owner = 'R';
    const bool earlier = hadMarker && old.Owner == 'R' && old.RestorePhase == 2 && platform::FileExists(Name(".BAK"));
    if (earlier) {
      result_.earlierBackupKept = true;
      return;
    }
    marker_.RestorePhase = 1;
    if (!WriteSetMarker(base_, marker_)) platform::RunTimeError(kWriteError);
    if (!platform::DeleteIfExists(Name(".BAK"))) platform::RunTimeError(5);
    if (platform::LinkFile(Name(".DAT"), Name(".BAK")) != 0) CopyToBackup();
    marker_.RestorePhase = 2;
    if (!WriteSetMarker(base_, marker_)) platform::RunTimeError(kWriteError);
  }

  // Where the file system has no links: a copy, committed, under the name.
  void CopyToBackup() {
    platform::MappedFile from;
    if (int rc = from.Open(Name(".DAT")); rc != 0) platform::RunTimeError(rc);
    platform::FileHandle to;
    if (int rc = platform::CreateFile(Name(".BA$"), to); rc != 0) platform::RunTimeError(rc);
    bool ok = platform::WriteAt(to, 0, from.Data(), static_cast<std::size_t>(from.Size())) &&
              platform::CommitFile(to) == 0;
    ok = platform::CloseFile(to) == 0 && ok;
    if (!ok) platform::RunTimeError(kWriteError);
    if (int rc = platform::ReplaceFile(Name(".BA$"), Name(".BAK")); rc != 0) platform::RunTimeError(rc);
  }

  const unsigned char* Source(std::int64_t n) const { return source_.Data() + n * ChunkRecordLength; }
  // The key of candidate c (the records that pass the record test, in file
  // order).
  std::string_view KeyAt(std::int32_t c) const {
    const auto i = static_cast<std::size_t>(c);
    return std::string_view(arena_).substr(offsets_[i], offsets_[i + 1] - offsets_[i]);
  }

  // The records that pass the test, sorted by key; of equal keys the first
  // in file order; then those that belong to a card, in file order, copied.
  void CopyRecords() {
    if (int rc = source_.Open(Name(".DAT")); rc != 0) platform::RunTimeError(rc == 2 ? 2 : kReadError);
    const std::int64_t last = source_.Size() / ChunkRecordLength - 1;
    // The keys in one block of memory: sorting them there does not fault the
    // whole data file in, and its pages can be given back as the pass goes.
    offsets_.push_back(0);
    for (std::int64_t i = 1; i <= last; ++i) {
      if (i % kDropEvery == 0) source_.DropResidentPages();
      if (!LooksLikeChunkRecord(Source(i))) continue;
      records_.push_back(static_cast<std::int32_t>(i));
      arena_ += ChunkKeyOf(Source(i));
      offsets_.push_back(static_cast<std::uint32_t>(arena_.size()));
    }
    sorted_.resize(records_.size());
    for (std::size_t c = 0; c < sorted_.size(); ++c) sorted_[c] = static_cast<std::int32_t>(c);
    std::sort(sorted_.begin(), sorted_.end(), [this](std::int32_t a, std::int32_t b) {
      const int c = KeyAt(a).compare(KeyAt(b));
      return c != 0 ? c < 0 : a < b;
    });
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end(),
                              [this](std::int32_t a, std::int32_t b) { return KeyAt(a) == KeyAt(b); }),
                  sorted_.end());
    MarkCardChunks();

    std::vector<bool> keep(static_cast<std::size_t>(last + 1), false);
    for (std::size_t k = 0; k < sorted_.size(); ++k)
      if (belongs_[k]) keep[static_cast<std::size_t>(records_[static_cast<std::size_t>(sorted_[k])])] = true;
    newNumber_.assign(static_cast<std::size_t>(last + 1), 0);
    // Written a block at a time behind the header: the records keep their
    // order and get the numbers 1, 2, ...
    std::vector<unsigned char> block;
    block.reserve(static_cast<std::size_t>(kBlockRecords) * ChunkRecordLength);
    const auto writeBlock = [this, &block] {
      if (block.empty()) return;
      const std::int64_t at = static_cast<std::int64_t>(data_.RecordCount) * ChunkRecordLength;
      if (!platform::WriteAt(data_.File, at, block.data(), block.size())) StoreFatalWith(ErrWriteNoRecord);
      data_.RecordCount += static_cast<std::int32_t>(block.size() / ChunkRecordLength);
      block.clear();
    };
    std::int32_t next = 1;
    for (std::int64_t i = 0; i <= last; ++i) {
      if (i % kDropEvery == 0) source_.DropResidentPages();
      if (keep[static_cast<std::size_t>(i)]) {
        block.insert(block.end(), Source(i), Source(i) + ChunkRecordLength);
        newNumber_[static_cast<std::size_t>(i)] = next++;
        ++result_.recordsKept;
        if (block.size() == block.capacity()) writeBlock();
      } else if (i > 0 && LooksLikeChunkRecord(Source(i))) {
        ++result_.recordsDropped;
      }
      Count(RestoreStep::CopyRecords, last - i, i == last);
    }
    writeBlock();
    FlushRecordFile(data_);
    CloseRecordFile(data_);
  }

  // A chunk belongs to a card when it is chunk 1 or the same title's chunk
  // before it belongs; keys sort in chunk order within a title, so one pass
  // in key order decides.
  void MarkCardChunks() {
    belongs_.assign(sorted_.size(), false);
    std::string wanted;
    for (std::size_t k = 0; k < sorted_.size(); ++k) {
      std::string_view title;
      int n = 0;
      if (!SplitChunkKey(KeyAt(sorted_[k]), title, n)) continue;
      if (n == 1) {
        belongs_[k] = true;
        continue;
      }
      wanted.assign(title);
      AppendChunkNumber(wanted, n - 1);
      if (k > 0 && KeyAt(sorted_[k - 1]) == wanted) {  // mostly the key just before
        belongs_[k] = belongs_[k - 1];
        continue;
      }
      auto it = std::lower_bound(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(k), wanted,
                                 [this](std::int32_t a, const std::string& key) { return KeyAt(a) < key; });
      if (it != sorted_.begin() + static_cast<std::ptrdiff_t>(k) && KeyAt(*it) == wanted)
        belongs_[k] = belongs_[static_cast<std::size_t>(it - sorted_.begin())];
    }
  }

  // Both indexes built whole from the keys in order, their pages full.
  void BuildIndexes() {
    std::vector<std::int32_t> chunks, titles;  // records of the source, in key order
    for (std::size_t k = 0; k < sorted_.size(); ++k) {
      if (!belongs_[k]) continue;
      chunks.push_back(sorted_[k]);
      std::string_view title;
      int n = 0;
      if (SplitChunkKey(KeyAt(sorted_[k]), title, n) && n == 1) titles.push_back(sorted_[k]);
    }
    // Titles mostly sort as their first chunks do; not where a title goes on
    // with a byte below the blank.
    const auto titleOf = [this](std::int32_t c) {
      std::string_view key = KeyAt(c);
      return key.substr(0, key.size() - 3);
    };
    const auto byTitle = [&titleOf](std::int32_t a, std::int32_t b) { return titleOf(a) < titleOf(b); };
    if (!std::is_sorted(titles.begin(), titles.end(), byTitle)) std::sort(titles.begin(), titles.end(), byTitle);
    result_.cards = static_cast<std::int64_t>(titles.size());

    const std::int64_t total = static_cast<std::int64_t>(chunks.size() + titles.size());
    std::int64_t done = 0;
    const auto from = [&](const std::vector<std::int32_t>& records, bool title) {
      return [&, title](std::int64_t i, std::string_view& key, std::int32_t& ref) {
        const std::int32_t c = records[static_cast<std::size_t>(i)];
        key = title ? titleOf(c) : KeyAt(c);
        ref = newNumber_[static_cast<std::size_t>(records_[static_cast<std::size_t>(c)])];
        ++done;
        Count(RestoreStep::BuildIndexes, total - done, done == total);
      };
    };
    BuildKeyIndex(chunks_, static_cast<std::int64_t>(chunks.size()), from(chunks, false));
    BuildKeyIndex(titles_, static_cast<std::int64_t>(titles.size()), from(titles, true));
    if (total == 0) Count(RestoreStep::BuildIndexes, 0, true);
    FlushKeyIndex(chunks_);
    FlushKeyIndex(titles_);
    CloseKeyIndex(chunks_);
    CloseKeyIndex(titles_);
  }

  bool CardKept(std::string_view title) const {
    std::string key(title);
    AppendChunkNumber(key, 1);
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                               [this](std::int32_t a, const std::string& k) { return KeyAt(a) < k; });
    return it != sorted_.end() && KeyAt(*it) == key && belongs_[static_cast<std::size_t>(it - sorted_.begin())];
  }

  // The titles of the old mark index: walked when it is sound, else read
  // from every page that still looks like one.
  void ReadOldMarks() {
    platform::MappedFile tag;
    if (!platform::FileExists(Name(".TAG")) || tag.Open(Name(".TAG")) != 0) return;
    IndexImage image{tag.Data(), tag.Size(), TitleKeyLength};
    IndexImageCheck c = CheckIndexImage(image, [this](std::string_view key, std::int32_t, std::string&) {
      oldMarks_.emplace_back(key);
      return true;
    });
    if (c.Ok || image.Size < image.PageLength()) return;
    oldMarks_.clear();
    for (std::int32_t n = 1; n < image.PageCount(); ++n) {
      const unsigned char* page = image.Page(n);
      const int count = page[0];
      if (count < 1 || count > PageItems) continue;
      for (int k = 1; k <= count; ++k) {
        const unsigned char* item = page + 5 + (k - 1) * (TitleKeyLength + 9);
        if (item[8] >= 1 && item[8] <= TitleKeyLength) oldMarks_.emplace_back(reinterpret_cast<const char*>(item + 9), item[8]);
      }
    }
  }

  void WriteMarks() {
    std::vector<std::string> kept;
    for (const std::string& t : oldMarks_)
      if (CardKept(t)) kept.push_back(t);
    if (kept.empty()) return;
    KeyIndex marks;
    CreateKeyIndex(marks, Name(".TG$"), TitleKeyLength, false);
    for (std::string& t : kept) {
      IndexInsert(marks, 0, t);
      if (StoreOk) ++result_.marksKept;
    }
    FlushKeyIndex(marks);
    CloseKeyIndex(marks);
    haveMarks_ = true;
  }

  // The new files take the old names; the new data file is locked before it
  // gets its name, so the set is never free while it is half in place.
  void PutInPlace() {
    platform::FileLock newLock;
    if (newLock.Acquire(Name(".DA$")) != platform::LockResult::Locked) platform::RunTimeError(5);
    const auto replace = [this](std::string_view from, std::string_view to) {
      if (int rc = platform::ReplaceFile(Name(from), Name(to)); rc != 0) platform::RunTimeError(rc);
    };
    replace(".DA$", ".DAT");
    lock_.Swap(newLock);
    replace(".ZK$", ".ZKX");
    replace(".CR$", ".CRP");
    if (haveMarks_)
      replace(".TG$", ".TAG");
    else if (!platform::DeleteIfExists(Name(".TAG")))
      platform::RunTimeError(5);
    platform::CommitDirectoryOf(Name(".DAT"));
  }

  // An .INF of the wrong size would stop every start: what can be read of it
  // is kept, the rest is the default.
  void MendInfo() {
    const std::string inf = Name(".INF");
    if (!platform::FileExists(inf) || platform::FileSizeOf(inf) == CardFileInfoSize) return;
    CardFileInfo info;
    if (platform::FileSizeOf(inf) > CardFileInfoSize) {
      std::string bytes(CardFileInfoSize, '\0');
      platform::FileHandle f;
      if (platform::OpenFileForReading(inf, f) == 0) {
        if (platform::ReadAt(f, 0, bytes.data(), bytes.size()))
          info = UnpackCardFileInfo(reinterpret_cast<const unsigned char*>(bytes.data()));
        platform::CloseFile(f);
      }
    }
    WriteCardFileInfo(inf, info);
  }

  // The card kartei was storing when it ended: stored as it was meant to be.
  void StorePendingCard() {
    if (!marker_.CardInFlight || marker_.Pending.Title.empty()) return;
    CardStore store;
    OpenCardStore(store, Name(".DAT"), Name(".ZKX"));
    if (!StoreOk) return;
    KeyIndex marks;
    OpenKeyIndex(marks, Name(".TAG"), TitleKeyLength, false);
    if (!StoreOk && marker_.Marked) CreateKeyIndex(marks, Name(".TAG"), TitleKeyLength, false);
    const bool haveMarks = StoreOk;
    StoreNotedCard(store, haveMarks ? &marks : nullptr, marker_);
    CloseCardStore(store);
    if (haveMarks) CloseKeyIndex(marks);
    marker_.CardInFlight = false;
    result_.pendingCardStored = true;
  }

  std::string base_;
  platform::FileLock& lock_;
  const RestoreProgress& progress_;
  RestoreResult result_;
  SetMarker marker_;
  platform::MappedFile source_;
  RecordFile data_;
  KeyIndex chunks_, titles_;
  std::vector<std::int32_t> records_;    // candidate -> its record in the source
  std::vector<std::uint32_t> offsets_;   // candidate -> where its key starts in arena_
  std::string arena_;
  std::vector<std::int32_t> sorted_;     // candidates in key order, one per key
  std::vector<bool> belongs_;
  std::vector<std::int32_t> newNumber_;
  std::vector<std::string> oldMarks_;
  bool haveMarks_ = false;
};

}  // namespace

bool LooksLikeChunkRecord(const unsigned char* record) {
  const unsigned length = record[0];
  if (length == 0) return false;
  const unsigned first = record[1];
  if (first == 31) return length > 1;
  return first > 31 && first < 255;
}

RestoreResult RestoreCardSet(std::string_view base, platform::FileLock& lock, const RestoreProgress& progress) {
  return Rebuild(base, lock, progress).Run();
}

}  // namespace restore
