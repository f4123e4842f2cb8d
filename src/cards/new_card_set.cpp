/*
 * Builds a card set under temporary names and then moves its files to their real names as one
 * journalled step. CreateNewCardSet comes first, the caller fills the store, and InstallNewCardSet
 * ends the work; when either fails, the temporary files are deleted.
 */
#include "cards/new_card_set.h"

#include <vector>

#include "cards/card_store.h"
#include "cards/check/set_journal.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "storage/record_file.h"

namespace {

constexpr std::string_view kExtensions[] = {".DAT", ".ZKX", ".CRP"};

}  // namespace

std::string NewSetTempName(std::string_view base, std::string_view extension) {
  return std::string(base) + "~$" + std::string(extension);
}

void CreateNewCardSet(CardStore& store, std::string_view base) {
  DiscardNewCardSet(base);
  CreateCardStore(store, NewSetTempName(base, ".DAT"), NewSetTempName(base, ".ZKX"));
  if (StoreOk) return;
  // The handles are closed before DiscardNewCardSet deletes the files, and no headers are written
  // for a set that is given up.
  DropRecordFile(store.ChunkIndex);
  DropRecordFile(store.Data);
  DiscardNewCardSet(base);
  StoreOk = false;
}

bool InstallNewCardSet(CardStore& store, std::string_view base, int& error) {
  // Flushing needs the files open, moving them needs them closed, hence this order.
  FlushKeyIndex(store.ChunkIndex);
  FlushKeyIndex(store.TitleIndex);
  FlushRecordFile(store.Data);
  CloseCardStore(store);
  std::vector<FileMove> moves;
  for (std::string_view ext : kExtensions)
    moves.push_back({MoveKind::Move, NewSetTempName(base, ext), std::string(base) + std::string(ext)});
  if (PutFilesInPlace(base, moves, error)) return true;
  DiscardNewCardSet(base);
  return false;
}

void DiscardNewCardSet(std::string_view base) {
  for (std::string_view ext : kExtensions) {
    const std::string name = NewSetTempName(base, ext);
    // A directory of that name is left alone.
    if (platform::KindOfFile(name) == platform::FileKind::Regular || platform::IsSymbolicLink(name))
      platform::DeleteFile(name);
  }
}
