#include "tools/export/legacy_export.h"

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/runtime_error.h"
#include "platform/text_file.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "tools/common/console_counter.h"
#include "tools/common/interchange.h"

static_assert(MaxRecordLength == LegacyRecordLength && MaxKeyLength == LegacyKeyLength,
              "kartexp needs the engine built with the version-1 limits");

namespace {

constexpr int kTitleOffset = 0;
constexpr int kLineOffset = 69;
constexpr int kMarkOffset = 1104;

// A length-prefixed field of the record, its length capped at the maximum.
std::string_view Field(const unsigned char* record, int offset, std::size_t maximum) {
  std::size_t n = record[offset];
  if (n > maximum) n = maximum;
  return {reinterpret_cast<const char*>(record + offset + 1), n};
}

// True when the index file can be read and is a key index of key length 68.
bool IndexReadable(const std::string& name) {
  platform::FileHandle f;
  if (platform::OpenFileForReading(name, f) != 0) return false;
  unsigned char header[HeaderFieldsSize];
  bool ok = platform::ReadAt(f, 0, header, sizeof header);
  platform::CloseFile(f);
  if (!ok) return false;
  KeyIndex probe;
  probe.KeyLength = LegacyKeyLength;
  return UnpackHeader(header).RecordLength == probe.PageLength();
}

}  // namespace

std::int32_t ExportLegacyCardFile(std::string_view sourceArgument, std::string_view destinationArgument) {
  const std::string source = platform::UpperCaseName(platform::WithoutExtension(sourceArgument));
  const std::string datName = source + ".DAT";
  const std::string crdName = source + ".CRD";
  if (!platform::FileExists(datName)) {
    platform::ConsoleWriteLine("Fehler: Quelldatei nicht gefunden"_cp);
    return -1;
  }
  if (!IndexReadable(crdName)) {
    platform::ConsoleWriteLine("Fehler: Indexdatei nicht gefunden"_cp);
    return -1;
  }

  RecordFile data;
  KeyIndex index;
  OpenRecordFile(data, datName, LegacyRecordLength, OpenMode::ReadOnly);
  if (!StoreOk) platform::RunTimeError(StoreError);
  OpenKeyIndex(index, crdName, LegacyKeyLength, false, OpenMode::ReadOnly);
  if (!StoreOk) platform::RunTimeError(StoreError);

  platform::TextFileWriter out;
  if (int rc = out.Create(InterchangeFileName(destinationArgument)); rc != 0) platform::RunTimeError(rc);

  static unsigned char record[LegacyRecordLength];
  std::string key;
  std::string_view lines[LegacyLineCount];
  std::int32_t count = 0;
  ConsoleCounter counter(1);
  for (;;) {
    std::int32_t ref = 0;
    IndexNext(index, ref, key);
    if (!StoreOk) break;
    ReadRecord(data, ref, record);
    for (int i = 0; i < LegacyLineCount; ++i) lines[i] = Field(record, kLineOffset + 69 * i, 68);
    if (int rc = WriteInterchangeCard(out, Field(record, kTitleOffset, 68), Field(record, kMarkOffset, 1), lines);
        rc != 0)
      platform::RunTimeError(rc);
    ++count;
    counter.Show(count);
  }
  if (count > 0) {
    counter.Show(count, true);
    platform::ConsoleWriteLine();
  }
  if (int rc = out.Close(); rc != 0) platform::RunTimeError(rc);
  CloseKeyIndex(index);
  CloseRecordFile(data);
  return count;
}
