#include "restore/set_rebuild.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "cards/card_file_info.h"
#include "cards/card_file_set.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "cards/check/set_journal.h"
#include "cards/set_log.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/mapped_file.h"
#include "platform/runtime_error.h"
#include "restore/set_check.h"
#include "storage/index_builder.h"
#include "storage/index_image.h"
#include "storage/key_index.h"
#include "storage/key_sorter.h"
#include "storage/little_endian.h"
#include "storage/record_file.h"

namespace restore {
namespace {

constexpr int kReadError = 100;
constexpr int kWriteError = 101;
constexpr std::int64_t kDropEvery = 1 << 14;
constexpr int kBlockRecords = 256;
constexpr std::int64_t kCountEvery = 256;
constexpr std::int32_t kWriteBackEvery = kBlockRecords * 128;  // records, about 10 MB
// Memory for sorting: the chunk keys, the titles kept and the old marks.
constexpr std::size_t kChunkKeysBudget = std::size_t{20} << 20;
constexpr std::size_t kTitleKeysBudget = std::size_t{8} << 20;
constexpr std::size_t kMarksBudget = std::size_t{4} << 20;

class Rebuild {
 public:
  Rebuild(std::string_view base, platform::FileLock& lock, const RestoreProgress& progress)
      : base_(base), lock_(lock), progress_(progress) {}

  RestoreResult Run() {
    // Moves a stopped program left half made are completed first.
    CompletedJournal earlier;
    CompleteJournal(base_, earlier);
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
    CommitNewFiles();
    sorting_.reset();  // its memory is the check's
    source_.Close();
    PutInPlace();
    MendInfo();
    ReplayLoggedChanges();
    SetCheckResult check = CheckCardSet(base_, CheckDepth::Full);
    if (check.sound) {
      RemoveSetLog(base_);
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
  // Every 256th of the counted records, and the last.
  void Count(RestoreStep s, std::int64_t remaining, bool last) {
    if (progress_.count && (last || remaining % kCountEvery == 0)) progress_.count(s, remaining, last);
  }

  // B.BAK becomes a second name of the old data file, unless an unfinished
  // earlier run made it: then it holds the data before that run, and stays.
  // The set's log (the changes kartei noted, kept for the end) records the
  // run as the restore's.
  void KeepOldData() {
    log_ = ReadSetLog(base_);
    const SetLogHeader& h = log_.Header;
    const bool earlier = log_.HeaderSound && h.Owner == 'R' && h.RestorePhase == 2 && platform::FileExists(Name(".BAK"));
    if (earlier) {
      result_.earlierBackupKept = true;
      return;
    }
    if (!WriteSetLogOwner(base_, 'R', 1)) platform::RunTimeError(kWriteError);
    if (!platform::DeleteIfExists(Name(".BAK"))) platform::RunTimeError(5);
    if (platform::LinkFile(Name(".DAT"), Name(".BAK")) != 0) CopyToBackup();
    if (platform::CommitDirectoryOf(Name(".BAK")) != 0) platform::RunTimeError(kWriteError);
    if (!WriteSetLogOwner(base_, 'R', 2)) platform::RunTimeError(kWriteError);
  }

  // With changes held back since the log's checkpoint, the records that
  // count are those that held the checkpoint's cards: below its record
  // count, not free then (its free chain, which those changes left alone,
  // and the records claimed from it).  The changes themselves come from the
  // notes afterwards.
  void MarkCheckpointRecords(std::int64_t last) {
    if (!log_.ChangesHeldBack()) return;
    const SetLogHeader& h = log_.Header;
    const std::int64_t below = h.RecordCount < 1 ? 1 : std::min<std::int64_t>(h.RecordCount, last + 1);
    checkpointOnly_.assign(static_cast<std::size_t>(last + 1), 0);
    for (std::int64_t i = 1; i < below; ++i) checkpointOnly_[static_cast<std::size_t>(i)] = 1;
    std::int64_t n = h.FirstFree;
    for (std::int64_t steps = 0; n >= 1 && n <= last && steps <= h.FreeCount; ++steps) {
      if (checkpointOnly_[static_cast<std::size_t>(n)] == 0) break;  // a loop, or past the cards
      checkpointOnly_[static_cast<std::size_t>(n)] = 0;
      n = LoadI32(Source(n));
    }
    for (std::int32_t r : log_.ClaimedRecords())
      if (r >= 1 && r <= last) checkpointOnly_[static_cast<std::size_t>(r)] = 0;
  }
  bool Candidate(std::int64_t i) const {
    return checkpointOnly_.empty() || (static_cast<std::size_t>(i) < checkpointOnly_.size() && checkpointOnly_[static_cast<std::size_t>(i)] != 0);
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
  void Keep(std::int32_t record) {
    const auto r = static_cast<std::size_t>(record);
    keep_[r / 64] |= std::uint64_t{1} << (r % 64);
    ++keptChunks_;
  }
  bool Kept(std::int32_t record) const {
    const auto r = static_cast<std::size_t>(record);
    return (keep_[r / 64] >> (r % 64) & 1) != 0;
  }
  // The number a kept record gets in the new data file: 1, 2, ... in file
  // order.
  std::int32_t NewNumber(std::int32_t record) const {
    const auto r = static_cast<std::size_t>(record);
    const std::uint64_t below = keep_[r / 64] & ((std::uint64_t{1} << (r % 64)) - 1);
    return keptBefore_[r / 64] + static_cast<std::int32_t>(__builtin_popcountll(below)) + 1;
  }

  // The keys of the records that pass the test go through the sorter; of
  // equal keys the first in file order wins, and those that belong to a card
  // are copied in file order.
  void CopyRecords() {
    if (int rc = source_.Open(Name(".DAT")); rc != 0) platform::RunTimeError(rc == 2 ? 2 : kReadError);
    const std::int64_t last = source_.Size() / ChunkRecordLength - 1;
    MarkCheckpointRecords(last);
    std::int64_t candidates = 0;
    for (std::int64_t i = 1; i <= last; ++i) {
      if (i % kDropEvery == 0) source_.DropResidentPages();
      if (!Candidate(i) || !LooksLikeChunkRecord(Source(i))) continue;
      sorting_->chunkKeys.Add(ChunkKeyOf(Source(i)), static_cast<std::int32_t>(i));
      ++candidates;
    }
    source_.DropResidentPages();
    keep_.assign(static_cast<std::size_t>(last + 1) / 64 + 1, 0);
    MarkCardChunks();
    keptBefore_.assign(keep_.size(), 0);
    for (std::size_t w = 1; w < keep_.size(); ++w)
      keptBefore_[w] = keptBefore_[w - 1] + static_cast<std::int32_t>(__builtin_popcountll(keep_[w - 1]));

    // Written a block at a time behind the header: the records keep their
    // order and get the numbers 1, 2, ...
    std::vector<unsigned char> block;
    block.reserve(static_cast<std::size_t>(kBlockRecords) * ChunkRecordLength);
    const auto writeBlock = [this, &block] {
      if (block.empty()) return;
      WriteRecords(data_, data_.RecordCount, static_cast<std::int32_t>(block.size() / ChunkRecordLength), block.data());
      block.clear();
      if (data_.RecordCount % kWriteBackEvery < kBlockRecords) StartRecordWriteBack(data_);
    };
    for (std::int64_t i = 0; i <= last; ++i) {
      if (i % kDropEvery == 0) source_.DropResidentPages();
      if (i > 0 && Kept(static_cast<std::int32_t>(i))) {
        block.insert(block.end(), Source(i), Source(i) + ChunkRecordLength);
        ++result_.recordsKept;
        if (block.size() == block.capacity()) writeBlock();
      }
      Count(RestoreStep::CopyRecords, last - i, i == last);
    }
    result_.recordsDropped = candidates - result_.recordsKept;
    writeBlock();
    // Committed after the indexes are built: the disk writes it meanwhile.
    StartRecordWriteBack(data_);
  }

  // A chunk belongs to a card when it is chunk 1 or the same title's chunk
  // before it belongs.  In key order a title's chunks come in rising order,
  // and between two of them only keys that begin with the title: so the
  // titles still open are prefixes of the key at hand, a handful at most.
  void MarkCardChunks() {
    struct Open {
      std::string title;
      int last;  // the highest of its chunks 1, 2, ... met so far
    };
    std::vector<Open> open;
    std::string previous;
    bool first = true;
    std::string_view key;
    std::int32_t record = 0;
    sorting_->chunkKeys.Start();
    while (sorting_->chunkKeys.Next(key, record)) {
      if (!first && key == previous) continue;  // a later record of the key
      first = false;
      previous.assign(key);
      std::string_view title;
      int n = 0;
      if (!SplitChunkKey(key, title, n)) continue;
      std::erase_if(open, [key](const Open& o) { return !key.starts_with(o.title); });
      auto it = std::find_if(open.begin(), open.end(), [title](const Open& o) { return o.title == title; });
      if (it == open.end()) it = open.insert(open.end(), Open{std::string(title), 0});
      if (n != it->last + 1) continue;
      it->last = n;
      Keep(record);
      if (n == 1) sorting_->titleKeys.Add(title, record);
    }
  }

  // Both indexes built whole from the keys in order, their pages full; the
  // disk writes them while the rest is done.
  void BuildIndexes() {
    result_.cards = sorting_->titleKeys.Count();
    const std::int64_t total = keptChunks_ + sorting_->titleKeys.Count();
    std::int64_t done = 0;
    const auto from = [&](KeySorter& keys, bool all) {
      keys.Start();
      return [&, all](std::int64_t, std::string_view& key, std::int32_t& ref) {
        std::int32_t record = 0;
        while (keys.Next(key, record) && !all && !Kept(record)) {
        }
        ref = NewNumber(record);
        ++done;
        Count(RestoreStep::BuildIndexes, total - done, done == total);
      };
    };
    BuildKeyIndex(chunks_, keptChunks_, from(sorting_->chunkKeys, false));
    BuildKeyIndex(titles_, sorting_->titleKeys.Count(), from(sorting_->titleKeys, true));
    if (total == 0) Count(RestoreStep::BuildIndexes, 0, true);
    StartRecordWriteBack(chunks_);
    StartRecordWriteBack(titles_);
  }

  // The new files committed to disk and closed.
  void CommitNewFiles() {
    FlushKeyIndex(chunks_);
    FlushKeyIndex(titles_);
    CloseKeyIndex(chunks_);
    CloseKeyIndex(titles_);
    FlushRecordFile(data_);
    CloseRecordFile(data_);
  }

  // The titles of the old mark index: walked when it is sound, else read
  // from every page that still looks like one.
  void ReadOldMarks() {
    platform::MappedFile tag;
    if (!platform::FileExists(Name(".TAG")) || tag.Open(Name(".TAG")) != 0) return;
    IndexImage image{tag.Data(), tag.Size(), TitleKeyLength};
    // What a damaged index gave before its fault is met again in its pages;
    // the join takes each title once.
    IndexImageCheck c = CheckIndexImage(image, [this](std::string_view key, std::int32_t, std::string&) {
      sorting_->oldMarks.Add(key, 0);
      return true;
    });
    if (c.Ok) return;
    if (image.Size < image.PageLength()) return;
    for (std::int32_t n = 1; n < image.PageCount(); ++n) {
      const unsigned char* page = image.Page(n);
      const int count = page[0];
      if (count < 1 || count > PageItems) continue;
      for (int k = 1; k <= count; ++k) {
        const unsigned char* item = page + 5 + (k - 1) * (TitleKeyLength + 9);
        if (item[8] >= 1 && item[8] <= TitleKeyLength)
          sorting_->oldMarks.Add(std::string_view(reinterpret_cast<const char*>(item + 9), item[8]), 0);
      }
    }
  }

  // The marked titles whose cards are kept, each once, in order: the old
  // marks joined with the new titles.  Start, then Next until it is false.
  class KeptMarks {
   public:
    KeptMarks(KeySorter& marks, KeySorter& titles) : marks_(marks), titles_(titles) {}
    void Start() {
      marks_.Start();
      titles_.Start();
      haveMark_ = marks_.Next(mark_, ref_);
      haveTitle_ = titles_.Next(title_, ref_);
    }
    bool Next(std::string_view& title) {
      while (haveMark_ && haveTitle_) {
        const int c = mark_.compare(title_);
        if (c == 0) current_.assign(title_);
        if (c <= 0) {  // past this mark and its repeats
          was_.assign(mark_);
          while ((haveMark_ = marks_.Next(mark_, ref_)) && mark_ == was_) {
          }
        }
        if (c >= 0) haveTitle_ = titles_.Next(title_, ref_);
        if (c == 0) {
          title = current_;
          return true;
        }
      }
      return false;
    }

   private:
    KeySorter& marks_;
    KeySorter& titles_;
    std::string_view mark_, title_;
    std::int32_t ref_ = 0;
    bool haveMark_ = false, haveTitle_ = false;
    std::string current_, was_;
  };

  void WriteMarks() {
    KeptMarks join(sorting_->oldMarks, sorting_->titleKeys);
    std::string_view title;
    std::int64_t kept = 0;
    for (join.Start(); join.Next(title);) ++kept;
    if (kept == 0) return;
    KeyIndex marks;
    CreateKeyIndex(marks, Name(".TG$"), TitleKeyLength, false);
    join.Start();
    BuildKeyIndex(marks, kept, [&join](std::int64_t, std::string_view& key, std::int32_t& dataRef) {
      join.Next(key);
      dataRef = 0;
    });
    result_.marksKept = kept;
    FlushKeyIndex(marks);
    CloseKeyIndex(marks);
    haveMarks_ = true;
  }

  // The new files take the old names in one step (a journal, set_journal.h);
  // the new data file is locked before it gets its name, so the set is never
  // free while it is half in place.
  void PutInPlace() {
    platform::FileLock newLock;
    if (newLock.Acquire(Name(".DA$")) != platform::LockResult::Locked) platform::RunTimeError(5);
    std::vector<FileMove> moves = {{MoveKind::Move, Name(".DA$"), Name(".DAT")},
                                   {MoveKind::Move, Name(".ZK$"), Name(".ZKX")},
                                   {MoveKind::Move, Name(".CR$"), Name(".CRP")}};
    if (haveMarks_)
      moves.push_back({MoveKind::Move, Name(".TG$"), Name(".TAG")});
    else if (platform::NameTaken(Name(".TAG")))
      moves.push_back({MoveKind::Delete, Name(".TAG"), {}});
    int rc = 0;
    if (!PutFilesInPlace(base_, moves, rc)) platform::RunTimeError(rc != 0 ? rc : 5);
    lock_.Swap(newLock);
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

  // The changes kartei noted in the set's log and did not bring to a
  // checkpoint: made again on the rebuilt set, as they were meant, and the
  // set committed to disk.
  void ReplayLoggedChanges() {
    if (!log_.HasChanges()) return;
    CardStore store;
    OpenCardStore(store, Name(".DAT"), Name(".ZKX"));
    if (!StoreOk) return;
    KeyIndex marks;
    OpenKeyIndex(marks, Name(".TAG"), TitleKeyLength, false);
    if (!StoreOk) CreateKeyIndex(marks, Name(".TAG"), TitleKeyLength, false);
    ReplayNotes(store, &marks, log_.Notes);
    FlushKeyIndex(store.ChunkIndex);
    FlushKeyIndex(store.TitleIndex);
    FlushRecordFile(store.Data);
    FlushKeyIndex(marks);
    CloseCardStore(store);
    CloseKeyIndex(marks);
    platform::CommitDirectoryOf(Name(".TAG"));
    result_.pendingCardStored = true;
  }

  std::string base_;
  platform::FileLock& lock_;
  const RestoreProgress& progress_;
  RestoreResult result_;
  SetLogContents log_;
  std::vector<unsigned char> checkpointOnly_;  // a byte per record of the source: held a card at the checkpoint
  platform::MappedFile source_;
  RecordFile data_;
  KeyIndex chunks_, titles_;
  // The keys of the records that pass the test, with their record numbers;
  // the titles of the cards kept with the record of chunk 1; the old marks.
  struct Sorting {
    explicit Sorting(const std::string& beside)
        : chunkKeys(beside, kChunkKeysBudget), titleKeys(beside, kTitleKeysBudget), oldMarks(beside, kMarksBudget) {}
    KeySorter chunkKeys, titleKeys, oldMarks;
  };
  std::unique_ptr<Sorting> sorting_ = std::make_unique<Sorting>(Name(".DAT"));
  std::vector<std::uint64_t> keep_;        // a bit per record of the source: copied
  std::vector<std::int32_t> keptBefore_;   // per word of keep_: records kept before it
  std::int64_t keptChunks_ = 0;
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
