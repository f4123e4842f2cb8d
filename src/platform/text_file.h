// Buffered text files of code page 437 lines.  Lines are read up to a line
// feed (a carriage return before it is dropped, so CR LF and LF both end a
// line); a byte 26 (Ctrl+Z) ends the file.  Lines are written with CR LF.
// Results are DOS-style codes (0 success), as in file_io.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace platform {

inline constexpr std::size_t TextFileBufferSize = 64 * 1024;

class TextFileReader {
 public:
  TextFileReader();
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  int Open(std::string_view name);
  // True when no byte is left before the physical end or a Ctrl+Z.  After a
  // read error it is true as well; Error() then tells the code.
  bool AtEnd();
  // Reads the next line; keeps at most maxKeep bytes of it and skips the rest
  // up to the line end.  False at the end of the file or on an error.
  bool ReadLine(std::string& line, std::size_t maxKeep = std::string::npos);
  int Error() const { return error_; }
  int Close();
  bool IsOpen() const { return file_.IsOpen(); }

 private:
  bool Fill();
  FileHandle file_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  std::int64_t offset_ = 0, size_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

class TextFileWriter {
 public:
  TextFileWriter();
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  // Creates the file, replacing an existing one.
  int Create(std::string_view name);
  // Creates a file that must not exist yet (a symbolic link of the name is
  // refused, not followed): CreateNewFile of file_io.h.
  int CreateNew(std::string_view name);
  // The bytes as they are, then CR LF.  Returns the first error met so far.
  int WriteLine(std::string_view cp437Text);
  int Write(std::string_view bytes);
  // Writes what is buffered; the file stays open.  When the write fails,
  // the part of it that reached the file is cut off again, so the file ends
  // where the last successful flush ended it.
  int Flush();
  // Flushes and commits everything written to the disk; the file stays open.
  int Commit();
  // Flushes and closes; the first error of the writer's life, 0 when none.
  int Close();
  int Error() const { return error_; }
  bool IsOpen() const { return file_.IsOpen(); }

 private:
  FileHandle file_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t used_ = 0;
  std::int64_t offset_ = 0;
  int error_ = 0;
};

// A text file written beside its target (a new temporary file in the same
// directory) and put in the target's place in one step only when every line
// reached the disk.  A failure at any step, or a writer given up before
// Commit, leaves the target as it was and no temporary file behind.
class TextFileReplacer {
 public:
  TextFileReplacer() = default;
  ~TextFileReplacer();
  TextFileReplacer(const TextFileReplacer&) = delete;
  TextFileReplacer& operator=(const TextFileReplacer&) = delete;

  // Creates the temporary file for the target.
  int Create(std::string_view target);
  // As TextFileWriter::WriteLine.
  int WriteLine(std::string_view cp437Text);
  // Flushes, commits and closes the temporary file and renames it over the
  // target, then commits the directory; 0 on success, else the first error
  // (the temporary file is gone).
  int Commit();
  // Closes and deletes the temporary file; the target stays as it was.
  void Abandon();
  // The temporary file's name while one is open ("" otherwise).
  const std::string& TemporaryName() const { return temp_; }

 private:
  TextFileWriter out_;
  std::string target_, temp_;
};

}  // namespace platform
