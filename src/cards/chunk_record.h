// The 328-byte record of a card file's .DAT file: one chunk of a card.
//
//   0   1  ChunkKey length (3-71)
//   1  71  ChunkKey: title + ChunkNumberText(n); bytes after the key are 03
//  72   1  ChunkText length (2-250)
//  73 255  ChunkText: packed lines (length byte + characters); then 03 bytes
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int ChunkRecordLength = 328;
inline constexpr int ChunkKeyLength = 71;
inline constexpr int ChunkTextCapacity = 255;
inline constexpr int ChunkTextLimit = 250;  // packing never passes this
inline constexpr char ChunkFiller = 3;
inline constexpr int MaxChunkNumber = 999;

struct ChunkRecord {
  std::uint8_t KeyLength;
  char Key[ChunkKeyLength];
  std::uint8_t TextLength;
  char Text[ChunkTextCapacity];

  std::string_view KeyText() const;   // the key, its length byte capped at 71
  std::string_view ChunkText() const;  // the text, its length byte as stored
  // Key and text filled with 03 bytes; the key set, the text empty.
  void Start(std::string_view key);
};
static_assert(sizeof(ChunkRecord) == ChunkRecordLength);

// The key of a chunk record as it lies in a file's 328 bytes (its length
// byte capped at 71), as KeyText gives it.
std::string_view ChunkKeyOf(const unsigned char* record);

// The chunk number right-aligned in three characters: "  1", " 10", "100".
std::string ChunkNumberText(int n);
// Appends ChunkNumberText(n) to key without building a new string.
void AppendChunkNumber(std::string& key, int n);
// The title and chunk number of a chunk key: true when the key is a title of
// at least one character followed by ChunkNumberText(n), n in 1..999.
bool SplitChunkKey(std::string_view key, std::string_view& title, int& n);
