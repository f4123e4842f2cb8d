/*
 * Keeps fixed-length records in a file, where record n starts at n times the record length and
 * record 0 holds the header. Freed records form a chain from Header.FirstFree, and
 * TakeRecordNumber uses that chain before it lengthens the file. WriteRecord gathers a run of
 * appends in memory, and g_store.PendingAppends names the one file that has such records waiting;
 * reads and other writes send them out first. Results go through g_store.StoreError, which
 * CheckStore turns into a stop. The header and the chain links share g_store.StoreScratch, so its
 * content lasts only until the next of these calls.
 */
#include "storage/record_file.h"

#include <cstring>

#include "storage/little_endian.h"

inline namespace ZM_STORAGE_ABI {
namespace {

std::int64_t Offset(const RecordFile& f, std::int32_t n) {
  // Widened before multiplying: a 32-bit product would overflow long before the record numbers run
  // out.
  return static_cast<std::int64_t>(n) * f.Header.RecordLength;
}

void Clear(RecordFile& f) {
  // Waiting appends are discarded, not written. The global pointer must go too, or a later
  // WriteAllPendingRecords would reach into a variable already used afresh.
  if (g_store.PendingAppends == &f) g_store.PendingAppends = nullptr;
  f.PendingCount = 0;
  f.AppendRun = 0;
  f.File = platform::FileHandle{};
  f.Name.clear();
  f.Header = RecordHeader{0, 0, 0, 0};
  f.RecordCount = 0;
  f.ReadOnly = false;
  f.WrittenHeader = RecordHeader{0, 0, 0, 0};
  f.Unsynced = false;
  f.Guarded = false;
  f.HoldFrees = false;
  f.HeldFrees.clear();
  f.Claimed.clear();
  f.Taken.clear();
}

// Before the bytes of a write reach the file.
void Guard(RecordFile& f) {
  if (f.Guarded && g_store.BeforeWrite) g_store.BeforeWrite(f);
}

}  // namespace

// The layout is fixed by the files: three 32-bit fields at 0, 4 and 8, the record length at 12.
// UnpackHeader and the length check in ReadHeader rely on the same offsets.
void PackHeader(const RecordHeader& h, unsigned char* out14) {
  StoreI32(out14, h.FirstFree);
  StoreI32(out14 + 4, h.FreeCount);
  StoreI32(out14 + 8, h.RootPage);
  StoreU16(out14 + 12, h.RecordLength);
}

RecordHeader UnpackHeader(const unsigned char* in14) {
  return RecordHeader{LoadI32(in14), LoadI32(in14 + 4), LoadI32(in14 + 8), LoadU16(in14 + 12)};
}

void WritePendingRecords(RecordFile& f) {
  // Reset even when nothing waits, so a read or a write elsewhere in the file ends the run of
  // appends. WriteRecord puts the value back where the run should go on.
  f.AppendRun = 0;
  if (g_store.PendingAppends == &f) g_store.PendingAppends = nullptr;
  if (f.PendingCount == 0) return;
  const std::int32_t first = f.PendingFirst;
  const std::int32_t count = f.PendingCount;
  // Zeroed before the hook and the write, so a call that comes back here meanwhile finds nothing
  // waiting and does not write the batch twice.
  f.PendingCount = 0;
  Guard(f);
  g_store.StoreError = 0;
  const auto bytes = static_cast<std::size_t>(count) * f.Header.RecordLength;
  // Set before the write: one that fails may still have changed the file.
  f.Unsynced = true;
  if (!platform::WriteAt(f.File, Offset(f, first), f.Pending.data(), bytes)) g_store.StoreError = ErrWriteNoRecord;
  CheckStore(f, first);
}

void WriteAllPendingRecords() {
  if (g_store.PendingAppends != nullptr) WritePendingRecords(*g_store.PendingAppends);
}

void WriteHeader(RecordFile& f) {
  WritePendingRecords(f);
  // The fields fill only the first 14 bytes of record 0; the zeros pad the rest of the record.
  std::memset(g_store.StoreScratch, 0, SlotSize);
  PackHeader(f.Header, g_store.StoreScratch);
  WriteRecord(f, 0, g_store.StoreScratch);
  f.WrittenHeader = f.Header;
}

// Compares with the header last read or written. Waiting records go out in either case; only the
// header write is saved.
void WriteHeaderIfChanged(RecordFile& f) {
  const RecordHeader& h = f.Header;
  const RecordHeader& w = f.WrittenHeader;
  if (h.FirstFree != w.FirstFree || h.FreeCount != w.FreeCount || h.RootPage != w.RootPage ||
      h.RecordLength != w.RecordLength)
    WriteHeader(f);
  else
    WritePendingRecords(f);
}

void ReadHeader(RecordFile& f, std::uint16_t recordLength, std::uint16_t mismatchError) {
  unsigned char* scratch = g_store.StoreScratch;
  f.Header.RecordLength = recordLength;
  g_store.StoreError = 0;
  if (!platform::ReadAt(f.File, 0, scratch, recordLength)) {
    // A file shorter than one record of the asked length may still carry a
    // header of another length: that is the mismatch, not a failed read.
    bool fieldsRead = platform::ReadAt(f.File, 0, scratch, HeaderFieldsSize);
    g_store.StoreError = fieldsRead && LoadU16(scratch + 12) != recordLength ? mismatchError : std::uint16_t{ErrReadNoRecord};
    CheckStore(f, 0);
  }
  f.Header = UnpackHeader(scratch);
  f.WrittenHeader = f.Header;
  std::int64_t size = platform::FileSize(f.File);
  if (size < 0) {
    g_store.StoreError = ErrReadNoRecord;
    CheckStore(f, 0);
  }
  // A partial record at the end is not counted: 250 bytes with length 100 give a count of 2, the
  // header and record 1.
  std::int64_t count = size / recordLength;
  f.RecordCount = count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
  if (f.Header.RecordLength != recordLength) {
    f.Header.RecordLength = recordLength;
    g_store.StoreError = mismatchError;
    CheckStore(f, 0);
  }
}

void CreateRecordFile(RecordFile& f, std::string_view name, std::uint16_t recordLength) {
  g_store.StoreError = 0;
  Clear(f);
  // A file that cannot be created is reported through StoreOk for the caller to handle; a bad
  // record length stops instead.
  if (platform::CreateFile(name, f.File) != 0) {
    g_store.StoreOk = false;
    return;
  }
  f.Name.assign(name);
  g_store.StoreOk = true;
  if (recordLength > MaxRecordLength) g_store.StoreError = ErrRecordTooLong;
  if (recordLength < HeaderFieldsSize) g_store.StoreError = ErrRecordTooShort;
  CheckStore(f, 0);
  f.Header = RecordHeader{-1, 0, 0, recordLength};
  WriteHeader(f);
  // The header counts as a record, so the first number handed out is 1.
  f.RecordCount = 1;
  g_store.StoreOk = true;
}

void OpenRecordFile(RecordFile& f, std::string_view name, std::uint16_t recordLength, OpenMode mode) {
  Clear(f);
  f.ReadOnly = mode == OpenMode::ReadOnly;
  // The platform's error code stays in StoreError for the caller, with StoreOk false. Only errors
  // found after the file is open lead to a stop.
  g_store.StoreError = static_cast<std::uint16_t>(f.ReadOnly ? platform::OpenFileForReading(name, f.File)
                                                             : platform::OpenFile(name, f.File));
  g_store.StoreOk = g_store.StoreError == 0;
  if (!g_store.StoreOk) return;
  f.Name.assign(name);
  if (recordLength > MaxRecordLength) g_store.StoreError = ErrRecordTooLong;
  if (recordLength < HeaderFieldsSize) g_store.StoreError = ErrRecordTooShort;
  CheckStore(f, 0);
  ReadHeader(f, recordLength, ErrDataRecordLength);
}

void CloseRecordFile(RecordFile& f) {
  if (!f.ReadOnly) WriteHeader(f);
  g_store.StoreError = static_cast<std::uint16_t>(platform::CloseFile(f.File));
  CheckStore(f, 0);
}

void FlushRecordFile(RecordFile& f) {
  WriteHeader(f);
  g_store.StoreError = static_cast<std::uint16_t>(platform::CommitFile(f.File));
  CheckStore(f, 0);
  f.Unsynced = false;
}

void CommitRecordFile(RecordFile& f) {
  // Must come before the test below, because writing the waiting records is what sets Unsynced.
  // The header is not written here.
  WritePendingRecords(f);
  if (!f.Unsynced) return;
  g_store.StoreError = static_cast<std::uint16_t>(platform::CommitFile(f.File));
  CheckStore(f, 0);
  f.Unsynced = false;
}

void SaveRecordFile(RecordFile& f, bool commit) {
  if (commit) {
    FlushRecordFile(f);
    return;
  }
  WriteHeader(f);
}

void TakeRecordNumber(RecordFile& f, std::int32_t& n) {
  ++g_store.Changes;
  // While frees are held the chain on disk stays untouched: numbers come from Claimed, then from
  // the end of the file, and are noted in Taken.
  if (f.HoldFrees) {
    if (f.Claimed.empty()) {
      if (f.RecordCount == INT32_MAX) StoreFatalWith(ErrWriteNoRecord);
      n = f.RecordCount++;
    } else {
      n = f.Claimed.back();
      f.Claimed.pop_back();
    }
    f.Taken.push_back(n);
    return;
  }
  if (f.Header.FirstFree == -1) {
    // Record numbers are signed 32-bit; the file cannot grow past them.
    if (f.RecordCount == INT32_MAX) StoreFatalWith(ErrWriteNoRecord);
    n = f.RecordCount;
    // The count grows before anything is written, which is how WriteRecord recognises the newest
    // record as an append.
    ++f.RecordCount;
    return;
  }
  n = f.Header.FirstFree;
  // A chain link outside the file would hand out the header or a record that
  // is not there.
  if (n < 1 || n >= f.RecordCount) StoreFatalWith(ErrDamagedIndex);
  // A free record's first four bytes name the next free one. With the chain 7, 4, -1, this call
  // hands out 7 and FirstFree becomes 4.
  ReadRecord(f, n, g_store.StoreScratch);
  f.Header.FirstFree = LoadI32(g_store.StoreScratch);
  --f.Header.FreeCount;
}

// Tells what TakeRecordNumber would hand out next, without taking it; the two must choose in the
// same order.
std::int32_t NextRecordNumber(const RecordFile& f) {
  if (f.HoldFrees) return f.Claimed.empty() ? f.RecordCount : f.Claimed.back();
  return f.Header.FirstFree == -1 ? f.RecordCount : f.Header.FirstFree;
}

void AddRecord(RecordFile& f, std::int32_t& n, const void* buffer) {
  TakeRecordNumber(f, n);
  WriteRecord(f, n, buffer);
}

void StartRecordWriteBack(RecordFile& f) {
  WritePendingRecords(f);
  platform::StartWriteBack(f.File);
}

void ReadRecord(RecordFile& f, std::int32_t n, void* buffer) {
  // Waiting records are already in RecordCount but not yet in the file, so they must be written
  // before the read.
  WritePendingRecords(f);
  g_store.StoreError = 0;
  if (n < 0 || n >= f.RecordCount || !platform::ReadAt(f.File, Offset(f, n), buffer, f.Header.RecordLength))
    g_store.StoreError = ErrReadNoRecord;
  CheckStore(f, n);
}

void WriteRecord(RecordFile& f, std::int32_t n, const void* buffer) {
  ++g_store.Changes;
  const std::int32_t length = f.Header.RecordLength;
  // The newest record, right after those appended before it.
  const bool append = n == f.RecordCount - 1 && n > 0 &&
                      (f.PendingCount == 0 || n == f.PendingFirst + f.PendingCount);
  // Appends are written directly until the run reaches kAppendRunToBuffer, then collected. If 50
  // to 52 wait, 53 joins them, but writing 52 again sends the batch out first and then overwrites
  // it in the file. A collected record's write error shows only when its batch is written.
  if (append && (f.PendingCount > 0 || f.AppendRun >= kAppendRunToBuffer)) {
    // Only one file may have records waiting, so the other file's batch goes out before this one
    // starts.
    if (g_store.PendingAppends != &f) {
      WriteAllPendingRecords();
      g_store.PendingAppends = &f;
    }
    if (f.PendingCount == 0) {
      f.PendingFirst = n;
      f.Pending.resize(static_cast<std::size_t>(kAppendBatch) * static_cast<std::size_t>(length));
    }
    std::memcpy(f.Pending.data() + static_cast<std::size_t>(f.PendingCount) * static_cast<std::size_t>(length), buffer,
                static_cast<std::size_t>(length));
    ++f.PendingCount;
    if (f.PendingCount == kAppendBatch) {
      WritePendingRecords(f);
      f.AppendRun = kAppendRunToBuffer;  // the run goes on
    }
    return;
  }
  // Worked out before WritePendingRecords, which sets AppendRun to 0.
  const std::int32_t run = append ? f.AppendRun + 1 : 0;
  WritePendingRecords(f);
  f.AppendRun = run;
  Guard(f);
  g_store.StoreError = 0;
  f.Unsynced = true;
  if (!platform::WriteAt(f.File, Offset(f, n), buffer, static_cast<std::size_t>(length)))
    g_store.StoreError = ErrWriteNoRecord;
  CheckStore(f, n);
  // A record written past the end makes the file that long.
  if (n >= f.RecordCount) f.RecordCount = n + 1;
}

void WriteRecords(RecordFile& f, std::int32_t first, std::int32_t count, const void* buffer) {
  ++g_store.Changes;
  WritePendingRecords(f);
  Guard(f);
  g_store.StoreError = 0;
  f.Unsynced = true;
  const auto bytes = static_cast<std::size_t>(count) * f.Header.RecordLength;
  if (count < 1 || !platform::WriteAt(f.File, Offset(f, first), buffer, bytes)) g_store.StoreError = ErrWriteNoRecord;
  CheckStore(f, first);
  if (first + count > f.RecordCount) f.RecordCount = first + count;
}

void ReadRecords(RecordFile& f, std::int32_t first, std::int32_t count, void* buffer) {
  WritePendingRecords(f);
  g_store.StoreError = 0;
  const auto bytes = static_cast<std::size_t>(count) * f.Header.RecordLength;
  // Compared by subtraction because first + count could overflow. With 10 records and first 8,
  // count may be at most 2.
  if (first < 0 || count < 1 || count > f.RecordCount - first ||
      !platform::ReadAt(f.File, Offset(f, first), buffer, bytes))
    g_store.StoreError = ErrReadNoRecord;
  CheckStore(f, first);
}

void FreeRecord(RecordFile& f, std::int32_t n) {
  // Freeing the header or a record outside the file (a damaged index names
  // it) would overwrite the header or chain a record that is not there.
  if (n < 1 || n >= f.RecordCount) StoreFatalWith(ErrDamagedIndex);
  if (f.HoldFrees) {
    ++g_store.Changes;
    // Only noted: the record keeps its content until ReleaseHeldFrees puts it on the chain.
    f.HeldFrees.push_back(n);
    return;
  }
  StoreI32(g_store.StoreScratch, f.Header.FirstFree);
  // The record gets its link before the header names it, so a failed write stops with FirstFree
  // still at the old chain.
  WriteRecord(f, n, g_store.StoreScratch);
  f.Header.FirstFree = n;
  ++f.Header.FreeCount;
}

void ReleaseHeldFrees(RecordFile& f) {
  const bool hold = f.HoldFrees;
  // With holding on, FreeRecord would append to HeldFrees while the loop below walks it. Example:
  // the chain gave 7 then 4, so Claimed is 4, 7; freeing 4, 7 and then a held 9 leaves the chain
  // 9, 7, 4.
  f.HoldFrees = false;
  // Claimed records go back first, in their old chain order; the records
  // freed by the work since come before them, reused first as without
  // holding.
  for (std::int32_t n : f.Claimed) FreeRecord(f, n);
  for (std::int32_t n : f.HeldFrees) FreeRecord(f, n);
  f.Claimed.clear();
  f.HeldFrees.clear();
  f.Taken.clear();
  f.HoldFrees = hold;
}

// Walks the chain without changing it. Afterwards next is the first free record not in the list,
// or -1 at the chain's end; count also bounds the walk if the links form a loop.
std::vector<std::int32_t> PeekFreeRecords(RecordFile& f, std::size_t count, std::int32_t& next) {
  std::vector<std::int32_t> out;
  std::int32_t& n = next;
  n = f.Header.FirstFree;
  while (out.size() < count && n != -1) {
    if (n < 1 || n >= f.RecordCount) StoreFatalWith(ErrDamagedIndex);
    out.push_back(n);
    ReadRecord(f, n, g_store.StoreScratch);
    n = LoadI32(g_store.StoreScratch);
  }
  return out;
}

void ClaimFreeRecords(RecordFile& f, std::size_t count) {
  const bool hold = f.HoldFrees;
  // With holding on, TakeRecordNumber would draw on Claimed or the end of the file and never move
  // FirstFree.
  f.HoldFrees = false;
  std::vector<std::int32_t> taken;
  while (taken.size() < count && f.Header.FirstFree != -1) {
    std::int32_t n = 0;
    TakeRecordNumber(f, n);
    taken.push_back(n);
  }
  // Handed out from the back: in the order the chain gave them.
  f.Claimed.assign(taken.rbegin(), taken.rend());
  f.HoldFrees = hold;
}

void CheckStore(RecordFile& f, std::int32_t n) {
  (void)f;
  (void)n;
  // Looks at whatever StoreError holds, so each operation sets or clears it beforehand; a value
  // left over would stop the next one.
  if (g_store.StoreError != 0) StoreFatal();
}

}  // namespace ZM_STORAGE_ABI
