// Files of fixed-size records with a header record and a free chain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "storage/engine.h"

inline namespace ZM_STORAGE_ABI {

inline constexpr int HeaderFieldsSize = 14;

// Record 0 on disk (little-endian): FirstFree, FreeCount, RootPage, RecordLength.
struct RecordHeader {
  std::int32_t FirstFree = -1;
  std::int32_t FreeCount = 0;
  std::int32_t RootPage = 0;
  std::uint16_t RecordLength = 0;
};
void PackHeader(const RecordHeader& h, unsigned char* out14);
RecordHeader UnpackHeader(const unsigned char* in14);

// Appending many records in a row (import, restore) writes them in
// batches: after kAppendRunToBuffer records appended one after the other,
// further appended records wait in memory, up to kAppendBatch of them, and
// reach the file in one write when the batch is full or before anything
// else touches the file (a read, another write, a free, the header, close)
// or writes an index page (so no page on disk names a record that is not).
// A write that fails stops with ErrWriteNoRecord when the batch is written.
inline constexpr std::int32_t kAppendRunToBuffer = 16;
inline constexpr std::int32_t kAppendBatch = 256;

struct RecordFile {
  platform::FileHandle File;
  std::string Name;
  RecordHeader Header;           // authoritative while the file is open
  std::int32_t RecordCount = 0;  // records including the header
  bool ReadOnly = false;         // opened for reading only: close writes nothing
  // The header as record 0 holds it now (so an unchanged header is not
  // written again).
  RecordHeader WrittenHeader;
  // Something was written since the file was last committed to disk.
  bool Unsynced = false;
  // A file of the open card file set: g_store.BeforeWrite is told before
  // anything of it is written.
  bool Guarded = false;
  // While set, freed records are held back (HeldFrees, not written, not
  // chained) and new records come from Claimed (free records taken off the
  // chain by ClaimFreeRecords) or from the end of the file: nothing that
  // held data when the records were claimed is overwritten until
  // ReleaseHeldFrees.  Every record handed out meanwhile goes to Taken.
  bool HoldFrees = false;
  std::vector<std::int32_t> HeldFrees;
  std::vector<std::int32_t> Claimed;
  std::vector<std::int32_t> Taken;
  // Appended records not yet in the file: PendingFirst .. + PendingCount - 1.
  std::vector<unsigned char> Pending;
  std::int32_t PendingFirst = 0;
  std::int32_t PendingCount = 0;
  std::int32_t AppendRun = 0;  // records appended one after the other so far
};

// Writes the appended records still in memory, of this file / of any file.
void WritePendingRecords(RecordFile& f);
void WriteAllPendingRecords();

// Files that are only read (the version-1 card files of kartexp) are opened
// for reading, so read-only files can be read and nothing of them changes.
enum class OpenMode { ReadWrite, ReadOnly };

void CreateRecordFile(RecordFile& f, std::string_view name, std::uint16_t recordLength);
void OpenRecordFile(RecordFile& f, std::string_view name, std::uint16_t recordLength,
                    OpenMode mode = OpenMode::ReadWrite);
void CloseRecordFile(RecordFile& f);
void FlushRecordFile(RecordFile& f);
// Writes the appended records still in memory and lets the system start
// putting the file on disk (bulk writers call it as they go, so the commit
// at their end waits less).
void StartRecordWriteBack(RecordFile& f);
// Writes the header; with commit the file is also committed to disk (as
// FlushRecordFile).  The file stays open.
void SaveRecordFile(RecordFile& f, bool commit);
void TakeRecordNumber(RecordFile& f, std::int32_t& n);
// The number TakeRecordNumber would give now; nothing changes.
std::int32_t NextRecordNumber(const RecordFile& f);
void AddRecord(RecordFile& f, std::int32_t& n, const void* buffer);
void ReadRecord(RecordFile& f, std::int32_t n, void* buffer);
void WriteRecord(RecordFile& f, std::int32_t n, const void* buffer);
// Records first .. first + count - 1 from one buffer, in one transfer.
void WriteRecords(RecordFile& f, std::int32_t first, std::int32_t count, const void* buffer);
// Records first .. first + count - 1 into one buffer, in one transfer; all
// of them must lie in the file.
void ReadRecords(RecordFile& f, std::int32_t first, std::int32_t count, void* buffer);
void FreeRecord(RecordFile& f, std::int32_t n);
// Frees the records held back while HoldFrees was set, in the order they
// were freed, and the claimed records not handed out; Taken is emptied.
void ReleaseHeldFrees(RecordFile& f);
// The first count records of the free chain (fewer when it is shorter),
// read from their chain links, and in next the record that follows them on
// the chain; nothing changes.
std::vector<std::int32_t> PeekFreeRecords(RecordFile& f, std::size_t count, std::int32_t& next);
// Takes up to count records off the free chain into Claimed (their chain
// links are read, nothing is written): the records PeekFreeRecords gives.
void ClaimFreeRecords(RecordFile& f, std::size_t count);
void CheckStore(RecordFile& f, std::int32_t n);
// Commits what was written to the file to disk when anything was since the
// last commit; the header is left alone.
void CommitRecordFile(RecordFile& f);
// Writes the header when it differs from what record 0 holds.
void WriteHeaderIfChanged(RecordFile& f);

// Record 0 from the in-memory header (zeros after the 14 header bytes).
void WriteHeader(RecordFile& f);
// Reads record 0 of a file just opened with record unit recordLength into the
// header, sets RecordCount from the file size; a header of another length
// stops with mismatchError.
void ReadHeader(RecordFile& f, std::uint16_t recordLength, std::uint16_t mismatchError);

}  // namespace ZM_STORAGE_ABI
