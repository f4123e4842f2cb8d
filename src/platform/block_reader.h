// Reading a file of fixed-size records front to back in large blocks: one
// system call per block of many records instead of one per record.  Each
// block read counts as one Read for the fault injection of file_io.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file_io.h"

namespace platform {

// Reads up to n bytes at offset; returns the bytes read (fewer only at the
// end of the file), -1 on failure.
std::int64_t ReadBlock(const FileHandle& f, std::int64_t offset, void* buffer, std::size_t n);

class RecordBlockReader {
 public:
  static constexpr std::size_t kDefaultBlockBytes = std::size_t{1} << 20;

  // Records first .. first + count - 1 of recordLength bytes each, read in
  // blocks of about blockBytes.  The file stays the caller's.
  void Start(const FileHandle& f, std::size_t recordLength, std::int64_t first, std::int64_t count,
             std::size_t blockBytes = kDefaultBlockBytes);
  // The next record (valid until the next call) and its number; nullptr at
  // the end or when a read failed (Failed() then tells which).
  const unsigned char* Next(std::int64_t& number);
  bool Failed() const { return failed_; }

 private:
  bool Fill();

  FileHandle file_;
  std::size_t recordLength_ = 0;
  std::int64_t next_ = 0;       // number of the next record to hand out
  std::int64_t end_ = 0;        // one past the last record
  std::int64_t bufferFirst_ = 0;  // number of the first record in the buffer
  std::int64_t bufferCount_ = 0;
  std::size_t blockRecords_ = 1;
  bool failed_ = false;
  std::vector<unsigned char> buffer_;
};

}  // namespace platform
