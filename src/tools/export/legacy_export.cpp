/*
 * Exports a version-1 card file by reading its records directly, without opening a card store. The
 * order comes from the index when that is sound and each record it names holds a card; otherwise
 * the data file is scanned from front to back. Both ways share LegacyData, whose headerSound
 * decides whether the index and the free chain are used at all. The order is complete before the
 * output is touched, and the writing loop then reads each record a second time.
 */
#include "tools/export/legacy_export.h"

#include <string>
#include <vector>

#include "cards/check/file_check.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/mapped_file.h"
#include "platform/text_file.h"
#include "storage/index_image.h"
#include "tools/common/console_counter.h"
#include "tools/common/interchange.h"
#include "tools/common/set_name.h"
#include "tools/common/tool_failure.h"

static_assert(MaxKeyLength == LegacyKeyLength, "kartexp checks the index with the engine's version-1 build");

namespace {

constexpr int kTitleOffset = 0;
// Title and lines each take 69 bytes, a length byte and up to 68 characters. The title fills 0 to
// 68, the first line starts at 69, and 15 lines end where the mark begins: 69 + 15 * 69 = 1104.
constexpr int kLineOffset = 69;
constexpr int kMarkOffset = 1104;
constexpr std::size_t kMaxTitle = 68, kMaxLine = 68, kMaxMark = 1;

using Record = std::vector<unsigned char>;

// The length byte is cut to the maximum, so a damaged 200 in a line gives 68 characters and the
// view does not run into the next field. The view points into the record and changes with the next
// read into it.
std::string_view Field(const Record& record, int offset, std::size_t maximum) {
  std::size_t n = record[static_cast<std::size_t>(offset)];
  if (n > maximum) n = maximum;
  return {reinterpret_cast<const char*>(record.data() + offset + 1), n};
}

// A record that holds a card: title of 1-68 characters, lines of at most 68,
// a mark of at most one.
bool IsCardRecord(const Record& r) {
  if (r[kTitleOffset] < 1 || r[kTitleOffset] > kMaxTitle || r[kMarkOffset] > kMaxMark) return false;
  // Line i has its length byte at 69 + 69 * i: 69 for the first, 1035 for the fifteenth.
  for (int i = 0; i < LegacyLineCount; ++i)
    if (r[static_cast<std::size_t>(kLineOffset + 69 * i)] > kMaxLine) return false;
  return true;
}

struct LegacyData {
  platform::FileHandle file;
  RecordFileShape shape;
  bool headerSound = false;

  // Reads as many bytes as r already holds, so the caller has to size it to LegacyRecordLength
  // beforehand. Record n starts at n * LegacyRecordLength.
  bool Read(std::int32_t n, Record& r) const {
    return platform::ReadAt(file, static_cast<std::int64_t>(n) * LegacyRecordLength, r.data(), r.size());
  }
};

// The records to export in title order, or false when the index cannot be
// used: missing, damaged, or naming a record that is no card.
bool IndexOrder(const LegacyData& data, const std::string& crdName, std::vector<std::int32_t>& refs) {
  refs.clear();
  if (!data.headerSound || platform::KindOfFile(crdName) != platform::FileKind::Regular) return false;
  platform::MappedFile crd;
  if (crd.Open(crdName) != 0) return false;
  // Record 0 holds no card, so with a RecordCount of 10 the references may run from 1 to 9.
  const std::int32_t lastRecord = data.shape.RecordCount - 1;
  const IndexImageCheck check = CheckIndexImage(
      {crd.Data(), crd.Size(), LegacyKeyLength}, [&](std::string_view, std::int32_t ref, std::string& problem) {
        // Called for the entries of the index during the check, so the same walk that tests the
        // index also collects the order.
        if (ref < 1 || ref > lastRecord) problem = "Verweis auf einen fehlenden Satz";
        refs.push_back(ref);
        return problem.empty();
      });
  // refs may be partly filled when false is returned; the caller then replaces it with the order
  // of the data file.
  if (!check.Ok) return false;
  // A single unusable record rejects the whole index. As this is found out before anything is
  // written, the fallback never has to mend a half-written file.
  Record r(LegacyRecordLength);
  for (std::int32_t n : refs)
    if (!data.Read(n, r) || !IsCardRecord(r)) return false;
  return true;
}

// Every record that holds a card, in file order; free records are left out
// when the free chain is sound (else the record test alone decides).
std::vector<std::int32_t> DataFileOrder(const LegacyData& data) {
  std::vector<bool> isFree;
  // assign sets the whole list anew, whatever a failed walk left in it, with one entry for each
  // record so that the lookup by number below stays in range.
  if (!data.headerSound || !WalkFreeChain(data.file, data.shape, isFree)) isFree.assign(static_cast<std::size_t>(data.shape.RecordCount), false);
  std::vector<std::int32_t> refs;
  Record r(LegacyRecordLength);
  // A record that cannot be read is passed over here and does not end the export.
  for (std::int32_t n = 1; n < data.shape.RecordCount; ++n)
    if (!isFree[static_cast<std::size_t>(n)] && data.Read(n, r) && IsCardRecord(r)) refs.push_back(n);
  return refs;
}

std::string Plural(std::int32_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

// Returns the number of cards written; a failure does not return but ends the tool with its
// message.
std::int32_t ExportLegacyCardFile(std::string_view sourceArgument, std::string_view destinationArgument,
                                  TextEncoding encoding) {
  // D names the set kartimp D makes of the output: one kartei can open.
  if (!destinationArgument.empty())
    if (std::string problem = SetNameProblem(destinationArgument); !problem.empty())
      ToolFailure(problem + std::string(" Bitte einen anderen Namen für die Austauschdatei angeben, etwa "_cp) +
                      SuggestedSetName(destinationArgument) + ".",
                  ToolBadInput);
  const std::string source = platform::UpperCaseName(platform::WithoutExtension(sourceArgument));
  const std::string datName = source + ".DAT";
  const std::string crdName = source + ".CRD";
  if (platform::KindOfFile(datName) == platform::FileKind::Missing)
    ToolFailure(std::string("Fehler: Quelldatei "_cp) + datName + std::string(" nicht gefunden"_cp), ToolBadInput);
  if (std::string problem = InputFileProblem(datName); !problem.empty()) ToolFailure(problem, ToolBadInput);

  LegacyData data;
  if (int rc = platform::OpenFileForReading(datName, data.file); rc != 0)
    ToolFailure(FileErrorText(datName, "gelesen"_cp, rc), ToolBadInput);
  data.headerSound = ReadRecordFileShape(data.file, LegacyRecordLength, data.shape);
  if (!data.headerSound) {
    const std::int64_t size = platform::FileSize(data.file);
    data.shape = RecordFileShape{};
    // Without a sound header the count comes from the file's length, and an incomplete record at
    // the end is dropped: ten and a half records give 10. A size of 0 or less gives 0, so the scan
    // finds no cards.
    data.shape.RecordCount = static_cast<std::int32_t>(size > 0 ? size / LegacyRecordLength : 0);
  }

  std::vector<std::int32_t> order;
  const bool byIndex = IndexOrder(data, crdName, order);
  if (!byIndex) {
    // The header is named first because without a sound one IndexOrder gives up before it looks at
    // the index, so nothing is known about that file.
    const std::string damaged = data.headerSound ? std::string("Die Indexdatei "_cp) + crdName +
                                                       std::string(" fehlt, ist nicht lesbar oder beschädigt."_cp)
                                                 : std::string("Der Kopf der Datendatei "_cp) + datName +
                                                       std::string(" ist beschädigt."_cp);
    ToolMessage(std::string("Hinweis: "_cp) + damaged +
                std::string(" Die unversehrten Karten der Datendatei werden in ihrer Reihenfolge ausgegeben."_cp));
    order = DataFileOrder(data);
  }

  // The output replaces a file of its name; what lies there is removed first
  // and the file made anew, so a planted link is never written through.
  const std::string outName = InterchangeFileName(destinationArgument);
  if (platform::KindOfFile(outName) == platform::FileKind::Directory)
    ToolFailure(FileErrorText(outName, "angelegt"_cp, 5), ToolFailed);
  if (platform::NameTaken(outName)) platform::DeleteFile(outName);
  platform::TextFileWriter out;
  if (int rc = out.CreateNew(outName); rc != 0) ToolFailure(FileErrorText(outName, "angelegt"_cp, rc), ToolFailed);

  Record record(LegacyRecordLength);
  std::string_view lines[LegacyLineCount];
  std::int32_t count = 0;
  ConsoleCounter counter(1);
  for (std::int32_t n : order) {
    // This record could be read when the order was made, so a failure now is a read error that
    // stops the export; skipping it would lose a card unnoticed.
    if (!data.Read(n, record)) ToolFailure(FileErrorText(datName, "gelesen"_cp, 30), ToolFailed);
    // The views point into record, so the card has to be written before the next Read fills it.
    for (int i = 0; i < LegacyLineCount; ++i) lines[i] = Field(record, kLineOffset + 69 * i, kMaxLine);
    WriteInterchangeCard(out, Field(record, kTitleOffset, kMaxTitle), Field(record, kMarkOffset, kMaxMark), lines,
                         encoding);
    if (int rc = out.Flush(); rc != 0) ToolFailure(FileErrorText(outName, "geschrieben"_cp, rc), ToolFailed);
    ++count;
    counter.Show(count);
  }
  if (count > 0) {
    counter.Show(count, true);
    counter.EndLine();
  }
  if (int rc = out.Close(); rc != 0) ToolFailure(FileErrorText(outName, "geschrieben"_cp, rc), ToolFailed);
  platform::CloseFile(data.file);
  // Only after a scan, where the count tells the user how much was found. It is shown for none as
  // well: "0 unversehrte Karten in ALT.DAT gefunden."
  if (!byIndex)
    ToolMessage(Plural(count, "unversehrte Karte"_cp, "unversehrte Karten"_cp) + " in " + datName + " gefunden.");
  return count;
}
