/*
 * Changes the text at the cursor by editing a copy of the line and putting it back with SetLine,
 * which can fail when memory is full. Where text moves to another line, the target is stored first
 * and the source is cut or deleted afterwards, so a failed SetLine at that point leaves the source
 * whole. TypeChar redraws the window itself; the commands for other keys change the text without
 * drawing.
 */
#include "editor/editing_commands.h"

#include <algorithm>
#include <cstdio>

#include "editor/editor_screen.h"
#include "editor/line_tools.h"
#include "editor/text_store.h"
#include "platform/clock.h"

namespace editor {
namespace {

constexpr int kWrapColumn = kTextWidth + 1;

EditorState& E() { return g_editor; }

int TextLength(const TextLine& t) { return static_cast<int>(TrimmedText(t).size()); }

// The line with its paragraph marks blanked and one put at its end.
void MarkParagraphEnd(int n) {
  TextLine t = GetLine(n);
  std::replace(t.begin(), t.end(), kParagraphMark, ' ');
  const int len = TextLength(t);
  if (len < kLineLength) t[static_cast<std::size_t>(len)] = kParagraphMark;
  SetLine(n, t);
}

// The last word of the cursor line goes to a new line below.
void WordWrap() {
  EditorState& e = E();
  // On the last line the word would be pushed out of the text.
  if (e.Line >= kMaxLines) return;
  TextLine line = GetLine(e.Line);
  TextLine counted = line;
  // CompressLine runs on a copy, as its count is all that is wanted here and line must keep its
  // spacing for the split.
  if (CompressLine(counted, 1) < 2) return;
  int c = kTextWidth;
  while (c >= 1 && line[static_cast<std::size_t>(c - 1)] != ' ') --c;
  // s is where the word starts. With the last blank at column 60 it is 61, the word fills 61 to
  // 68, and the cursor ends up at 69 - 61 + 1 = 9, just behind the word on the new line.
  const int s = c + 1;
  const int end = TextLength(line);
  TextLine word;
  word.fill(' ');
  if (end >= s) std::copy(line.begin() + (s - 1), line.begin() + end, word.begin());
  ++e.Line;
  InsertLines(e.Line, 1);
  if (!SetLine(e.Line, word)) {
    // The word could not be stored: leave the old line as it is.
    DeleteLines(e.Line, 1);
    --e.Line;
    return;
  }
  e.Col = kWrapColumn - s + 1;
  std::fill(line.begin() + (s - 1), line.end(), ' ');
  if (e.JustifyOnWrap) JustifyLine(line, kTextWidth);
  SetLine(e.Line - 1, line);
  Redraw();
}

// The text of line a followed by that of line b, cut at 140 characters.
TextLine Joined(std::string_view a, std::string_view b) {
  TextLine t;
  t.fill(' ');
  const std::size_t na = std::min(a.size(), t.size());
  std::copy_n(a.begin(), na, t.begin());
  std::copy_n(b.begin(), std::min(b.size(), t.size() - na), t.begin() + static_cast<std::ptrdiff_t>(na));
  return t;
}

void InsertAtCursor(std::string_view text) {
  EditorState& e = E();
  TextLine t = GetLine(e.Line);
  InsertChars(t, e.Col, text);
  SetLine(e.Line, t);
  // Date and time are 8 characters long, so 9 columns leave one free behind them: from column 5
  // the text fills 5 to 12 and the cursor goes to 14.
  e.Col = std::min(e.Col + 9, kLineLength);
}

}  // namespace

void TypeChar(char ch) {
  EditorState& e = E();
  TextLine t = GetLine(e.Line);
  if (e.Overwrite) DeleteChars(t, e.Col, 1);
  InsertChars(t, e.Col, std::string_view(&ch, 1));
  SetLine(e.Line, t);
  ++e.Col;
  if (e.Col == kWrapColumn) WordWrap();
  while (e.Line > e.Top + kTextRows - 1) ++e.Top;
  Redraw();
}

void EnterKey() {
  EditorState& e = E();
  const int at = e.Line;
  if (e.Overwrite || e.Line >= kMaxLines) {
    // On the last line insert mode does not split either: the part after
    // the cursor would be pushed out of the text.
    e.Col = 1;
    if (e.Line < kMaxLines) ++e.Line;
  } else {
    TextLine t = GetLine(e.Line);
    TextLine tail;
    tail.fill(' ');
    std::copy(t.begin() + (e.Col - 1), t.end(), tail.begin());
    InsertLines(e.Line + 1, 1);
    // The tail is stored below before the cursor line is cut. On failure the inserted line is
    // taken out again and no paragraph mark is set.
    if (!SetLine(e.Line + 1, tail)) {
      DeleteLines(e.Line + 1, 1);
      return;
    }
    std::fill(t.begin() + (e.Col - 1), t.end(), ' ');
    SetLine(e.Line, t);
    ++e.Line;
    e.Col = 1;
  }
  MarkParagraphEnd(at);
}

void BackspaceKey() {
  EditorState& e = E();
  if (e.Col == 1) {
    if (e.Line <= 1) return;
    const std::string_view previous = LineText(e.Line - 1);
    // Worked out before SetLine, because previous is a view of the line that is then replaced. It
    // is the first column behind the old text, where the joined part begins.
    const int col = static_cast<int>(previous.size()) + 1;
    if (!SetLine(e.Line - 1, Joined(previous, LineText(e.Line)))) return;
    e.Col = col;
    DeleteLines(e.Line, 1);
    --e.Line;
    return;
  }
  --e.Col;
  TextLine t = GetLine(e.Line);
  if (TextLength(t) >= e.Col) {
    DeleteChars(t, e.Col, 1);
    SetLine(e.Line, t);
  }
}

// What goes depends on the cursor. Up to the last character, one character is deleted; behind it,
// the next line is joined on directly after the text, wherever the cursor stands; a blank line is
// removed.
void DeleteKey() {
  EditorState& e = E();
  TextLine t = GetLine(e.Line);
  const int len = TextLength(t);
  if (len >= e.Col) {
    DeleteChars(t, e.Col, 1);
    SetLine(e.Line, t);
  } else if (len > 0) {
    if (SetLine(e.Line, Joined(LineText(e.Line), LineText(e.Line + 1)))) DeleteLines(e.Line + 1, 1);
  } else {
    DeleteLines(e.Line, 1);
  }
}

// Takes the rest of the word from the cursor and the blanks behind it. With "ab  cd" and Col 1,
// end runs to 3 and then to 5, so 4 columns go and "cd" is left.
void DeleteWord() {
  EditorState& e = E();
  TextLine t = GetLine(e.Line);
  int end = e.Col;
  while (end <= kLineLength && t[static_cast<std::size_t>(end - 1)] != ' ') ++end;
  while (end <= kLineLength && t[static_cast<std::size_t>(end - 1)] == ' ') ++end;
  DeleteChars(t, e.Col, end - e.Col);
  SetLine(e.Line, t);
}

void DeleteToLineEnd() {
  EditorState& e = E();
  TextLine t = GetLine(e.Line);
  std::fill(t.begin() + (e.Col - 1), t.end(), ' ');
  SetLine(e.Line, t);
}

void TakeRestoreCopy() {
  EditorState& e = E();
  e.RestoreCopy.assign(LineText(e.Line));
  e.restoreLine = e.Line;
}

void RestoreLine() {
  EditorState& e = E();
  if (e.restoreLine == 0) return;
  SetLine(e.Line, e.RestoreCopy);
}

void CompressCurrentLine() {
  TextLine t = GetLine(E().Line);
  CompressLine(t, 1);
  SetLine(E().Line, t);
}

void JustifyCurrentLine() {
  TextLine t = GetLine(E().Line);
  JustifyLine(t, kTextWidth);
  SetLine(E().Line, t);
}

void CentreCurrentLine() {
  TextLine t = GetLine(E().Line);
  CentreLine(t);
  SetLine(E().Line, t);
}

void InsertDate() {
  const platform::DateTime now = platform::TheClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", now.day % 100, now.month % 100, now.year % 100);
  InsertAtCursor(text);
}

void InsertTime() {
  const platform::DateTime now = platform::TheClock().Now();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100, now.second % 100);
  InsertAtCursor(text);
}

void ChangeWordCase(bool upper) {
  EditorState& e = E();
  TextLine t = GetLine(e.Line);
  int s = 0, end = 0;
  if (!WordAt(t, e.Col, s, end)) return;
  for (int c = s; c <= end; ++c) {
    char& ch = t[static_cast<std::size_t>(c - 1)];
    if (upper && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (!upper && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  SetLine(e.Line, t);
}

}  // namespace editor
