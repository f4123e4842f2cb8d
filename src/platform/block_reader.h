// Reading a file of fixed-size records front to back in large blocks: one
// system call per block of many records instead of one per record.  A block
// is mapped into memory where the system allows it (no copy), else read
// into a buffer; only one block is held at a time, so memory stays small
// whatever the file's size.  Each block counts as one Read for the fault
// injection of file_io.h.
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
  RecordBlockReader() = default;
  RecordBlockReader(const RecordBlockReader&) = delete;
  RecordBlockReader& operator=(const RecordBlockReader&) = delete;
  ~RecordBlockReader();

  static constexpr std::size_t kDefaultBlockBytes = std::size_t{8} << 20;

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
  bool Map(std::int64_t records);
  bool ReadAll(std::int64_t offset, std::size_t n);
  void Unmap();

  FileHandle file_;
  std::size_t recordLength_ = 0;
  std::int64_t next_ = 0;       // number of the next record to hand out
  std::int64_t end_ = 0;        // one past the last record
  std::int64_t bufferFirst_ = 0;  // number of the first record in the buffer
  std::int64_t bufferCount_ = 0;
  std::size_t blockRecords_ = 1;
  bool failed_ = false;
  bool endFails_ = false;  // end_ was cut to the file: reaching it fails
  std::vector<unsigned char> buffer_;
  const unsigned char* data_ = nullptr;  // the block: mapped or buffer_
  void* map_ = nullptr;
  std::size_t mapLength_ = 0;
};

}  // namespace platform
