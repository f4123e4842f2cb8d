#include "platform/block_file.h"

#include <algorithm>
#include <memory>

#include "platform/cp437.h"
#include "platform/file_io.h"

namespace platform {
namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kMaxUtf8Bytes = 4;  // bytes of the longest UTF-8 sequence

// Whether the bytes before the end (or a Ctrl+Z) are UTF-8 with bytes above
// 127; 0 or the code of a failed open or read.
int LooksLikeUtf8(std::string_view name, bool& utf8) {
  utf8 = false;
  FileHandle f;
  if (int rc = OpenFileForReading(name, f); rc != 0) return rc;
  const std::int64_t size = FileSize(f);
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  cp437::Utf8Check check;
  int rc = size < 0 ? 30 : 0;
  for (std::int64_t at = 0; rc == 0 && at < size && check.Valid();) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(size - at, kChunk));
    if (!ReadAt(f, at, chunk.get(), n)) {
      rc = 30;
      break;
    }
    std::string_view piece(chunk.get(), n);
    const bool ended = piece.find(kCtrlZ) != std::string_view::npos;
    if (ended) piece = piece.substr(0, piece.find(kCtrlZ));
    check.Feed(piece);
    if (ended) break;
    at += static_cast<std::int64_t>(n);
  }
  const int closed = CloseFile(f);
  if (rc == 0) rc = closed;
  utf8 = rc == 0 && check.Valid() && check.HighBytes();
  return rc;
}

}  // namespace

int BlockFileReader::Open(std::string_view name) {
  if (int rc = LooksLikeUtf8(name, utf8_); rc != 0) return rc;
  return in_.Open(name);
}

bool BlockFileReader::ReadLine(std::string& line, std::size_t maxChars) {
  if (!utf8_) return in_.ReadLine(line, maxChars);
  // Enough bytes for maxChars characters of any length.
  const std::size_t keep = maxChars > std::string::npos / kMaxUtf8Bytes ? std::string::npos : maxChars * kMaxUtf8Bytes;
  if (!in_.ReadLine(raw_, keep)) {
    line.clear();
    return false;
  }
  line = cp437::FromUtf8(raw_, '?');
  if (line.size() > maxChars) line.resize(maxChars);
  return true;
}

}  // namespace platform
