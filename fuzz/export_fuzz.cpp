// kartexp on a damaged version-1 card file: S.CRD and S.DAT from the input,
// exported to D.$$$.
//
// Input: the 16-bit length (little-endian) of the .CRD image, the image, then
// the .DAT image.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/file_io.h"
#include "tools/export/legacy_export.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t crdLength = data[0] | (data[1] << 8);
  data += 2;
  size -= 2;
  if (crdLength > size) crdLength = size;
  fuzz::ClearScratch();
  fuzz::WriteFile("S.CRD", data, crdLength);
  fuzz::WriteFile("S.DAT", data + crdLength, size - crdLength);
  std::int32_t count = -2;
  fuzz::Run([&] { count = ExportLegacyCardFile("S", "D"); });
  if (count < 0) return 0;
  // Each card comes from an index entry or a record of the data file, and
  // takes at most 17 lines of its fields' lengths.
  const long entries = static_cast<long>((crdLength / (PageItems * (LegacyKeyLength + 9) + 5) + 1) * PageItems);
  const long records = static_cast<long>((size - crdLength) / LegacyRecordLength);
  if (count > entries + records) __builtin_trap();
  const std::int64_t written = platform::FileSizeOf("D.$$$");
  if (written > static_cast<std::int64_t>(count) * (16 * 68 + 1 + 17 * 2)) __builtin_trap();
  return 0;
}
