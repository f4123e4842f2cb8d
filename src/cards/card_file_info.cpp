/*
 * Converts the form template setting of a card file between a struct and a fixed-size record, and
 * moves that record to and from disk. Reading and writing both go through the unpack and pack
 * pair, so the byte layout stays in one place. A disk error is raised as a run-time error and
 * never handed back to the caller.
 */
#include "cards/card_file_info.h"

#include <cstring>
#include <string>

#include "platform/file_io.h"
#include "platform/runtime_error.h"

void PackCardFileInfo(const CardFileInfo& info, unsigned char* out) {
  // Clearing first leaves the unused name bytes zero, so equal infos give equal files.
  std::memset(out, 0, CardFileInfoSize);
  std::size_t n = info.FormName.size() < MaxFormNameLength ? info.FormName.size() : MaxFormNameLength;
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, info.FormName.data(), n);
  out[80] = info.FormInUse ? 1 : 0;
}

CardFileInfo UnpackCardFileInfo(const unsigned char* in) {
  CardFileInfo info;
  // Capped as in packing: a length byte of 200 gives 79 characters, which ends the name just
  // before the flag at 80.
  std::size_t n = in[0] < MaxFormNameLength ? in[0] : MaxFormNameLength;
  info.FormName.assign(reinterpret_cast<const char*>(in + 1), n);
  info.FormInUse = in[80] != 0;
  return info;
}

void ReadCardFileInfo(std::string_view name, CardFileInfo& info) {
  platform::FileHandle f;
  if (int rc = platform::OpenFileForReading(name, f); rc != 0) platform::RunTimeError(rc);
  unsigned char record[CardFileInfoSize];
  bool ok = platform::ReadAt(f, 0, record, sizeof record);
  // Closed before either result is looked at, so a failed read does not leave the file open.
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
