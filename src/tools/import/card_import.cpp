#include "tools/import/card_import.h"

#include <string>
#include <vector>

#include "cards/card.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/text_file.h"
#include "tools/common/card_file_lock.h"
#include "tools/common/console_counter.h"
#include "tools/common/interchange.h"
#include "tools/common/set_replacement.h"
#include "tools/common/tool_failure.h"

namespace {

// The three files the store opened must be the temporary files created
// for it, not something put in their place meanwhile.
bool StoreOnTemporaryFiles(const CardStore& store, const SetReplacement& set) {
  return platform::IsFileNamed(store.Data.File, set.TempName(".DAT")) &&
         platform::IsFileNamed(store.ChunkIndex.File, set.TempName(".ZKX")) &&
         platform::IsFileNamed(store.TitleIndex.File, set.TempName(".CRP"));
}

// The store written and committed to disk, then closed.
void CommitAndClose(CardStore& store) {
  SaveKeyIndex(store.ChunkIndex, true);
  SaveKeyIndex(store.TitleIndex, true);
  SaveRecordFile(store.Data, true);
  CloseCardStore(store);
}

std::string BackupLine(const std::string& base, const std::vector<std::string>& backups) {
  std::string line = std::string("Die bisherige Kartei "_cp) + base + std::string(" ist gesichert als "_cp);
  for (std::size_t i = 0; i < backups.size(); ++i) line += (i == 0 ? "" : ", ") + backups[i];
  return line + ".";
}

}  // namespace

std::int32_t ImportInterchangeFile(std::string_view argument, bool showCount) {
  const std::string base = platform::UpperCaseName(platform::WithoutExtension(argument));
  const std::string inputName = base + ".$$$";
  if (std::string problem = InputFileProblem(inputName); !problem.empty()) ToolFailure(problem, ToolBadInput);

  // A set that kartei has open is not replaced under it.
  const std::string datName = base + ".DAT";
  platform::FileLock lock;
  if (!LockCardDataFile(lock, datName)) ToolFailure(CardFileInUseText(base), ToolSetInUse);

  platform::TextFileReader in;
  if (int rc = in.Open(inputName); rc != 0) ToolFailure(FileErrorText(inputName, "gelesen"_cp, rc), ToolBadInput);

  SetReplacement set(base, ChunkRecordLength);
  switch (set.Prepare()) {
    case SetReplacement::Prepared::Ready: break;
    case SetReplacement::Prepared::InUse: ToolFailure(CardFileInUseText(base), ToolSetInUse);
    case SetReplacement::Prepared::Failed: ToolFailure(set.message(), ToolFailed);
  }
  SetToolCleanup([&set] { set.Discard(); });

  static CardStore store;
  CreateCardStore(store, set.TempName(".DAT"), set.TempName(".ZKX"));
  if (!StoreOk) ToolFailure(StoreErrorText(StoreError != 0 ? StoreError : 5), ToolFailed);
  if (!StoreOnTemporaryFiles(store, set))
    ToolFailure("Fehler: Eine temporäre Datei wurde während des Anlegens ersetzt."_cp, ToolFailed);

  static Card card;
  card.ClearLines();
  std::int32_t count = 0;
  ConsoleCounter counter(1);
  while (!in.AtEnd()) {
    ReadInterchangeCard(in, card.Title, card.Mark, &card.Lines[1]);
    if (in.Error() != 0) break;
    WriteCard(store, card, card.Title, false);  // a title met before is dropped
    ++count;
    if (showCount) counter.Show(count);
  }
  if (in.Error() != 0) ToolFailure(FileErrorText(inputName, "gelesen"_cp, in.Error()), ToolFailed);
  if (showCount && count > 0) {
    counter.Show(count, true);
    platform::ConsoleWriteLine();
  }
  CommitAndClose(store);
  in.Close();

  std::vector<std::string> backups;
  if (!set.PutInPlace(backups)) ToolFailure(set.message(), ToolFailed);
  SetToolCleanup(nullptr);
  if (!backups.empty()) ToolMessage(BackupLine(base, backups));
  return count;
}
