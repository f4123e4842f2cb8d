/*
 * Packs each pair into an arena as raw bytes and sorts small index entries that point at them, so
 * the sort moves no key bytes. When the arena or the index reaches its budget, the buffer goes out
 * as a sorted run and is emptied. Start makes the runs and the remaining buffer the sources of a
 * heap merge, and Next draws the least pair from it. Start has to come after the last Add and
 * before the first Next.
 */
#include "storage/key_sorter.h"

#include <algorithm>
#include <cstring>

#include "storage/engine.h"
#include "storage/little_endian.h"

inline namespace ZM_STORAGE_ABI {
namespace {

constexpr std::size_t kEntryOverhead = 1 + 4;  // length byte, ref
constexpr std::size_t kRunBufferMost = std::size_t{256} << 10;
constexpr std::size_t kRunBufferLeast = std::size_t{4} << 10;  // more than one entry
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

// Packs eight bytes so that comparing the integers compares the bytes in order: "AB" from 0 gives
// 0x4142000000000000. The padding makes "A" and "A\0" equal here, so equal prefixes still need
// EntryLess.
std::uint64_t BigEndianWord(std::string_view key, std::size_t from) {
  std::uint64_t p = 0;
  for (std::size_t i = from; i < from + 8; ++i) p = p << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return p;
}

std::string_view KeyOf(const unsigned char* e) { return {reinterpret_cast<const char*>(e + 1), e[0]}; }
std::int32_t RefOf(const unsigned char* e) { return LoadI32(e + 1 + e[0]); }
std::size_t SizeOf(const unsigned char* e) { return kEntryOverhead + e[0]; }

// Entries by key, then ref.
bool EntryLess(const unsigned char* a, const unsigned char* b) {
  const int c = KeyOf(a).compare(KeyOf(b));
  return c != 0 ? c < 0 : RefOf(a) < RefOf(b);
}

}  // namespace

// A budget of 4096 gives 2730 arena bytes and, at 24 bytes an Entry, 56 entries; whichever runs
// out first causes the spill.
KeySorter::KeySorter(std::string scratchBeside, std::size_t budgetBytes)
    : scratchBeside_(std::move(scratchBeside)),
      arenaBudget_(budgetBytes / 3 * 2),
      entryBudget_(budgetBytes / 3 / sizeof(Entry)) {
  // Reserved, not touched: a small sort uses only the pages it fills.
  arena_.reserve(arenaBudget_);
  entries_.reserve(entryBudget_);
}

KeySorter::~KeySorter() {
  if (scratch_.IsOpen()) platform::CloseFile(scratch_);
}

// An empty buffer is never full, so a spill always has something to write and one entry gets in
// however small the budget.
bool KeySorter::BufferFull(std::size_t keyBytes) const {
  return !entries_.empty() &&
         (entries_.size() >= entryBudget_ || arena_.size() + kEntryOverhead + keyBytes > arenaBudget_);
}

void KeySorter::Add(std::string_view key, std::int32_t ref) {
  // The length is stored in one byte, so a longer key is cut to 255 bytes and sorts as its cut
  // form.
  if (key.size() > 255) key = key.substr(0, 255);
  if (BufferFull(key.size())) SpillBuffer();
  // Taken after the spill, which empties the arena and would leave an earlier offset stale.
  const auto at = static_cast<std::uint32_t>(arena_.size());
  arena_.push_back(static_cast<unsigned char>(key.size()));
  arena_.insert(arena_.end(), key.begin(), key.end());
  unsigned char r[4];
  StoreI32(r, ref);
  arena_.insert(arena_.end(), r, r + 4);
  entries_.push_back({{BigEndianWord(key, 0), BigEndianWord(key, 8)}, at});
  sorted_ = false;
  ++count_;
}

void KeySorter::SortBuffer() {
  if (sorted_) return;
  const unsigned char* arena = arena_.data();
  std::sort(entries_.begin(), entries_.end(), [arena](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return EntryLess(arena + a.at, arena + b.at);
  });
  sorted_ = true;
}

void KeySorter::SpillBuffer() {
  SortBuffer();
  if (!scratch_.IsOpen() && platform::CreateScratchFileBeside(scratchBeside_, scratch_) != 0)
    StoreFatalWith(ErrWriteNoRecord);
  const Run run{scratchSize_, 0};
  std::vector<unsigned char> block;
  // A block is written as soon as it reaches kWriteBlock, so it overshoots by less than one entry
  // of at most 260 bytes; the reserve covers that without regrowth.
  block.reserve(kWriteBlock + 256 + kEntryOverhead);
  const auto write = [this, &block] {
    if (!platform::WriteAt(scratch_, scratchSize_, block.data(), block.size())) StoreFatalWith(ErrWriteNoRecord);
    scratchSize_ += static_cast<std::int64_t>(block.size());
    block.clear();
  };
  for (const Entry& e : entries_) {
    const unsigned char* p = arena_.data() + e.at;
    block.insert(block.end(), p, p + SizeOf(p));
    if (block.size() >= kWriteBlock) write();
  }
  if (!block.empty()) write();
  runs_.push_back({run.begin, scratchSize_});
  arena_.clear();
  entries_.clear();
}

void KeySorter::Start() {
  if (adding_) {
    adding_ = false;
    SortBuffer();
    if (!runs_.empty()) {
      readers_.resize(runs_.size());
      // A quarter of the arena budget is shared among the runs, within the limits: 11184810 bytes
      // and 4 runs give 699050 each, cut to 262144.
      const std::size_t share = std::clamp(arenaBudget_ / (runs_.size() * 4), kRunBufferLeast, kRunBufferMost);
      for (RunReader& r : readers_) r.buffer.resize(share);
    }
  }
  for (std::size_t s = 0; s < readers_.size(); ++s) {
    RunReader& r = readers_[s];
    r.next = runs_[s].begin;
    r.end = runs_[s].end;
    r.pos = r.filled = 0;
    ReadEntry(r);
  }
  bufferNext_ = 0;
  heads_.resize(readers_.size() + 1);
  heap_.clear();
  for (std::size_t s = 0; s <= readers_.size(); ++s) {
    TakeHead(s);
    if (heads_[s].entry != nullptr) heap_.push_back(s);
  }
  // The standard heap keeps the greatest on top; swapping the arguments brings the least there.
  const auto greater = [this](std::size_t a, std::size_t b) { return HeapLess(b, a); };
  std::make_heap(heap_.begin(), heap_.end(), greater);
  pendingAdvance_ = false;
}

// Makes the run's next entry whole in its buffer.
void KeySorter::ReadEntry(RunReader& r) {
  // The first test guards the length byte that SizeOf reads; an entry cut off at the end of the
  // filled bytes counts as not whole.
  const auto whole = [&r] { return r.pos < r.filled && r.pos + SizeOf(&r.buffer[r.pos]) <= r.filled; };
  if (!whole() && r.next < r.end) {
    const std::size_t kept = r.filled - r.pos;
    // The cut entry's first bytes move to the front and the file supplies the rest. The buffer has
    // at least 4096 bytes and an entry at most 260, so one refill makes it whole.
    std::memmove(r.buffer.data(), r.buffer.data() + r.pos, kept);
    const std::size_t want = std::min<std::size_t>(r.buffer.size() - kept, static_cast<std::size_t>(r.end - r.next));
    if (!platform::ReadAt(scratch_, r.next, r.buffer.data() + kept, want)) StoreFatalWith(ErrReadNoRecord);
    r.next += static_cast<std::int64_t>(want);
    r.pos = 0;
    r.filled = kept + want;
  }
  r.entry = whole() ? &r.buffer[r.pos] : nullptr;
}

void KeySorter::TakeHead(std::size_t s) {
  Head& h = heads_[s];
  if (s < readers_.size()) {
    h.entry = readers_[s].entry;
    if (h.entry != nullptr) h.prefix = {BigEndianWord(KeyOf(h.entry), 0), BigEndianWord(KeyOf(h.entry), 8)};
  } else if (bufferNext_ < entries_.size()) {
    h.entry = arena_.data() + entries_[bufferNext_].at;
    h.prefix = entries_[bufferNext_].prefix;
  } else {
    h.entry = nullptr;
  }
}

void KeySorter::Advance(std::size_t s) {
  if (s < readers_.size()) {
    RunReader& r = readers_[s];
    r.pos += SizeOf(r.entry);
    ReadEntry(r);
  } else {
    ++bufferNext_;
  }
  TakeHead(s);
}

bool KeySorter::HeapLess(std::size_t a, std::size_t b) const {
  const Head& x = heads_[a];
  const Head& y = heads_[b];
  if (x.prefix != y.prefix) return x.prefix < y.prefix;
  return EntryLess(x.entry, y.entry);
}

bool KeySorter::Next(std::string_view& key, std::int32_t& ref) {
  const auto greater = [this](std::size_t a, std::size_t b) { return HeapLess(b, a); };
  // The step past the last pair waits until now, because a refill in ReadEntry would overwrite the
  // bytes the caller's key points to. The source is out of the heap meanwhile, so changing its
  // head can't upset the heap order.
  if (pendingAdvance_) {
    pendingAdvance_ = false;
    Advance(lastSource_);
    if (heads_[lastSource_].entry != nullptr) {
      heap_.push_back(lastSource_);
      std::push_heap(heap_.begin(), heap_.end(), greater);
    }
  }
  if (heap_.empty()) return false;
  std::pop_heap(heap_.begin(), heap_.end(), greater);
  lastSource_ = heap_.back();
  heap_.pop_back();
  pendingAdvance_ = true;
  const unsigned char* e = heads_[lastSource_].entry;
  key = KeyOf(e);
  ref = RefOf(e);
  return true;
}

}  // namespace ZM_STORAGE_ABI
