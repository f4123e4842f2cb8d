// Block files of the editors: text files of code page 437 lines ended by
// CR LF (LF alone is accepted).  A file that is valid UTF-8 and holds bytes
// above 127 is an ordinary text file of the host: its lines are turned into
// code page 437 as they are read ("?" for a character code page 437 cannot
// hold).  Any other file is read as code page 437,
// byte for byte.  As in TextFileReader, a byte 26 ends the file; results are
// DOS-style codes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace platform {

class BlockFileReader {
 public:
  // Looks through the file once to tell its form, then opens it for reading.
  int Open(std::string_view name);
  bool AtEnd() { return in_.AtEnd(); }
  // The next line in code page 437, cut to maxChars characters.
  bool ReadLine(std::string& line, std::size_t maxChars);
  int Error() const { return in_.Error(); }
  int Close() { return in_.Close(); }
  // The file is read as UTF-8.
  bool ConvertsUtf8() const { return utf8_; }

 private:
  TextFileReader in_;
  std::string raw_;
  bool utf8_ = false;
};

}  // namespace platform
