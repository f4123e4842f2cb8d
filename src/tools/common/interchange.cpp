#include "tools/common/interchange.h"

#include "platform/file_names.h"

std::string InterchangeFileName(std::string_view argument) {
  return platform::UpperCaseName(platform::WithoutExtension(argument)) + ".$$$";
}

int WriteInterchangeCard(platform::TextFileWriter& out, std::string_view title, std::string_view mark,
                         const std::string_view* lines) {
  out.WriteLine(title);
  out.WriteLine(mark);
  for (int i = 0; i < InterchangeCardLines; ++i) out.WriteLine(lines[i]);
  return out.Error();
}

bool ReadInterchangeCard(platform::TextFileReader& in, std::string& title, std::string& mark,
                         std::string* lines) {
  if (in.AtEnd()) return false;
  in.ReadLine(title, InterchangeTitleLength);
  if (!in.ReadLine(mark, InterchangeMarkLength)) mark.clear();
  for (int i = 0; i < InterchangeCardLines; ++i)
    if (!in.ReadLine(lines[i], InterchangeLineLength)) lines[i].clear();
  return in.Error() == 0;
}
