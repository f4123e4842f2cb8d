// The records of a record file in file order, read in large blocks (scans,
// export, restore): one system call per block, not per record.
#pragma once

#include <cstdint>

#include "platform/block_reader.h"
#include "storage/record_file.h"

inline namespace ZM_STORAGE_ABI {

class RecordScan {
 public:
  // Records first .. RecordCount - 1 of f as they are now.  Records still
  // buffered for writing reach the file first.
  void Start(RecordFile& f, std::int32_t first = 1);
  // The next record (valid until the next call), nullptr after the last.  A
  // failed read stops with ErrReadNoRecord.
  const unsigned char* Next(std::int32_t& n);

 private:
  RecordFile* file_ = nullptr;
  platform::RecordBlockReader reader_;
};

}  // namespace ZM_STORAGE_ABI
