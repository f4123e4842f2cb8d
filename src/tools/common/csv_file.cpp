/*
 * Turns fields into CSV records and CSV bytes back into fields. The reader keeps a position that
 * moves forward through the bytes, one record per call of Next. It holds a view, not a copy, so
 * the bytes must outlive it. The header comes out of Next like other records, so the caller has to
 * skip it.
 */
#include "tools/common/csv_file.h"

std::string CsvRecord(std::initializer_list<std::string_view> fields) {
  std::string out;
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) out += ',';
    first = false;
    if (f.find_first_of(",\"\r\n") == std::string_view::npos) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
  return out;
}

CsvReader::CsvReader(std::string_view bytes) : bytes_(bytes) {
  if (bytes_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool CsvReader::Next(std::vector<std::string>& fields) {
  while (pos_ < bytes_.size()) {
    fields.assign(1, std::string());
    bool quoted = false;  // inside a quoted part of the field
    bool ended = false;
    while (pos_ < bytes_.size() && !ended) {
      const char c = bytes_[pos_++];
      if (quoted) {
        if (c == '"') {
          if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
            fields.back() += '"';
            ++pos_;
          } else {
            // The field goes on after its closing quote: "ab"c reads as abc.
            quoted = false;
          }
        } else if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') {
          // CR LF inside a field is one line break.
        } else {
          fields.back() += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        fields.emplace_back();
      } else if (c == '\n' || c == '\r') {
        if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        ended = true;
      } else {
        fields.back() += c;
      }
    }
    // A lone empty field counts as a blank line, even when written as two quotes; a line holding
    // one comma gives two empty fields and is returned.
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty record
    return true;
  }
  return false;
}
