/*
 * Turns cards into runs of 17 text lines and back: title, mark, then the card's own lines. No
 * separator marks where a card begins, so writer and reader must keep the same order and count.
 * The caller passes the encoding for each card; for reading, DetectInterchangeEncoding can find it
 * from the file's content first.
 */
#include "tools/common/interchange.h"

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
  return JudgeMappedFile(file, true) == Utf8Verdict::Utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
}

namespace {

bool ReadField(platform::TextFileReader& in, std::string& field, std::size_t length, TextEncoding encoding,
               std::int64_t& unmapped) {
  if (encoding == TextEncoding::Cp437) return in.ReadLine(field, length);
  // A UTF-8 line is read whole and cut only after conversion, because the limit counts characters:
  // 68 umlauts are 136 bytes in the file but just fill a title.
  std::string raw;
  if (!in.ReadLine(raw)) return false;
  field = CardTextFromUtf8(raw, unmapped);
  if (field.size() > length) field.resize(length);
  return true;
}

}  // namespace

bool ReadInterchangeCard(platform::TextFileReader& in, std::string& title, std::string& mark,
                         std::string* lines, TextEncoding encoding, std::int64_t& unmapped) {
  if (in.AtEnd()) return false;
  ReadField(in, title, InterchangeTitleLength, encoding, unmapped);
  // When the file ends inside a card, the missing fields are cleared so that the caller's strings
  // do not keep the previous card's text.
  if (!ReadField(in, mark, InterchangeMarkLength, encoding, unmapped)) mark.clear();
  for (int i = 0; i < InterchangeCardLines; ++i)
    if (!ReadField(in, lines[i], InterchangeLineLength, encoding, unmapped)) lines[i].clear();
  return in.Error() == 0;
}
