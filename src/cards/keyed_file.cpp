/*
 * Pairs a data file with an index that maps a key to a record number and keeps the two in step:
 * adding and removing touch both, and reading goes from key to number to record. Results travel in
 * the shared StoreOk, which the storage calls overwrite, so a result is tested or saved before the
 * next call that would replace it.
 */
#include "cards/keyed_file.h"

#include "cards/card_state.h"
#include "platform/file_io.h"

void DropRecordFile(RecordFile& f) {
  if (f.File.IsOpen()) platform::CloseFile(f.File);
  f = RecordFile{};
}

void CreateKeyedFile(KeyedFile& kf, std::string_view dataName, std::uint16_t recordLength,
                     std::string_view indexName, std::uint8_t keyLength) {
  kf = KeyedFile{};
  CreateRecordFile(kf.Data, dataName, recordLength);
  // CreateKeyIndex overwrites StoreOk, so the data file's result is kept to be combined with the
  // index's.
  bool dataCreated = StoreOk;
  CreateKeyIndex(kf.ChunkIndex, indexName, keyLength, false);
  StoreOk = StoreOk && dataCreated;
}

void OpenKeyedFile(KeyedFile& kf, std::string_view dataName, std::uint16_t recordLength,
                   std::string_view indexName, std::uint8_t keyLength, OpenMode mode) {
  kf = KeyedFile{};
  OpenRecordFile(kf.Data, dataName, recordLength, mode);
  if (!StoreOk) return;
  OpenKeyIndex(kf.ChunkIndex, indexName, keyLength, false, mode);
  if (!StoreOk) DropRecordFile(kf.Data);
}

void CloseKeyedFile(KeyedFile& kf) {
  CloseKeyIndex(kf.ChunkIndex);
  CloseRecordFile(kf.Data);
}

void KeyedAdd(KeyedFile& kf, std::string& key, const void* record) {
  // The key goes in under the number the record will get; when it is
  // present, the insert changes nothing and nothing is written.
  const std::int32_t n = NextRecordNumber(kf.Data);
  IndexInsert(kf.ChunkIndex, n, key);
  if (!StoreOk) return;
  std::int32_t taken = 0;
  AddRecord(kf.Data, taken, record);
  g_cards.LastRecordNumber = taken;
  StoreOk = true;
}

void KeyedRemove(KeyedFile& kf, std::string& key) {
  std::int32_t ref = 0;
  IndexFind(kf.ChunkIndex, ref, key);
  if (!StoreOk) return;
  FreeRecord(kf.Data, ref);
  IndexRemove(kf.ChunkIndex, ref, key);
  StoreOk = true;
}

void KeyedRead(KeyedFile& kf, void* record, std::string& key, bool exact) {
  std::int32_t ref = 0;
  if (exact) {
    IndexFind(kf.ChunkIndex, ref, key);
  } else {
    std::string& asked = g_cards.SearchText;
    // IndexSearch puts the key it found into key, so the text asked for is copied first. Asking
    // for AB accepts ABC, or XAB when that is the next key, but refuses AC.
    asked = key;
    IndexSearch(kf.ChunkIndex, ref, key);
    if (StoreOk && key.find(asked) == std::string::npos) StoreOk = false;
  }
  if (!StoreOk) return;
  ReadRecord(kf.Data, ref, record);
  StoreOk = true;
}
