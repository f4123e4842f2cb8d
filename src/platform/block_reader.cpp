#include "platform/block_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::int64_t ReadBlock(const FileHandle& f, std::int64_t offset, void* buffer, std::size_t n) {
  // One counted operation for the whole block.
  if (!FaultPasses(FileOp::Read) || offset < 0 || !f.IsOpen()) return -1;
  auto* p = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(f.fd, p + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(got);
}

void RecordBlockReader::Start(const FileHandle& f, std::size_t recordLength, std::int64_t first, std::int64_t count,
                              std::size_t blockBytes) {
  file_ = f;
  recordLength_ = recordLength == 0 ? 1 : recordLength;
  next_ = first < 0 ? 0 : first;
  end_ = next_ + (count < 0 ? 0 : count);
  bufferFirst_ = next_;
  bufferCount_ = 0;
  blockRecords_ = blockBytes / recordLength_ > 0 ? blockBytes / recordLength_ : 1;
  failed_ = false;
  buffer_.resize(blockRecords_ * recordLength_);
#ifdef POSIX_FADV_SEQUENTIAL
  if (f.IsOpen())
    ::posix_fadvise(f.fd, static_cast<off_t>(next_ * static_cast<std::int64_t>(recordLength_)), 0,
                    POSIX_FADV_SEQUENTIAL);
#endif
}

bool RecordBlockReader::Fill() {
  bufferFirst_ = next_;
  std::int64_t want = end_ - next_;
  if (want > static_cast<std::int64_t>(blockRecords_)) want = static_cast<std::int64_t>(blockRecords_);
  const std::int64_t got = ReadBlock(file_, next_ * static_cast<std::int64_t>(recordLength_), buffer_.data(),
                                     static_cast<std::size_t>(want) * recordLength_);
  // A block that stops short of the records asked for is a failed read:
  // the caller named records that are not there.
  if (got < want * static_cast<std::int64_t>(recordLength_)) {
    failed_ = true;
    bufferCount_ = 0;
    return false;
  }
  bufferCount_ = want;
  return true;
}

const unsigned char* RecordBlockReader::Next(std::int64_t& number) {
  if (failed_ || next_ >= end_) return nullptr;
  if (next_ >= bufferFirst_ + bufferCount_ && !Fill()) return nullptr;
  number = next_;
  const unsigned char* record = buffer_.data() + static_cast<std::size_t>(next_ - bufferFirst_) * recordLength_;
  ++next_;
  return record;
}

}  // namespace platform
