/*
 * Builds and takes apart chunk keys, a title followed by a three-character number, and lays out
 * the record that carries one. KeyText and ChunkKeyOf share one reading of the key, and
 * SplitChunkKey undoes AppendChunkNumber for 1 to 999.
 */
#include "cards/chunk_record.h"

#include <cstring>

std::string_view ChunkRecord::KeyText() const { return ChunkKeyOf(reinterpret_cast<const unsigned char*>(this)); }

std::string_view ChunkKeyOf(const unsigned char* record) {
  const std::size_t n = record[0] <= ChunkKeyLength ? record[0] : ChunkKeyLength;
  return {reinterpret_cast<const char*>(record + 1), n};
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
  // Digits fill from the right: 67 puts '7' in digits[2] and '6' in digits[1], and digits[0] stays
  // blank.
  for (int i = 2; i >= 0 && n > 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
  key.append(digits, 3);
}

std::string ChunkNumberText(int n) {
  std::string s;
  AppendChunkNumber(s, n);
  return s;
}

bool SplitChunkKey(std::string_view key, std::string_view& title, int& n) {
  if (key.size() < 4) return false;
  const std::string_view digits = key.substr(key.size() - 3);
  int value = 0;
  bool started = false;
  for (char c : digits) {
    if (c == ' ' && !started) continue;
    // After the first digit a blank fails here, so "1 2" is refused, as is a leading zero in
    // "012".
    if (c < '0' || c > '9' || (c == '0' && !started)) return false;
    started = true;
    value = value * 10 + (c - '0');
  }
  if (value < 1) return false;
  title = key.substr(0, key.size() - 3);
  n = value;
  return true;
}
