/*
 * Moves text between memory and files in blocks of up to 64 KB, at an offset each object tracks
 * itself. Reading loads a block when the buffer runs dry; writing collects bytes until the buffer
 * must make room or is flushed, committed or closed. The first error stays in error_ and stops
 * further transfers until the next open or create. The replacer drives a writer on a temporary
 * file and renames that over the target.
 */
#include "platform/text_file.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {
namespace {
constexpr unsigned char kCtrlZ = 26;

// The DOS code of a failed transfer: the system's reason when it gave one.
int TransferError(int fallback) {
  // Fill and Flush zero errno before the transfer, so 0 here means the system gave no reason and
  // not that an older code was left over.
  int e = errno;
  return (e != 0 && e != EINTR) ? DosErrorCode(e) : fallback;
}
}  // namespace

TextFileReader::TextFileReader() : buffer_(new unsigned char[TextFileBufferSize]) {}

TextFileReader::~TextFileReader() {
  if (file_.IsOpen()) CloseFile(file_);
}

int TextFileReader::Open(std::string_view name) {
  if (file_.IsOpen()) CloseFile(file_);
  pos_ = end_ = 0;
  offset_ = 0;
  ended_ = false;
  error_ = OpenFileForReading(name, file_);
  if (error_ != 0) return error_;
  // The size is taken once, so bytes appended after the opening are not read.
  size_ = FileSize(file_);
  if (size_ < 0) {
    error_ = 30;
    CloseFile(file_);
  }
  return error_;
}

bool TextFileReader::Fill() {
  if (ended_ || error_ != 0 || !file_.IsOpen()) return false;
  std::int64_t left = size_ - offset_;
  if (left <= 0) {
    ended_ = true;
    return false;
  }
  std::size_t n = left < static_cast<std::int64_t>(TextFileBufferSize) ? static_cast<std::size_t>(left)
                                                                       : TextFileBufferSize;
  errno = 0;
  if (!ReadAt(file_, offset_, buffer_.get(), n)) {
    error_ = TransferError(30);
    ended_ = true;
    return false;
  }
  offset_ += static_cast<std::int64_t>(n);
  pos_ = 0;
  end_ = n;
  return true;
}

bool TextFileReader::AtEnd() {
  if (pos_ == end_ && !Fill()) return true;
  if (buffer_[pos_] == kCtrlZ) {
    // With ended_ set Fill loads nothing more, so the bytes behind the Ctrl+Z stay unread until
    // the next Open.
    ended_ = true;
    pos_ = end_;
    return true;
  }
  return false;
}

bool TextFileReader::ReadLine(std::string& line, std::size_t maxKeep) {
  line.clear();
  if (AtEnd()) return false;
  std::size_t rawLength = 0;  // bytes of the line before its end
  unsigned char lastByte = 0;
  for (;;) {
    // When the file ends or a read fails inside a line, the part gathered so far is still returned
    // as a line; the next call gives false.
    if (pos_ == end_ && !Fill()) break;
    const unsigned char* start = buffer_.get() + pos_;
    std::size_t avail = end_ - pos_;
    const void* lf = std::memchr(start, '\n', avail);
    std::size_t stop = lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - start) : avail;
    // Searched only up to the line feed: a Ctrl+Z behind it belongs to a later line and must not
    // end this one.
    const void* sub = std::memchr(start, kCtrlZ, stop);
    if (sub) stop = static_cast<std::size_t>(static_cast<const unsigned char*>(sub) - start);
    if (line.size() < maxKeep) {
      std::size_t room = maxKeep - line.size();
      line.append(reinterpret_cast<const char*>(start), stop < room ? stop : room);
    }
    // Survives a refill, so a carriage return closing one block is still known when the line feed
    // opens the next.
    if (stop > 0) lastByte = start[stop - 1];
    // Skipped bytes count too: "abc\r\n" with maxKeep 3 gives 4 here against 3 kept, so the "c" is
    // not removed as if it were the carriage return.
    rawLength += stop;
    if (sub) {
      ended_ = true;
      pos_ = end_;
      break;
    }
    if (lf) {
      pos_ += stop + 1;
      break;
    }
    pos_ = end_;
  }
  // A carriage return at the end belongs to the line end, not to the line.
  if (lastByte == '\r' && line.size() == rawLength) line.pop_back();
  return true;
}

int TextFileReader::Close() {
  if (!file_.IsOpen()) return error_;
  int rc = CloseFile(file_);
  return error_ != 0 ? error_ : rc;
}

TextFileWriter::TextFileWriter() : buffer_(new unsigned char[TextFileBufferSize]) {}

TextFileWriter::~TextFileWriter() {
  if (file_.IsOpen()) Close();
}

int TextFileWriter::Create(std::string_view name) {
  if (file_.IsOpen()) Close();
  used_ = 0;
  offset_ = 0;
  error_ = CreateFile(name, file_);
  return error_;
}

int TextFileWriter::CreateNew(std::string_view name) {
  if (file_.IsOpen()) Close();
  used_ = 0;
  offset_ = 0;
  error_ = CreateNewFile(name, file_);
  return error_;
}

int TextFileWriter::Write(std::string_view bytes) {
  if (error_ != 0) return error_;
  if (!file_.IsOpen()) return error_ = 6;
  while (!bytes.empty()) {
    if (used_ == TextFileBufferSize && Flush() != 0) return error_;
    std::size_t room = TextFileBufferSize - used_;
    std::size_t n = bytes.size() < room ? bytes.size() : room;
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
  return error_;
}

int TextFileWriter::WriteLine(std::string_view text) {
  // The result can be ignored because a failure stays in error_ and the next Write returns it.
  Write(text);
  return Write("\r\n");
}

int TextFileWriter::Flush() {
  if (error_ != 0 || used_ == 0) return error_;
  if (!file_.IsOpen()) return error_ = 6;
  errno = 0;
  if (!WriteAt(file_, offset_, buffer_.get(), used_)) {
    error_ = TransferError(29);
    SetFileSize(file_, offset_);
    return error_;
  }
  offset_ += static_cast<std::int64_t>(used_);
  used_ = 0;
  return 0;
}

int TextFileWriter::Commit() {
  if (Flush() != 0) return error_;
  if (!file_.IsOpen()) return error_ = 6;
  if (int rc = CommitFile(file_); rc != 0) error_ = rc;
  return error_;
}

int TextFileWriter::Close() {
  if (!file_.IsOpen()) return error_ != 0 ? error_ : 6;
  // A failed flush leaves its code in error_; the file is closed all the same.
  Flush();
  int rc = CloseFile(file_);
  if (error_ == 0) error_ = rc;
  return error_;
}

TextFileReplacer::~TextFileReplacer() { Abandon(); }

int TextFileReplacer::Create(std::string_view target) {
  Abandon();
  target_.assign(target);
  // A name of its own beside the target: the first "~n" suffix no file has.
  int rc = 5;
  // With "a~0" taken, target "a" gets "a~1"; when all 100 names are taken, rc is still 5.
  for (int n = 0; n < 100; ++n) {
    std::string name = target_ + "~" + std::to_string(n);
    if (FileExists(name)) continue;
    rc = out_.CreateNew(name);
    if (rc == 0) {
      temp_ = name;
      break;
    }
    if (rc != 5 || !FileExists(name)) break;  // a failure, not a name taken meanwhile
  }
  return rc;
}

int TextFileReplacer::WriteLine(std::string_view cp437Text) {
  if (temp_.empty()) return 6;
  return out_.WriteLine(cp437Text);
}

int TextFileReplacer::Commit() {
  if (temp_.empty()) return 6;
  // The bytes must be on disk before the rename, or a power cut could leave the target's name on
  // incomplete contents.
  int rc = out_.Commit();
  const int closed = out_.Close();
  if (rc == 0) rc = closed;
  if (rc == 0) rc = ReplaceFile(temp_, target_);
  if (rc != 0) DeleteFile(temp_);
  if (rc == 0) rc = CommitDirectoryOf(target_);
  temp_.clear();
  return rc;
}

void TextFileReplacer::Abandon() {
  // An empty temp_ means nothing is pending, so the destructor does nothing after a Commit.
  if (temp_.empty()) return;
  if (out_.IsOpen()) out_.Close();
  DeleteFile(temp_);
  temp_.clear();
}

}  // namespace platform
