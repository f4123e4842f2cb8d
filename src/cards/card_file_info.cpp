/*
 * Turns the .INF record into a CardFileInfo and back, and reads or writes it as one whole file.
 * Packing and unpacking work on a caller's buffer of CardFileInfoSize bytes and report no errors;
 * the two file functions end in a run-time error when input or output fails.
 */
#include "cards/card_file_info.h"

#include <cstring>
#include <string>

#include "cards/check/crc32.h"
#include "platform/file_io.h"
#include "platform/runtime_error.h"

namespace {

constexpr int kCountsAt = 58;

// Lowest byte first, whatever the machine's own order: 300 in 4 bytes becomes 44, 1, 0, 0.
void Put(unsigned char* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t Get(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

}  // namespace

void PackCardFileInfo(const CardFileInfo& info, unsigned char* out) {
  std::memset(out, 0, CardFileInfoSize);
  std::size_t n = info.FormName.size() < MaxFormNameLength ? info.FormName.size() : MaxFormNameLength;
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, info.FormName.data(), n);
  out[80] = info.FormInUse ? 1 : 0;
  // A name of 57 characters ends at byte 57, just before the counts at 58; with a longer one the
  // counts are left out and the name is kept.
  if (info.Counts && n <= static_cast<std::size_t>(MaxFormNameWithCounts)) {
    unsigned char* c = out + kCountsAt;
    c[0] = 'Z';
    c[1] = 'C';
    Put(c + 2, static_cast<std::uint32_t>(info.Counts->Cards), 4);
    Put(c + 6, static_cast<std::uint32_t>(info.Counts->Marks), 4);
    Put(c + 10, info.Counts->Fingerprint, 8);
    // Comes last, as it covers the 18 bytes filled above.
    Put(c + 18, Crc32(c, 18), 4);
  }
}

CardFileInfo UnpackCardFileInfo(const unsigned char* in) {
  CardFileInfo info;
  // A length byte above 79 is cut to 79, so the name cannot run into FormInUse at byte 80.
  std::size_t n = in[0] < MaxFormNameLength ? in[0] : MaxFormNameLength;
  info.FormName.assign(reinterpret_cast<const char*>(in + 1), n);
  info.FormInUse = in[80] != 0;
  const unsigned char* c = in + kCountsAt;
  // The length is tested first, so the characters of a long name are not taken for counts; a wrong
  // CRC leaves Counts empty and the name still valid.
  if (n <= static_cast<std::size_t>(MaxFormNameWithCounts) && c[0] == 'Z' && c[1] == 'C' && Get(c + 18, 4) == Crc32(c, 18))
    info.Counts = KeptCounts{static_cast<std::int32_t>(Get(c + 2, 4)), static_cast<std::int32_t>(Get(c + 6, 4)), Get(c + 10, 8)};
  return info;
}

void ReadCardFileInfo(std::string_view name, CardFileInfo& info) {
  platform::FileHandle f;
  if (int rc = platform::OpenFileForReading(name, f); rc != 0) platform::RunTimeError(rc);
  unsigned char record[CardFileInfoSize];
  bool ok = platform::ReadAt(f, 0, record, sizeof record);
  // Closed before either error is raised, because RunTimeError ends the program.
  int rc = platform::CloseFile(f);
  if (!ok) platform::RunTimeError(platform::kDiskReadError);
  if (rc != 0) platform::RunTimeError(rc);
  info = UnpackCardFileInfo(record);
}

void WriteCardFileInfo(std::string_view name, const CardFileInfo& info) {
  // Written beside it and put in its place at once, so a crash while
  // writing never leaves a short .INF that would stop every later start.
  unsigned char record[CardFileInfoSize];
  PackCardFileInfo(info, record);
  const int rc = platform::WriteFileReplacing(name, record, sizeof record);
  if (rc == platform::kWriteIncomplete) platform::RunTimeError(platform::kDiskWriteError);
  if (rc != 0) platform::RunTimeError(rc);
}
