// Finding a search word in a title or a content line, case-blind: a-z and
// the letter pairs of code page 437 (ä/Ä, ö/Ö, ü/Ü, é/É, å/Å, æ/Æ, ç/Ç,
// ñ/Ñ) fold to their capitals (FoldCase); the first occurrence counts; an
// empty word matches nothing.  Which lines and columns may hold a match is given by a
// SearchArea: every line of the card, or, while a form template is in use,
// only the field positions of its 15 rows.
#pragma once

#include <array>
#include <bitset>
#include <string>
#include <string_view>

#include "cards/card.h"

namespace browse {

inline constexpr int kFormRows = 15;

class SearchArea {
 public:
  // Lines 1-199, every column.
  void SetWhole();
  // Lines 1-15 and no column yet; AddField opens a run of columns.
  void SetFieldsOnly();
  // Columns col..col+length-1 (1-based) of row (1-15) become searchable.
  void AddField(int col, int row, int length);

  int LastLine() const { return lastLine_; }
  bool FieldsOnly() const { return fieldsOnly_; }
  // Whether columns [start, start + length) (0-based) of the line all lie on
  // searchable positions.
  bool Covers(int line, std::size_t start, std::size_t length) const;

 private:
  int lastLine_ = CardLineCount;
  bool fieldsOnly_ = false;
  std::array<std::bitset<MaxLineLength>, kFormRows + 1> field_{};  // [1..15]
};

// The capital of a letter that has one in code page 437, else the byte.
char FoldCase(char c);
// Whether the text begins with the folded prefix (compared folded).
bool BeginsFolded(std::string_view text, std::string_view prefix);

// The search word folded (FoldCase) into out; out keeps its capacity.
void PrepareSearchWord(std::string_view word, std::string& out);

// 0-based index of the first occurrence of the folded word in the text
// (compared folded), or -1.  from: the first index looked at.
int FindWord(std::string_view text, std::string_view upperWord, std::size_t from = 0);

// The first occurrence in content line `line` that lies wholly on searchable
// positions of the area, or -1 (also for lines beyond the area).
int FindWordInLine(std::string_view text, std::string_view upperWord, const SearchArea& area, int line);

}  // namespace browse
