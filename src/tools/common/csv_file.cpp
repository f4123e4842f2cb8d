/*
 * Writes and reads the card CSV format and works out which separator a file uses. Writing goes
 * through RecordOf, which quotes a field only when its content demands it. Reading is a state
 * machine in CsvReader::Next that keeps its position and line number between calls, so records
 * must be taken in order. The separator functions run that same reader over the first line once
 * per candidate, so quoting counts there just as it does in a full read.
 */
#include "tools/common/csv_file.h"

#include <algorithm>

#include "tools/common/text_encoding.h"

namespace {

constexpr char kSeparators[] = {'\t', ';', ','};  // in the order a tie is settled

template <class Fields>
std::string RecordOf(const Fields& fields, char separator) {
  std::string out;
  bool first = true;
  // find_first_of takes this as a C string: the closing '\0' ends the set and is not itself a
  // character that calls for quotes.
  const char special[] = {separator, '"', '\r', '\n', '\0'};
  for (std::string_view f : fields) {
    if (!first) out += separator;
    first = false;
    if (f.find_first_of(special) == std::string_view::npos) {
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

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the field is lowered, so word must be given in lower case. Blanks and tabs around the field
// are dropped first; those inside it count.
bool SameWord(std::string_view field, std::string_view word) {
  const auto first = field.find_first_not_of(" \t");
  if (first == std::string_view::npos) return word.empty();
  field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
  return field.size() == word.size() &&
         std::equal(field.begin(), field.end(), word.begin(), [](char a, char b) { return AsciiLower(a) == b; });
}

// The fields of the first line only (a quoted field left open at its end
// counts as one field): enough to tell the separator.
std::vector<std::string> FirstLineFields(std::string_view bytes, char separator) {
  bytes = WithoutByteOrderMark(bytes);
  // With nothing but line ends, find_first_not_of gives npos, and min cuts that down to the size,
  // leaving an empty view.
  bytes.remove_prefix(std::min(bytes.size(), bytes.find_first_not_of("\r\n")));
  const std::size_t end = bytes.find_first_of("\r\n");
  CsvReader reader(bytes.substr(0, end), separator);
  std::vector<std::string> fields;
  // Next also returns false for a quote left open, but the fields read so far are then still
  // wanted. They are cleared only when there was no record at all.
  if (!reader.Next(fields) && reader.OpenQuoteLine() == 0) fields.clear();
  return fields;
}

}  // namespace

std::string CsvText(const std::string* lines, int count) {
  // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  auto trimmed = [](std::string_view line) { return line.substr(0, line.find_last_not_of(' ') + 1); };
  // One past the last line with content: empty lines before it stay as line feeds, those after it
  // are dropped.
  int last = 0;
  for (int i = 0; i < count; ++i)
    if (!trimmed(lines[i]).empty()) last = i + 1;
  std::string text;
  for (int i = 0; i < last; ++i) {
    if (i > 0) text += '\n';
    text += CardTextToUtf8(trimmed(lines[i]));
  }
  return text;
}

std::string CsvRecord(std::initializer_list<std::string_view> fields, char separator) {
  return RecordOf(fields, separator);
}

std::string CsvRecord(const std::vector<std::string>& fields, char separator) { return RecordOf(fields, separator); }

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  return bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
}

CsvReader::CsvReader(std::string_view bytes, char separator)
    : bytes_(WithoutByteOrderMark(bytes)), separator_(separator) {}

// Each turn of the outer loop reads one record, and an empty one sends it round again. The inner
// loop takes a run of plain characters at once, or else handles the single character that stopped
// the run.
bool CsvReader::Next(std::vector<std::string>& fields) {
  const char* const bytes = bytes_.data();
  const std::size_t size = bytes_.size();
  while (pos_ < size) {
    fields.assign(1, std::string());
    recordLine_ = line_;
    bool quoted = false;  // inside a quoted part of the field
    bool atFieldStart = true;
    std::int64_t quoteLine = 0;
    bool ended = false;
    while (pos_ < size && !ended) {
      // A run of ordinary characters goes into the field in one piece.
      std::size_t end = pos_;
      if (quoted) {
        while (end < size && bytes[end] != '"' && bytes[end] != '\r' && bytes[end] != '\n') ++end;
      } else if (!atFieldStart || bytes[end] != '"') {
        while (end < size && bytes[end] != separator_ && bytes[end] != '\r' && bytes[end] != '\n') ++end;
      }
      if (end > pos_) {
        fields.back().append(bytes + pos_, end - pos_);
        pos_ = end;
        atFieldStart = false;
        continue;
      }
      const char c = bytes[pos_++];
      if (quoted) {
        if (c == '"') {
          if (pos_ < size && bytes[pos_] == '"') {
            fields.back() += '"';
            ++pos_;
          } else {
            quoted = false;
          }
        } else if (c == '\r' && pos_ < size && bytes[pos_] == '\n') {
          // CR LF inside a field is one line break: the LF comes next.
        } else {
          if (c == '\n') ++line_;
          fields.back() += c;
        }
      } else if (c == '"') {  // only at the start of a field
        quoted = true;
        quoteLine = line_;
        atFieldStart = false;
      } else if (c == separator_) {
        fields.emplace_back();
        atFieldStart = true;
      } else {  // a line end
        if (c == '\r' && pos_ < size && bytes[pos_] == '\n') ++pos_;
        ++line_;
        ended = true;
      }
    }
    if (quoted) {
      openQuoteLine_ = quoteLine;
      return false;
    }
    // A line holding only "" also ends up as one empty field and is skipped, whereas a lone
    // separator gives two fields and counts as a record.
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty record
    return true;
  }
  return false;
}

bool IsCsvHeader(const std::vector<std::string>& fields) {
  static constexpr std::string_view kHeaders[][CsvColumns] = {{"titel", "markierung", "text"},
                                                               {"title", "mark", "text"}};
  // Comes first because the loop below indexes fields up to CsvColumns.
  if (fields.size() != CsvColumns) return false;
  for (const auto& header : kHeaders) {
    bool same = true;
    for (std::size_t i = 0; i < CsvColumns && same; ++i) same = SameWord(fields[i], header[i]);
    if (same) return true;
  }
  return false;
}

std::int64_t FirstRecordLine(std::string_view bytes) {
  bytes = WithoutByteOrderMark(bytes);
  std::int64_t line = 1;
  // CR LF counts once, at its LF; a CR with no LF after it counts by itself.
  for (std::size_t i = 0; i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n'); ++i)
    if (bytes[i] == '\n' || i + 1 == bytes.size() || bytes[i + 1] != '\n') ++line;
  return line;
}

std::optional<char> HeaderSeparator(std::string_view bytes) {
  for (char separator : kSeparators)
    if (IsCsvHeader(FirstLineFields(bytes, separator))) return separator;
  return std::nullopt;
}

// Exactly CsvColumns fields wins at once. Otherwise only a strictly larger count replaces the
// best, so ties go to the earlier candidate: "a;b,c" gives two fields for both semicolon and
// comma, and semicolon is returned.
char FirstRowSeparator(std::string_view bytes) {
  char best = ',';
  std::size_t most = 1;
  for (char separator : kSeparators) {
    const std::size_t n = FirstLineFields(bytes, separator).size();
    if (n == CsvColumns) return separator;
    if (n > most) {
      most = n;
      best = separator;
    }
  }
  return best;
}

std::string_view SeparatorName(char separator) {
  switch (separator) {
    case '\t': return "Tabulator";
    case ';': return "Semikolon";
    default: return "Komma";
  }
}
