#include "tools/import/card_import.h"

#include <string>
#include <vector>

#include "cards/card.h"
#include "cards/card_loader.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "cards/check/set_journal.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/mapped_file.h"
#include "platform/text_file.h"
#include "storage/index_builder.h"
#include "storage/key_sorter.h"
#include "tools/common/card_file_lock.h"
#include "tools/common/console_counter.h"
#include "tools/common/csv_file.h"
#include "tools/common/interchange.h"
#include "tools/common/set_replacement.h"
#include "tools/common/tool_failure.h"

namespace {

constexpr std::int64_t kDropPagesEvery = 8192;  // CSV records
constexpr std::size_t kMarkKeysBudget = std::size_t{4} << 20;

// The three files the store opened must be the temporary files created
// for it, not something put in their place meanwhile.
bool StoreOnTemporaryFiles(const CardStore& store, const SetReplacement& set) {
  return platform::IsFileNamed(store.Data.File, set.TempName(".DAT")) &&
         platform::IsFileNamed(store.ChunkIndex.File, set.TempName(".ZKX")) &&
         platform::IsFileNamed(store.TitleIndex.File, set.TempName(".CRP"));
}

// The card of one CSV record: title, mark and text cut to what a card holds.
// True when something had to be cut.
bool CsvCard(const std::vector<std::string>& fields, Card& card, std::int64_t& unmapped) {
  static const std::string empty;
  const std::string& title = fields.size() > 0 ? fields[0] : empty;
  const std::string& mark = fields.size() > 1 ? fields[1] : empty;
  const std::string& text = fields.size() > 2 ? fields[2] : empty;
  bool cut = false;
  card.Title = CardTextFromUtf8(title, unmapped);
  if (card.Title.size() > static_cast<std::size_t>(MaxTitleLength)) {
    card.Title.resize(MaxTitleLength);
    cut = true;
  }
  card.Mark = mark == "*" ? "*" : "";
  card.ClearLines();
  std::size_t start = 0;
  for (int i = 1; start <= text.size() && !text.empty(); ++i) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (i > CardLineCount) {
      cut = true;
      break;
    }
    std::string& line = card.Lines[static_cast<std::size_t>(i)];
    line = CardTextFromUtf8(std::string_view(text).substr(start, end - start), unmapped);
    std::size_t kept = line.size();
    while (kept > 0 && line[kept - 1] == ' ') --kept;
    if (kept > static_cast<std::size_t>(MaxLineLength)) cut = true;
    if (line.size() > static_cast<std::size_t>(MaxLineLength)) line.resize(MaxLineLength);
    start = end + 1;
  }
  return cut;
}

std::string Plural(std::int64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The store written and committed to disk, then closed.
void CommitAndClose(CardStore& store) {
  SaveKeyIndex(store.ChunkIndex, true);
  SaveKeyIndex(store.TitleIndex, true);
  SaveRecordFile(store.Data, true);
  CloseCardStore(store);
}

std::string BackupLine(const std::string& base, const std::vector<std::string>& backups) {
  std::string line;
  line += "Die bisherige Kartei "_cp;
  line += base;
  line += " ist gesichert als "_cp;
  for (std::size_t i = 0; i < backups.size(); ++i) line += (i == 0 ? "" : ", ") + backups[i];
  return line + ".";
}

}  // namespace

std::int32_t ImportCardFile(std::string_view argument, const ImportOptions& options) {
  const std::string base = platform::UpperCaseName(platform::WithoutExtension(argument));
  const std::string inputName = base + (options.csv ? ".CSV" : ".$$$");
  if (std::string problem = InputFileProblem(inputName); !problem.empty()) ToolFailure(problem, ToolBadInput);

  // Moves of an earlier run that was stopped are completed first.
  CompletedJournal earlier;
  CompleteJournal(base, earlier);
  // A set that kartei has open is not replaced under it.
  const std::string datName = base + ".DAT";
  platform::FileLock lock;
  if (!LockCardDataFile(lock, datName)) ToolFailure(CardFileInUseText(base), ToolSetInUse);

  platform::TextFileReader in;
  platform::MappedFile csvFile;
  TextEncoding encoding = TextEncoding::Utf8;
  if (options.csv) {
    if (int rc = csvFile.Open(inputName); rc != 0) ToolFailure(FileErrorText(inputName, "gelesen"_cp, rc), ToolBadInput);
  } else {
    if (int rc = in.Open(inputName); rc != 0) ToolFailure(FileErrorText(inputName, "gelesen"_cp, rc), ToolBadInput);
    encoding = options.encoding ? *options.encoding : DetectInterchangeEncoding(inputName);
  }

  SetReplacement set(base, ChunkRecordLength, options.csv);
  switch (set.Prepare()) {
    case SetReplacement::Prepared::Ready: break;
    case SetReplacement::Prepared::InUse: ToolFailure(CardFileInUseText(base), ToolSetInUse);
    case SetReplacement::Prepared::Failed: ToolFailure(set.message(), ToolFailed);
  }
  SetToolCleanup([&set] { set.Discard(); });

  static CardStore store;
  static KeyIndex marks;
  CreateCardStore(store, set.TempName(".DAT"), set.TempName(".ZKX"));
  if (!StoreOk) ToolFailure(StoreErrorText(StoreError != 0 ? StoreError : 5), ToolFailed);
  if (!StoreOnTemporaryFiles(store, set))
    ToolFailure("Fehler: Eine temporäre Datei wurde während des Anlegens ersetzt."_cp, ToolFailed);
  if (options.csv) {
    CreateKeyIndex(marks, set.TempName(".TAG"), TitleKeyLength, false);
    if (!StoreOk) ToolFailure(StoreErrorText(StoreError != 0 ? StoreError : 5), ToolFailed);
    if (!platform::IsFileNamed(marks.File, set.TempName(".TAG")))
      ToolFailure("Fehler: Eine temporäre Datei wurde während des Anlegens ersetzt."_cp, ToolFailed);
  }

  // The cards go in through the loader: records appended as they come, both
  // indexes built whole at the end.
  CardLoader loader(store);
  KeySorter markKeys(set.TempName(".DAT"), kMarkKeysBudget);
  static Card card;
  card.ClearLines();
  std::int32_t count = 0;
  std::int64_t unmapped = 0, cut = 0;
  ConsoleCounter counter(1);
  auto counted = [&] {
    ++count;
    if (options.showCount) counter.Show(count);
  };
  if (options.csv) {
    CsvReader reader({reinterpret_cast<const char*>(csvFile.Data()), static_cast<std::size_t>(csvFile.Size())});
    std::vector<std::string> fields;
    reader.Next(fields);  // the header
    std::int64_t records = 0;
    while (reader.Next(fields)) {
      if (++records % kDropPagesEvery == 0) csvFile.DropResidentPages();  // read pages need not stay
      if (CsvCard(fields, card, unmapped)) ++cut;
      const bool added = loader.Add(card, card.Title);  // a title met before is dropped
      if (added && card.Mark == "*") markKeys.Add(card.Title, 0);
      counted();
    }
  } else {
    while (!in.AtEnd()) {
      ReadInterchangeCard(in, card.Title, card.Mark, &card.Lines[1], encoding, unmapped);
      if (in.Error() != 0) break;
      loader.Add(card, card.Title);  // a title met before is dropped
      counted();
    }
    if (in.Error() != 0) ToolFailure(FileErrorText(inputName, "gelesen"_cp, in.Error()), ToolFailed);
  }
  if (options.showCount && count > 0) {
    counter.Show(count, true);
    platform::ConsoleWriteLine();
  }
  loader.Finish();
  if (options.csv) {
    BuildKeyIndex(marks, markKeys);
    SaveKeyIndex(marks, true);
    CloseKeyIndex(marks);
  }
  CommitAndClose(store);
  in.Close();
  csvFile.Close();

  std::vector<std::string> backups;
  if (!set.PutInPlace(backups)) ToolFailure(set.message(), ToolFailed);
  SetToolCleanup(nullptr);
  if (!backups.empty()) ToolMessage(BackupLine(base, backups));
  if (std::string warning = UnmappedCharactersText(unmapped); !warning.empty()) ToolMessage(warning);
  if (cut > 0)
    ToolMessage(std::string("Warnung: "_cp) + Plural(cut, "Karte war"_cp, "Karten waren"_cp) +
                std::string(" länger als eine Karte fassen kann (199 Zeilen, 68 Zeichen je Zeile und Titel) und wurde"_cp) +
                (cut == 1 ? "" : "n") + std::string(" gekürzt."_cp));
  return count;
}
