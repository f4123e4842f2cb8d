// Sorting (key, ref) pairs of any number in bounded memory (the rebuild of a
// set and the import, which build their indexes whole from sorted keys).
//
// Pairs are gathered in a buffer of about the budget's size; a full buffer
// is sorted and written as one run to a scratch file that has no name (a
// kill leaves nothing behind); reading merges the runs and the last buffer.
// When every pair fits in the buffer nothing is written.
//
// Order: the key bytes (a key before every longer key it begins), then ref.
// Equal pairs are all given.  Keys are at most 255 bytes.
//
// A failed write or read of the scratch file stops with ErrWriteNoRecord or
// ErrReadNoRecord, as the engine's own files do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

inline namespace ZM_STORAGE_ABI {

inline constexpr std::size_t DefaultKeySorterBudget = std::size_t{16} << 20;

class KeySorter {
 public:
  // scratchBeside: a file name; the scratch file is made in its directory.
  explicit KeySorter(std::string scratchBeside, std::size_t budgetBytes = DefaultKeySorterBudget);
  ~KeySorter();
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  void Add(std::string_view key, std::int32_t ref);
  std::int64_t Count() const { return count_; }

  // Ends the adding (at the first call) and goes to the first pair; the
  // pairs can be read again from the first by another Start.
  void Start();
  // The next pair in order; key stays valid until the next call.  False
  // after the last.
  bool Next(std::string_view& key, std::int32_t& ref);

  // Runs written to the scratch file so far.
  int Runs() const { return static_cast<int>(runs_.size()); }

 private:
  // The first 16 key bytes, big-endian, zero-padded: most comparisons end
  // there.
  struct Prefix {
    std::uint64_t high, low;
    bool operator==(const Prefix&) const = default;
    auto operator<=>(const Prefix&) const = default;
  };
  struct Entry {
    Prefix prefix;
    std::uint32_t at;  // where the entry starts in arena_
  };
  // The current entry of a source of the merge (nullptr: at its end).
  struct Head {
    Prefix prefix;
    const unsigned char* entry;
  };
  struct Run {
    std::int64_t begin, end;  // bytes of the scratch file
  };
  // A run read back through a buffer of its own.
  struct RunReader {
    std::int64_t next = 0, end = 0;  // file bytes not yet in the buffer
    std::vector<unsigned char> buffer;
    std::size_t pos = 0, filled = 0;
    const unsigned char* entry = nullptr;  // the current entry, nullptr at the end
  };

  bool BufferFull(std::size_t keyBytes) const;
  void SortBuffer();
  void SpillBuffer();
  void ReadEntry(RunReader& r);
  // heads_[s] := the current entry of source s (a run, or the buffer as the
  // last source).
  void TakeHead(std::size_t s);
  void Advance(std::size_t s);
  bool HeapLess(std::size_t a, std::size_t b) const;

  std::string scratchBeside_;
  std::size_t arenaBudget_, entryBudget_;
  std::vector<unsigned char> arena_;  // entries: length byte, key bytes, ref (4 bytes LE)
  std::vector<Entry> entries_;
  bool sorted_ = false;
  bool adding_ = true;
  std::int64_t count_ = 0;

  platform::FileHandle scratch_;
  std::int64_t scratchSize_ = 0;
  std::vector<Run> runs_;

  std::vector<RunReader> readers_;
  std::size_t bufferNext_ = 0;        // the buffer's next entry
  std::vector<Head> heads_;           // per source
  std::vector<std::size_t> heap_;     // sources with an entry, least on top
  std::size_t lastSource_ = 0;        // the source of the pair given last
  bool pendingAdvance_ = false;
};

}  // namespace ZM_STORAGE_ABI
