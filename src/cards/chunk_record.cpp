#include "cards/chunk_record.h"

#include <cstring>

std::string_view ChunkRecord::KeyText() const {
  std::size_t n = KeyLength <= ChunkKeyLength ? KeyLength : ChunkKeyLength;
  return {Key, n};
}

std::string_view ChunkRecord::ChunkText() const { return {Text, TextLength}; }

void ChunkRecord::Start(std::string_view key) {
  std::memset(Key, ChunkFiller, sizeof Key);
  std::memset(Text, ChunkFiller, sizeof Text);
  if (key.size() > ChunkKeyLength) key = key.substr(0, ChunkKeyLength);
  KeyLength = static_cast<std::uint8_t>(key.size());
  std::memcpy(Key, key.data(), key.size());
  TextLength = 0;
}

void AppendChunkNumber(std::string& key, int n) {
  char digits[3] = {' ', ' ', ' '};
  if (n >= 1000) {
    key += std::to_string(n);
    return;
  }
  for (int i = 2; i >= 0 && n > 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
  key.append(digits, 3);
}

std::string ChunkNumberText(int n) {
  std::string s;
  AppendChunkNumber(s, n);
  return s;
}
