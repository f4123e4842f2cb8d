/*
 * Finds a folded word in a line of text and decides whether the place found may count. The word is
 * folded once by PrepareSearchWord, while the text is folded byte by byte during the comparison,
 * so no copy of it is made. FindWordInLine joins this search with the positions opened in a
 * SearchArea.
 */
#include "browse/text_match.h"

#include "platform/cp437.h"

namespace browse {

void SearchArea::SetWhole() {
  lastLine_ = CardLineCount;
  fieldsOnly_ = false;
  for (auto& row : field_) row.reset();
}

void SearchArea::SetFieldsOnly() {
  lastLine_ = kFormRows;
  fieldsOnly_ = true;
  for (auto& row : field_) row.reset();
}

// Columns count from 1 and bits from 0: col 5 with length 3 sets bits 4 to 6. Columns outside the
// line are skipped one by one, and repeated calls add up.
void SearchArea::AddField(int col, int row, int length) {
  if (row < 1 || row > kFormRows) return;
  for (int c = col; c < col + length; ++c)
    if (c >= 1 && c <= MaxLineLength) field_[static_cast<std::size_t>(row)].set(static_cast<std::size_t>(c - 1));
}

bool SearchArea::Covers(int line, std::size_t start, std::size_t length) const {
  // Also keeps the index into field_ within its rows, as lastLine_ is kFormRows in fields-only
  // mode.
  if (line < 1 || line > lastLine_) return false;
  if (!fieldsOnly_) return true;
  const auto& row = field_[static_cast<std::size_t>(line)];
  for (std::size_t i = start; i < start + length; ++i)
    if (i >= row.size() || !row.test(i)) return false;
  return true;
}

namespace {

struct FoldTable {
  unsigned char to[256];
  constexpr FoldTable() : to() {
    // Each byte first maps to itself, so one without a capital stays unchanged.
    for (int i = 0; i < 256; ++i) to[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) to[c] = static_cast<unsigned char>(c - 32);
    // Small and capital letters of code page 437.
    constexpr unsigned char kPairs[][2] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90},
                                           {0x86, 0x8F}, {0x91, 0x92}, {0x87, 0x80}, {0xA4, 0xA5}};
    for (const auto& p : kPairs) to[p[0]] = p[1];
  }
};
constexpr FoldTable kFold;

}  // namespace

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
char FoldCase(char c) { return static_cast<char>(kFold.to[static_cast<unsigned char>(c)]); }

bool BeginsFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
  return true;
}

void PrepareSearchWord(std::string_view word, std::string& out) {
  out.assign(word);
  for (char& c : out) c = FoldCase(c);
}

// The word must already be folded; a small letter left in it would never match.
int FindWord(std::string_view text, std::string_view upperWord, std::size_t from) {
  const std::size_t m = upperWord.size();
  if (m == 0 || text.size() < m) return -1;
  const char first = upperWord[0];
  for (std::size_t i = from; i + m <= text.size(); ++i) {
    if (FoldCase(text[i]) != first) continue;
    std::size_t j = 1;
    while (j < m && FoldCase(text[i + j]) == upperWord[j]) ++j;
    if (j == m) return static_cast<int>(i);
  }
  return -1;
}

int FindWordInLine(std::string_view text, std::string_view upperWord, const SearchArea& area, int line) {
  if (line < 1 || line > area.LastLine()) return -1;
  int at = FindWord(text, upperWord);
  if (!area.FieldsOnly()) return at;
  // A hit partly outside the fields is passed over by one position only, so overlapping hits
  // count: for AA in "aaa" with columns 2 and 3 open, 0 fails and 1 is returned.
  while (at >= 0 && !area.Covers(line, static_cast<std::size_t>(at), upperWord.size()))
    at = FindWord(text, upperWord, static_cast<std::size_t>(at) + 1);
  return at;
}

}  // namespace browse
