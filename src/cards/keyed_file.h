// A data file paired with a key index whose DataRefs are its record numbers
// (the .DAT/.ZKX pair of a card file).  Results in StoreOk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/key_index.h"
#include "storage/record_file.h"

struct KeyedFile {
  RecordFile Data;
  KeyIndex ChunkIndex;
};

// Creates both files; StoreOk true only when both were created.
void CreateKeyedFile(KeyedFile& kf, std::string_view dataName, std::uint16_t recordLength,
                     std::string_view indexName, std::uint8_t keyLength);
// Opens the data file and, when that worked, the index.  On failure nothing
// stays open, StoreOk is false and StoreError holds the system's code.
// ReadOnly: both only read, and closing them writes nothing.
void OpenKeyedFile(KeyedFile& kf, std::string_view dataName, std::uint16_t recordLength,
                   std::string_view indexName, std::uint8_t keyLength, OpenMode mode = OpenMode::ReadWrite);
void CloseKeyedFile(KeyedFile& kf);

// Adds the record under the key; StoreOk false (nothing written) when the
// key is present.
void KeyedAdd(KeyedFile& kf, std::string& key, const void* record);
// Frees the key's record and removes the key; StoreOk = it was present.
void KeyedRemove(KeyedFile& kf, std::string& key);
// exact: the record of the key.  Not exact: the record of the first key
// greater than or equal to key, accepted only when it contains the text
// asked for.  key receives the key found.
void KeyedRead(KeyedFile& kf, void* record, std::string& key, bool exact);

// Forgets a record file without writing its header (after a failed open).
void DropRecordFile(RecordFile& f);
