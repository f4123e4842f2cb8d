/*
 * Reads byte ranges and runs of fixed-size records from an open file. For records, Start sets the
 * range and Next hands them out one by one, calling Fill whenever the current block is used up.
 * Fill checks the range against the file's size, then maps the block or, failing that, reads it
 * into the buffer; data_ points at whichever was used. Start must come before Next, and may be
 * called again to begin another walk.
 */
#include "platform/block_reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// An error gives -1 even if some bytes had already arrived. The fault check comes first, so a call
// with a bad offset or a closed file is counted too.
std::int64_t ReadBlock(const FileHandle& f, std::int64_t offset, void* buffer, std::size_t n) {
  // One counted operation for the whole block.
  if (!FaultPasses(FileOp::Read) || offset < 0 || !f.IsOpen()) return -1;
  auto* p = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(f.fd, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    // A signal interrupted the call before it read anything, so the same range is tried again.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(got);
}

// Releases the mapping only; the file is not closed, as it belongs to the caller.
RecordBlockReader::~RecordBlockReader() { Unmap(); }

// Pointers to records of a mapped block die here. data_ is not reset, so Start and Fill set
// bufferCount_ to 0, which makes Next refill before it uses data_ again.
void RecordBlockReader::Unmap() {
  if (map_ != nullptr) ::munmap(map_, mapLength_);
  map_ = nullptr;
  mapLength_ = 0;
}

// Maps the next `records` records; false when the system does not map this
// file (the caller reads instead).
bool RecordBlockReader::Map(std::int64_t records) {
  Unmap();
  static const long kPage = ::sysconf(_SC_PAGESIZE);
  if (kPage <= 0) return false;
  const std::int64_t offset = next_ * static_cast<std::int64_t>(recordLength_);
  // mmap accepts only offsets that are multiples of the page size. With 4096-byte pages, record
  // 1000 of 10 bytes lies at 10000, so the mapping begins at 8192 and data_ points 1808 bytes into
  // it.
  const std::int64_t base = offset - offset % kPage;
  const auto length = static_cast<std::size_t>(offset - base) + static_cast<std::size_t>(records) * recordLength_;
  void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, file_.fd, static_cast<off_t>(base));
  if (p == MAP_FAILED) return false;
  map_ = p;
  mapLength_ = length;
  data_ = static_cast<const unsigned char*>(p) + (offset - base);
  return true;
}

void RecordBlockReader::Start(const FileHandle& f, std::size_t recordLength, std::int64_t first, std::int64_t count,
                              std::size_t blockBytes) {
  file_ = f;
  // Never 0, because the length is used as a divisor below and in Fill.
  recordLength_ = recordLength == 0 ? 1 : recordLength;
  next_ = first < 0 ? 0 : first;
  end_ = next_ + (count < 0 ? 0 : count);
  bufferFirst_ = next_;
  // An empty buffer makes the first Next call Fill; nothing is read here.
  bufferCount_ = 0;
  // At least one record per block: 33 bytes hold 3 records of 10, and 7 bytes still give 1.
  blockRecords_ = blockBytes / recordLength_ > 0 ? blockBytes / recordLength_ : 1;
  failed_ = false;
  endFails_ = false;
  Unmap();
#ifdef POSIX_FADV_SEQUENTIAL
  // Only a hint to the system that reading goes forward, so its result is not looked at.
  if (f.IsOpen())
    ::posix_fadvise(f.fd, static_cast<off_t>(next_ * static_cast<std::int64_t>(recordLength_)), 0,
                    POSIX_FADV_SEQUENTIAL);
#endif
}

bool RecordBlockReader::Fill() {
  Unmap();
  bufferFirst_ = next_;
  bufferCount_ = 0;
  std::int64_t want = end_ - next_;
  if (want > static_cast<std::int64_t>(blockRecords_)) want = static_cast<std::int64_t>(blockRecords_);
  const std::int64_t bytes = want * static_cast<std::int64_t>(recordLength_);
  // Records asked for that are not in the file are a failed read.
  struct stat st;
  // The size is checked before mapping because touching a mapped page wholly past the file's end
  // raises a signal instead of returning an error.
  if (!file_.IsOpen() || ::fstat(file_.fd, &st) != 0 ||
      st.st_size < next_ * static_cast<std::int64_t>(recordLength_) + bytes) {
    // Whatever whole records there are still come first.
    const std::int64_t size = file_.IsOpen() && ::fstat(file_.fd, &st) == 0 ? st.st_size : 0;
    const std::int64_t whole = size / static_cast<std::int64_t>(recordLength_) - next_;
    if (whole > 0 && whole < want) {
      // With 100 records in the file, next_ 98 and want 3, two whole records remain: end_ becomes
      // 100 and the second Fill asks for just those. endFails_ makes Next report the failure after
      // they are handed out.
      end_ = next_ + whole;
      endFails_ = true;
      return Fill();
    }
    failed_ = true;
    return false;
  }
  // Reached once per block, after the size check and before mapping or reading, so both ways count
  // the same.
  if (!FaultPasses(FileOp::Read)) {
    failed_ = true;
    return false;
  }
  if (!Map(want)) {
    buffer_.resize(blockRecords_ * recordLength_);
    if (!ReadAll(next_ * static_cast<std::int64_t>(recordLength_), static_cast<std::size_t>(bytes))) {
      failed_ = true;
      return false;
    }
    // Taken after the resize, which may move the buffer.
    data_ = buffer_.data();
  }
  bufferCount_ = want;
  return true;
}

// Unlike ReadBlock, it treats the end of the file as a failure, since Fill needs all n bytes.
bool RecordBlockReader::ReadAll(std::int64_t offset, std::size_t n) {
  auto* p = reinterpret_cast<char*>(buffer_.data());
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(file_.fd, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// number is written only when a record is returned. After a failure each further call gives
// nullptr until Start is called again.
const unsigned char* RecordBlockReader::Next(std::int64_t& number) {
  if (failed_) return nullptr;
  if (next_ >= end_) {
    if (endFails_) failed_ = true;  // the file ended before the records asked for
    return nullptr;
  }
  if (next_ >= bufferFirst_ + bufferCount_ && !Fill()) return nullptr;
  number = next_;
  const unsigned char* record = data_ + static_cast<std::size_t>(next_ - bufferFirst_) * recordLength_;
  ++next_;
  return record;
}

}  // namespace platform
