/*
 * Maps the files of a card set and rebuilds its cards as text. The walk over the title index
 * (.CRP) drives the reading: a title plus a chunk number is the key into the chunk index (.ZKX),
 * whose entry gives the record in .DAT. ToText and FromText turn the result into tab-separated
 * lines and back.
 */
#include "set_on_disk.h"

#include <sstream>

#include "cards/card.h"
#include "cards/chunk_record.h"
#include "platform/mapped_file.h"
#include "storage/index_image.h"

namespace crash_test {

SetState ReadSetOnDisk(const std::string& dir, const std::string& base) {
  SetState state;
  const std::string path = dir + "/" + base;
  platform::MappedFile dat, zkx, crp, tag;
  if (dat.Open(path + ".DAT") != 0 || zkx.Open(path + ".ZKX") != 0 || crp.Open(path + ".CRP") != 0) return state;
  // A missing .TAG is no failure: the cards then get a blank as their mark.
  const bool haveMarks = tag.Open(path + ".TAG") == 0;
  IndexImage chunks{zkx.Data(), zkx.Size(), ChunkKeyLength};
  IndexImage titles{crp.Data(), crp.Size(), 68};
  IndexImage marks{tag.Data(), tag.Size(), 68};
  CheckIndexImage(titles, [&](std::string_view title, std::int32_t, std::string&) {
    std::string text = haveMarks && ImageContains(marks, title) ? "*" : " ";
    for (int n = 1; n <= MaxChunkNumber; ++n) {
      std::string key(title);
      AppendChunkNumber(key, n);
      // The first number without a usable record ends the card. Record 0 does not count, and the
      // record must lie wholly inside .DAT.
      std::int32_t ref = 0;
      if (!ImageContains(chunks, key, &ref) || ref < 1 ||
          static_cast<std::int64_t>(ref + 1) * ChunkRecordLength > dat.Size())
        break;
      const unsigned char* record = dat.Data() + static_cast<std::int64_t>(ref) * ChunkRecordLength;
      const int length = record[72];
      // A length byte precedes each line: "Text" at 0 takes bytes 73 to 77, so the next one starts
      // at 5.
      for (int at = 0; at < length && at < ChunkTextLimit;) {
        const int line = record[73 + at];
        text += "|";
        text.append(reinterpret_cast<const char*>(record + 74 + at), static_cast<std::size_t>(line));
        at += line + 1;
      }
    }
    state[std::string(title)] = text;
    return true;
  });
  return state;
}

std::string ToText(const SetState& state) {
  std::string out;
  for (const auto& [title, text] : state) out += title + "\t" + text + "\n";
  return out;
}

SetState FromText(const std::string& text) {
  SetState state;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) state[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return state;
}

}  // namespace crash_test
