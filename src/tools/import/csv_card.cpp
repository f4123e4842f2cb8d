/*
 * Turns one UTF-8 record into a card in code page 437. CsvCard judges the title before it touches
 * the card, then sets title, mark and text in turn, with FillLines wrapping the text. What had to
 * be changed goes into the notes, which start afresh with each record.
 */
#include "tools/import/csv_card.h"

#include <algorithm>

#include "platform/wrap_text.h"
#include "tools/common/text_encoding.h"

namespace {

// Strips spaces only and returns a view into its argument: in "  ja " the blanks end at 2 and the
// last letter is at 3, so 3 - 2 + 1 = 2 characters remain.
std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Folds only A-Z and only in the field, so the word passed in must be lower case already.
bool SameLetters(std::string_view field, std::string_view lowerWord) {
  return field.size() == lowerWord.size() && std::equal(field.begin(), field.end(), lowerWord.begin(), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

void RemoveTrailingBlanks(std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  s.resize(n);
}

// Puts the text's lines into lines 1-199 of the card, wrapped to 68.
void FillLines(std::string_view text, Card& card, CsvCardNotes& notes, std::int64_t& unmapped) {
  card.ClearLines();
  if (text.empty()) return;
  int next = 1;  // the card line the next piece goes to
  auto put = [&](std::string_view piece) {
    if (next <= CardLineCount) {
      card.Lines[static_cast<std::size_t>(next++)] = piece;
      return true;
    }
    if (!Trimmed(piece).empty()) notes.linesCut = true;
    return !notes.linesCut;
  };
  std::string line;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    line = CardTextFromUtf8(text.substr(start, end - start), unmapped);
    // Done before measuring: 60 characters plus 10 trailing blanks fit without wrapping.
    RemoveTrailingBlanks(line);
    if (line.size() <= static_cast<std::size_t>(MaxLineLength)) {
      if (!put(line)) return;
    } else {
      ++notes.wrappedLines;
      for (const std::string& piece : platform::WrapText(line, MaxLineLength))
        if (!put(piece)) return;
    }
    start = end + 1;
  }
}

}  // namespace

MarkWord ReadMarkWord(std::string_view field) {
  field = Trimmed(field);
  for (std::string_view word : {"*", "x", "ja", "j", "yes", "1", "true"})
    if (SameLetters(field, word)) return MarkWord::Marked;
  for (std::string_view word : {"", "nein", "no", "0"})
    if (SameLetters(field, word)) return MarkWord::Unmarked;
  return MarkWord::Unknown;
}

RowProblem CsvCard(const std::vector<std::string>& fields, Card& card, CsvCardNotes& notes, std::int64_t& unmapped) {
  notes = CsvCardNotes{};
  const std::string& title = fields[0];
  if (Trimmed(title).empty()) return RowProblem::EmptyTitle;
  for (char c : title) {
    // Without the cast, bytes above 127 could be negative and umlauts would pass for control
    // characters.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) {
      notes.control = b;
      return RowProblem::ControlCharacter;
    }
  }
  card.Title = CardTextFromUtf8(title, unmapped);
  if (card.Title.size() > static_cast<std::size_t>(MaxTitleLength)) {
    card.Title.resize(MaxTitleLength);
    notes.titleCut = true;
  }
  const MarkWord mark = ReadMarkWord(fields[1]);
  notes.markUnknown = mark == MarkWord::Unknown;
  card.Mark = mark == MarkWord::Marked ? "*" : "";
  FillLines(fields[2], card, notes, unmapped);
  return RowProblem::None;
}
