/*
 * Reads a record file in order through a block reader: Start fixes the range, Next walks it.
 */
#include "storage/record_scan.h"

inline namespace ZM_STORAGE_ABI {

void RecordScan::Start(RecordFile& f, std::int32_t first) {
  file_ = &f;
  // The block reader goes to the file itself and would miss records still in memory.
  WritePendingRecords(f);
  if (first < 0) first = 0;
  const std::int32_t count = f.RecordCount > first ? f.RecordCount - first : 0;
  reader_.Start(f.File, f.Header.RecordLength, first, count);
}

const unsigned char* RecordScan::Next(std::int32_t& n) {
  std::int64_t number = 0;
  const unsigned char* record = reader_.Next(number);
  // A null record means the end or a failed read; only Failed tells them apart.
  if (record == nullptr && reader_.Failed()) {
    g_store.StoreError = ErrReadNoRecord;
    CheckStore(*file_, static_cast<std::int32_t>(number));
  }
  n = static_cast<std::int32_t>(number);
  return record;
}

}  // namespace ZM_STORAGE_ABI
