/*
 * Writes and reads cards as fixed runs of 17 lines, with no separator or count between them, so a
 * reader that loses one line misreads the cards after it. The encoding is found by a separate pass
 * over the file and then passed to each read. In UTF-8 a line is converted first and cut
 * afterwards.
 */
#include "tools/common/interchange.h"

#include <algorithm>
#include <cstring>

#include "platform/file_names.h"
#include "platform/mapped_file.h"

std::string InterchangeFileName(std::string_view argument) {
  return platform::UpperCaseName(platform::WithoutExtension(argument)) + ".$$$";
}

int WriteInterchangeCard(platform::TextFileWriter& out, std::string_view title, std::string_view mark,
                         const std::string_view* lines, TextEncoding encoding) {
  auto write = [&](std::string_view text) {
    if (encoding == TextEncoding::Utf8)
      out.WriteLine(CardTextToUtf8(text));
    else
      out.WriteLine(text);
  };
  write(title);
  write(mark);
  for (int i = 0; i < InterchangeCardLines; ++i) write(lines[i]);
  return out.Error();
}

TextEncoding DetectInterchangeEncoding(std::string_view name) {
  platform::MappedFile file;
  if (file.Open(name) != 0) return TextEncoding::Cp437;
  const std::string_view bytes(reinterpret_cast<const char*>(file.Data()), static_cast<std::size_t>(file.Size()));
  // A part at a time, its pages given back after it: a large file does not
  // stay in memory.  Parts end before a byte below 0x80; the text ends at
  // the first Ctrl+Z.
  constexpr std::size_t kPart = std::size_t{16} << 20;
  Utf8Verdict verdict = Utf8Verdict::Ascii;
  // The loop stops early at NotUtf8, since no later part can change that verdict.
  for (std::size_t at = 0; at < bytes.size() && verdict != Utf8Verdict::NotUtf8;) {
    // The loop below moves the end past bytes from 0x80 up, so no character is split. If a
    // two-byte character starts at the last byte before 16 MiB, the part becomes one byte longer.
    std::size_t end = std::min(bytes.size(), at + kPart);
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80) ++end;
    std::string_view part = bytes.substr(at, end - at);
    const std::size_t stop = part.find('\x1A');
    if (stop != std::string_view::npos) part = part.substr(0, stop);
    verdict = JoinUtf8(verdict, JudgeUtf8(part));
    file.DropResidentPages();
    at = stop != std::string_view::npos ? bytes.size() : end;
  }
  return verdict == Utf8Verdict::Utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

namespace {

bool ReadField(platform::TextFileReader& in, std::string& field, std::size_t length, TextEncoding encoding,
               std::int64_t& unmapped) {
  if (encoding == TextEncoding::Cp437) return in.ReadLine(field, length);
  // The raw line is read uncut because length counts characters: 68 times "ü" is 136 bytes here.
  std::string raw;
  if (!in.ReadLine(raw)) return false;
  // Characters beyond the field's length are counted in unmapped too, as the cut comes after.
  field = CardTextFromUtf8(raw, unmapped);
  if (field.size() > length) field.resize(length);
  return true;
}

}  // namespace

bool ReadInterchangeCard(platform::TextFileReader& in, std::string& title, std::string& mark,
                         std::string* lines, TextEncoding encoding, std::int64_t& unmapped) {
  if (in.AtEnd()) return false;
  ReadField(in, title, InterchangeTitleLength, encoding, unmapped);
  // A missing line must clear the caller's string, or the text of the card before would stay in
  // it.
  if (!ReadField(in, mark, InterchangeMarkLength, encoding, unmapped)) mark.clear();
  for (int i = 0; i < InterchangeCardLines; ++i)
    if (!ReadField(in, lines[i], InterchangeLineLength, encoding, unmapped)) lines[i].clear();
  return in.Error() == 0;
}
