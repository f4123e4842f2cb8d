/*
 * Edits a fixed grid of 25 lines of 100 blank-padded characters in place and shows its top left
 * part in a screen window. Text, window, options, cursor and block all live in g_memo. MemoEdit
 * runs the loop: it reads a key, hands it to typing, deleting or a command, records the outcome
 * for undo and redraws. Rows and columns count from 1, and MemoEdit clamps the cursor into the
 * window before each key, which the key helpers rely on. Editing ends when CommandKey returns true
 * or FieldExitCode leaves kExitDone. The window has to be set before MemoEdit is called.
 */
#include "ui/memo_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "ui/entry_fields.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/field_scope.h"
#include "ui/memo_block_file.h"
#include "ui/memo_help.h"
#include "ui/screen_kit.h"
#include "ui/undo_history.h"

namespace ui {

// Static storage starts the characters at zero, not blank. ResetMemo or MemoClear has to run
// first, because the length and word searches look for ' '.
MemoState g_memo;

namespace {

constexpr std::uint8_t kBlockColour = 15;  // white on black
constexpr char kRuleChar = static_cast<char>(196);  // ─

// A Ctrl letter's code is its place in the alphabet: C is 3, K is 11, Y is 25.
constexpr int kCtrlC = 3, kCtrlG = 7, kCtrlK = 11, kCtrlN = 14, kCtrlR = 18, kCtrlT = 20,
              kCtrlU = 21, kCtrlY = 25;

MemoContent& Content() { return g_memo.content; }
// Clamped to the line length, so a cursor column up to Width() is a valid index into a line even
// when the caller sets a wider window.
int Width() { return std::clamp(Content().MemoWindow.width, 1, kMemoLineLength); }
int Height() { return std::clamp(Content().MemoWindow.height, 1, kMemoLineCount); }

MemoLine BlankLine() {
  MemoLine line;
  line.fill(' ');
  return line;
}

// The row is clamped by MemoLineAt, the column is not: callers keep col within 1..100.
char& At(int row, int col) { return MemoLineAt(row)[static_cast<std::size_t>(col - 1)]; }

// Length of the line without its trailing blanks.
int TextLength(const MemoLine& line) {
  int n = kMemoLineLength;
  while (n > 0 && line[static_cast<std::size_t>(n - 1)] == ' ') --n;
  return n;
}
int TextLength(int row) { return TextLength(MemoLineAt(row)); }
bool IsBlankLine(int row) { return TextLength(row) == 0; }

// Inserts a line at n; lines n..24 move down, line 25 is lost.
void InsertLine(int n, const MemoLine& line) {
  auto& lines = Content().MemoLines;
  for (int i = kMemoLineCount; i > n; --i) lines[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(i - 1)];
  lines[static_cast<std::size_t>(n)] = line;
}

// Deletes line n; the lines below move up, line 25 becomes blank.
void DeleteLine(int n) {
  auto& lines = Content().MemoLines;
  for (int i = n; i < kMemoLineCount; ++i) lines[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(i + 1)];
  lines[kMemoLineCount] = BlankLine();
}

// Removes count characters at col; blanks fill the end.
void DeleteChars(MemoLine& line, int col, int count) {
  auto first = line.begin() + (col - 1);
  // A count reaching past the line end is cut to what is left, so at column 98 at most 3
  // characters go.
  count = std::min(count, kMemoLineLength - (col - 1));
  std::copy(first + count, line.end(), first);
  std::fill(line.end() - count, line.end(), ' ');
}

// Inserts text at col; what is pushed past the line end is lost.
void InsertChars(MemoLine& line, int col, std::string_view text) {
  const int room = kMemoLineLength - (col - 1);
  const int n = std::min(static_cast<int>(text.size()), room);
  if (n <= 0) return;
  auto first = line.begin() + (col - 1);
  // Copied from the back because source and target overlap. The text must not point into this same
  // line, as its characters move before they are read.
  std::copy_backward(first, line.end() - n, line.end());
  std::copy_n(text.begin(), n, first);
}

// A block shows overwriting, a half-height cursor inserting; called at the start of a use and
// again whenever Ins switches the mode.
void SetEditCursor() {
  if (g_memo.MemoOverwrite) CursorBlock();
  else CursorHalf();
}

// Words of line n within columns 1..w; returns how many have two or more
// characters.
int CompressInto(int n, int w, MemoLine& out) {
  // Reads the memo's line while writing out, so out has to be a separate line. A word crossing
  // column w is cut there, and text behind w does not reach out at all.
  const MemoLine& line = MemoLineAt(n);
  out.fill(' ');
  int put = 0, longWords = 0;
  int i = 0;
  while (i < w) {
    while (i < w && line[static_cast<std::size_t>(i)] == ' ') ++i;
    const int start = i;
    while (i < w && line[static_cast<std::size_t>(i)] != ' ') ++i;
    const int len = i - start;
    if (len == 0) break;
    if (len >= 2) ++longWords;
    std::copy_n(line.begin() + start, len, out.begin() + put);
    // Words are at least one blank apart in the source, so put never gets ahead of the word being
    // read and out cannot overrun.
    put += len + 1;  // one blank after each word
  }
  return longWords;
}

// Moves the unfinished word to the start of the next row. With width 10, "hallo wel" and the
// cursor at 10, b stops at the blank in column 6, "wel" goes in front of the next row's text and
// the cursor lands on column 4, where TypeChar then puts the t. If column 9 is itself blank, the
// word is empty and typing goes on at column 1 below.
void Wrap() {
  auto& m = g_memo;
  int b = m.Col - 1;
  while (b >= 1 && At(m.Row, b) != ' ') --b;
  if (b < 1) return;
  std::string word(&At(m.Row, b + 1), static_cast<std::size_t>(m.Col - 1 - b));
  for (int c = b + 1; c <= m.Col; ++c) At(m.Row, c) = ' ';
  ++m.Row;
  InsertChars(MemoLineAt(m.Row), 1, word);
  m.Col = static_cast<int>(word.size()) + 1;
}

void TypeChar(int key) {
  // These codes are dropped without moving the cursor.
  if (key == 0 || key == 127 || key >= 254) return;
  auto& m = g_memo;
  const int w = Width();
  if (m.Col == w && Content().MemoWordWrap && m.Row != Height()) {
    const MemoLine& line = MemoLineAt(m.Row);
    // Wrapping needs a blank in columns 1..w-1. A single word filling the row could not be split,
    // so typing then stays at the last column.
    if (std::find(line.begin(), line.begin() + (w - 1), ' ') != line.begin() + (w - 1)) Wrap();
  }
  const char ch = static_cast<char>(key);
  // At the last column the character is replaced even in insert mode; inserting there would push
  // text out of sight to the right.
  if (m.Col == w || m.MemoOverwrite) {
    At(m.Row, m.Col) = ch;
  } else {
    InsertChars(MemoLineAt(m.Row), m.Col, std::string_view(&ch, 1));
  }
  if (m.Col < w) ++m.Col;
}

// Del: a blank line goes; otherwise the character at the cursor, and in
// insert mode at the end of the text the next line's first word comes up
// when it fits.
void DeleteKey() {
  auto& m = g_memo;
  const int w = Width();
  if (IsBlankLine(m.Row)) {
    DeleteLine(m.Row);
    return;
  }
  MemoLine& line = MemoLineAt(m.Row);
  // Taken before the deletion: once a real character has been removed, the same key press must not
  // pull up the next line as well.
  const bool onBlankOrBehind = line[static_cast<std::size_t>(m.Col - 1)] == ' ' || m.Col > TextLength(line);
  DeleteChars(line, m.Col, 1);
  if (m.MemoOverwrite || !onBlankOrBehind || m.Col <= TextLength(line) ||
      m.Row >= kMemoLineCount || IsBlankLine(m.Row + 1))
    return;
  MemoLine& next = MemoLineAt(m.Row + 1);
  int k = 0;
  while (k < kMemoLineLength && next[static_cast<std::size_t>(k)] == ' ') ++k;
  while (k < kMemoLineLength && next[static_cast<std::size_t>(k)] != ' ') ++k;
  // k covers leading blanks, the word and one blank behind it. For "abcd" over "efgh ijk" at
  // column 5 and width 10, k is 5; 5 + 5 does not exceed 10, so "efgh " comes up and "ijk"
  // remains.
  k = std::min(k + 1, w);  // the column after the word
  if (m.Col + k > w) return;
  std::fill(line.begin() + (m.Col - 1), line.end(), ' ');
  std::copy_n(next.begin(), k, line.begin() + (m.Col - 1));
  DeleteChars(next, 1, k);
  if (IsBlankLine(m.Row + 1)) DeleteLine(m.Row + 1);
  m.Col = std::min(m.Col + k, w);
}

// Enter; true when it ends the memo.
bool EnterKey() {
  auto& m = g_memo;
  const int w = Width();
  const int h = Height();
  // Tested before the mode, so Enter on the last row ends such a memo in overwrite mode too.
  if (Content().MemoEnterEnds && m.Row == h) return true;
  if (m.MemoOverwrite) {
    m.Col = 1;
    if (m.Row < h) ++m.Row;
    return false;
  }
  if (m.Row > kMemoLineCount - 2) return false;
  MemoLine& line = MemoLineAt(m.Row);
  const int length = TextLength(line);
  std::string tail;
  // With no text from the cursor on, tail stays empty and Enter merely moves down, unless the next
  // line's text is wider than the window. The added blank keeps the tail apart from text it is
  // joined to.
  if (length >= m.Col) {
    tail.assign(line.begin() + (m.Col - 1), line.begin() + length);
    tail.push_back(' ');
  }
  // Measured against the window width so that joined text stays visible: "welt " in front of "da"
  // gives 7 of 10 columns and is joined.
  if (TextLength(m.Row + 1) + static_cast<int>(tail.size()) > w) {
    MemoLine fresh = BlankLine();
    // A full line split at column 1 gives a tail of 101 characters with its added blank, one more
    // than a line holds.
    std::copy_n(tail.begin(), std::min<std::size_t>(tail.size(), kMemoLineLength), fresh.begin());
    InsertLine(m.Row + 1, fresh);
  } else {
    InsertChars(MemoLineAt(m.Row + 1), 1, tail);
  }
  // Cleared after the tail has been copied. The reference still names the cursor's row, since
  // InsertLine moved just the rows below it.
  std::fill(line.begin() + (m.Col - 1), line.end(), ' ');
  m.Col = 1;
  if (m.Row < h) ++m.Row;
  return false;
}

// Steps left first, so that from the start of a word it reaches the previous one. In "ab cd ef"
// column 9 leads to 7, then 4, then 1; the final step right leaves the blank the search stopped
// on.
void WordLeft() {
  auto& m = g_memo;
  if (m.Col > 1) --m.Col;
  while (m.Col > 1 && At(m.Row, m.Col) == ' ') --m.Col;
  while (m.Col > 1 && At(m.Row, m.Col) != ' ') --m.Col;
  if (m.Col != 1) ++m.Col;
}

void WordRight() {
  auto& m = g_memo;
  // One past the last character is the furthest stop, so repeated presses do not run into the
  // trailing blanks.
  const int end = std::min(TextLength(m.Row) + 1, Width());
  while (m.Col < end && At(m.Row, m.Col) != ' ') ++m.Col;
  while (m.Col < end && At(m.Row, m.Col) == ' ') ++m.Col;
}

// Ctrl-T: the word at the cursor and the blanks after it.
void DeleteWord() {
  auto& m = g_memo;
  int e = m.Col;
  while (e <= kMemoLineLength && At(m.Row, e) != ' ') ++e;
  while (e <= kMemoLineLength && At(m.Row, e) == ' ') ++e;
  DeleteChars(MemoLineAt(m.Row), m.Col, e - m.Col);
}

void InsertDate() {
  const platform::DateTime now = platform::TheClock().Now();
  char text[16];
  // The date is eight characters and is inserted in either mode, pushing the rest of the line
  // right; the cursor stays where it is.
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", now.day % 100, now.month % 100, now.year % 100);
  InsertChars(MemoLineAt(g_memo.Row), g_memo.Col, text);
}

void RuleLine() {
  MemoLine& line = MemoLineAt(g_memo.Row);
  line.fill(' ');
  std::fill_n(line.begin(), Width(), kRuleChar);
}

void BlockBegin() {
  auto& m = g_memo;
  auto& b = m.MemoBlock;
  b.firstCol = m.Col;
  b.firstRow = m.Row;
  // An end lying left of or above the new begin is pulled to it. With no block set the end is 0,
  // so the block starts as the single cell at the cursor.
  if (b.lastCol < m.Col) b.lastCol = m.Col;
  if (b.lastRow < m.Row) b.lastRow = m.Row;
}

void BlockEnd() {
  auto& m = g_memo;
  auto& b = m.MemoBlock;
  b.lastCol = m.Col;
  b.lastRow = m.Row;
  // Pulls the begin back when the end is set before it. Without a begin firstCol stays 0 and the
  // block stays inactive, but the end is kept for a later BlockBegin.
  if (b.firstCol > m.Col) b.firstCol = m.Col;
  if (b.firstRow > m.Row) b.firstRow = m.Row;
}

void BlankBlock() {
  const auto& b = g_memo.MemoBlock;
  if (!b.Active()) return;
  // The cells are overwritten in place, so text right of the block does not move up and the block
  // stays marked.
  for (int r = b.firstRow; r <= b.lastRow; ++r)
    for (int c = b.firstCol; c <= b.lastCol; ++c) At(r, c) = ' ';
}

void FrameBlock() {
  const auto& b = g_memo.MemoBlock;
  if (!b.Active()) return;
  // The frame replaces the block's outermost characters and keeps those inside. In a block one row
  // or column wide the corners share cells, and the later ones remain.
  At(b.firstRow, b.firstCol) = static_cast<char>(218);  // ┌
  At(b.firstRow, b.lastCol) = static_cast<char>(191);   // ┐
  At(b.lastRow, b.firstCol) = static_cast<char>(192);   // └
  At(b.lastRow, b.lastCol) = static_cast<char>(217);    // ┘
  for (int c = b.firstCol + 1; c < b.lastCol; ++c) {
    At(b.firstRow, c) = kRuleChar;
    At(b.lastRow, c) = kRuleChar;
  }
  for (int r = b.firstRow + 1; r < b.lastRow; ++r) {
    At(r, b.firstCol) = static_cast<char>(179);  // │
    At(r, b.lastCol) = static_cast<char>(179);
  }
}

// The letter of a Ctrl-K command, typed in either case or with Ctrl.
char CtrlKLetter(int key) {
  // Code 2 becomes 'B' and code 11 'K'; a key that is no letter gives 0, which CtrlKToAlt and
  // ToolKey both ignore.
  if (key >= 1 && key <= 26) return static_cast<char>('A' + key - 1);
  if (key >= 'a' && key <= 'z') return static_cast<char>(key - 32);
  if (key >= 'A' && key <= 'Z') return static_cast<char>(key);
  return 0;
}

// Block and line tools by their Alt letter (Ctrl-K letters mapped on them).
void ToolKey(char altLetter) {
  auto& m = g_memo;
  const int w = Width();
  switch (altLetter) {
    case 'B': BlockBegin(); break;
    case 'E': BlockEnd(); break;
    case 'H': m.MemoBlock = {}; break;
    case 'Y': BlankBlock(); break;
    case 'U': FrameBlock(); break;
    case 'S': if (m.MemoBlock.Active()) SaveMemoBlock(); break;
    case 'L': LoadMemoBlock(); break;
    case 'C': MemoCentreLine(m.Row, w); break;
    case 'F': MemoJustifyLine(m.Row, w); break;
    case 'R': MemoCompressLine(m.Row, w); break;
    case 'D': InsertDate(); break;
    default: break;
  }
}

// Ctrl-K letters differ from the Alt letters: K ends the block, W saves and R loads, while Alt-R
// compresses a line. The date and line tools have no Ctrl-K form.
char CtrlKToAlt(char letter) {
  switch (letter) {
    case 'B': return 'B';
    case 'K': return 'E';
    case 'H': return 'H';
    case 'Y': return 'Y';
    case 'U': return 'U';
    case 'W': return 'S';
    case 'R': return 'L';
    default: return 0;
  }
}

// Every key that is not text; true when it ends the memo normally.
bool CommandKey(int key) {
  auto& m = g_memo;
  const int w = Width();
  const int h = Height();
  switch (key) {
    case kKeyLeft:
    case kMouseLeft: if (m.Col > 1) --m.Col; return false;
    case kKeyRight:
    case kMouseRight: if (m.Col < w) ++m.Col; return false;
    case kKeyUp:
    case kMouseUp:
      // Checked before the move, so arriving on row 1 does not leave; another Up from there does.
      if (m.Row == 1 && Content().MemoUpDownLeaves) FieldExitCode = kExitUp;
      if (m.Row > 1) --m.Row;
      return false;
    case kKeyDown:
    case kMouseDown:
      if (m.Row == h && Content().MemoUpDownLeaves) FieldExitCode = kExitDown;
      if (m.Row < h) ++m.Row;
      return false;
    case kKeyHome: m.Col = 1; return false;
    case kKeyEnd: m.Col = std::min(TextLength(m.Row) + 1, w); return false;
    case kKeyCtrlLeft: WordLeft(); return false;
    case kKeyCtrlRight: WordRight(); return false;
    case kKeyPgUp:
    case kCtrlR: m.Row = 1; return false;
    case kKeyPgDn:
    case kCtrlC: m.Row = h; return false;
    // Goes to the next multiple of 10: column 1 to 10, column 10 to 20, never beyond the window.
    case kKeyTab: m.Col = std::min((m.Col + 10) / 10 * 10, w); return false;
    case kKeyEnter:
    case kMouseClick: return EnterKey();
    case kKeyDel:
    case kCtrlG: DeleteKey(); return false;
    case kCtrlT: DeleteWord(); return false;
    case kCtrlN: InsertLine(m.Row, BlankLine()); return false;
    case kCtrlY: DeleteLine(m.Row); return false;
    case kKeyIns:
      m.MemoOverwrite = !m.MemoOverwrite;
      SetEditCursor();
      return false;
    case kKeyEsc:
    case kMouseCancel: FieldExitCode = kExitEsc; return false;
    case kKeyF10:
    case kKeyAltX:
    case kKeyCtrlEnter: return true;
    case kKeyF1:
      if (m.helpOn) ShowMemoHelp();
      return false;
    case kCtrlU: TypeChar(21); return false;  // §
    case kKeyCtrlMinus: RuleLine(); return false;
    // The second key is read inside this call, so both keys together form one step for the undo
    // history.
    case kCtrlK: ToolKey(CtrlKToAlt(CtrlKLetter(ReadKeyCode()))); return false;
    default:
      if (char letter = AltLetter(key)) ToolKey(letter);
      return false;
  }
}

// The memo's lines without their trailing blanks, as the undo history
// keeps a text.
void TakeMemoText(std::vector<std::string>& text) {
  text.resize(kMemoLineCount);
  for (int n = 1; n <= kMemoLineCount; ++n) text[static_cast<std::size_t>(n - 1)].assign(MemoLineText(n));
}

// UndoOrRedo reads these values back by index, so the order must match there: cursor, block begin,
// block end.
EditPlace MemoPlace() {
  const auto& m = g_memo;
  const auto& b = m.MemoBlock;
  return {m.Col, m.Row, b.firstCol, b.firstRow, b.lastCol, b.lastRow, 0, 0};
}

// Alt+Backspace, Ctrl-E: the text, the cursor and the block of a step back
// or forward; the error tone when there is none.
void UndoOrRedo(UndoHistory& history, bool redo) {
  EditPlace p{};
  if (!(redo ? history.Redo(p) : history.Undo(p))) {
    ErrorTone();
    return;
  }
  const std::vector<std::string>& text = history.Text();
  // SetMemoLine blanks the whole line before copying, which restores the trailing blanks that
  // TakeMemoText left out.
  for (int n = 1; n <= kMemoLineCount; ++n) SetMemoLine(n, text[static_cast<std::size_t>(n - 1)]);
  auto& m = g_memo;
  m.Col = p[0];
  m.Row = p[1];
  m.MemoBlock = {p[2], p[3], p[4], p[5]};
}

// How the history groups what a command key changes.
EditKind KindOfKey(int key, char& typed) {
  switch (key) {
    case kKeyDel:
    case kCtrlG: return EditKind::Delete;
    case kCtrlU:
      typed = 21;
      return EditKind::Typing;
    default: return EditKind::Command;
  }
}

}  // namespace

void ResetMemo() {
  g_memo = MemoState{};
  // The new state's characters are zeros, not blanks, so the clear has to follow.
  MemoClear();
}

MemoLine& MemoLineAt(int n) {
  return Content().MemoLines[static_cast<std::size_t>(std::clamp(n, 1, kMemoLineCount + 1))];
}

std::string_view MemoLineText(int n) {
  const MemoLine& line = MemoLineAt(n);
  // Points into the memo itself: the view shows later changes to the line and keeps the length it
  // had here.
  return {line.data(), static_cast<std::size_t>(TextLength(line))};
}

void SetMemoLine(int n, std::string_view text) {
  MemoLine& line = MemoLineAt(n);
  // Blanked first, so text must not be a view of this same line.
  line.fill(' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kMemoLineLength), line.begin());
}

void MemoSetWindow(int x1, int y1, int x2, int y2, int fg, int bg) {
  Content().MemoWindow = {x1, y1, x2 - x1 + 1, y2 - y1 + 1, fg, bg};
}

void MemoClear() {
  for (auto& line : Content().MemoLines) line.fill(' ');
}

void MemoLoad(const std::uint8_t* array, int L, int bytes) {
  if (L < 0) return;
  // A partly present last string is left out: with L = 5, 17 bytes hold two strings of 6. Memo
  // lines beyond the count keep their text.
  const int count = std::min(bytes / (L + 1), kMemoLineCount);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* s = array + static_cast<std::ptrdiff_t>(i) * (L + 1);
    // A length byte larger than L is cut, so reading stays within the string's own L + 1 bytes.
    const int length = std::min<int>(s[0], L);
    SetMemoLine(i + 1, std::string_view(reinterpret_cast<const char*>(s + 1), static_cast<std::size_t>(length)));
  }
}

void MemoStore(std::uint8_t* array, int L, int bytes) {
  // The length has to fit the one byte in front of each string.
  if (L < 0 || L > 255) return;
  const int count = std::min(bytes / (L + 1), kMemoLineCount);
  for (int i = 0; i < count; ++i) {
    std::uint8_t* s = array + static_cast<std::ptrdiff_t>(i) * (L + 1);
    s[0] = static_cast<std::uint8_t>(L);
    const MemoLine& line = MemoLineAt(i + 1);
    // With L above 100 the line supplies 100 characters and the rest is filled with blanks.
    const int copied = std::min(L, kMemoLineLength);
    std::memcpy(s + 1, line.data(), static_cast<std::size_t>(copied));
    std::memset(s + 1 + copied, ' ', static_cast<std::size_t>(L - copied));
  }
}

void MemoRedraw() {
  const MemoWindowRect& win = Content().MemoWindow;
  const int w = Width();
  const int h = Height();
  // Index 26 is what MemoLineAt hands out for numbers above 25; blanking it here drops anything
  // written there.
  Content().MemoLines[kMemoLineCount + 1].fill(' ');
  for (int r = 1; r <= h; ++r) {
    const MemoLine& line = MemoLineAt(r);
    WriteInWindow(win.left, win.top + r - 1, win.fg, win.bg,
                  std::string_view(line.data(), static_cast<std::size_t>(w)));
  }
  const MemoBlockRect& b = g_memo.MemoBlock;
  if (!b.Active()) return;
  const int c1 = std::clamp(b.firstCol, 1, w);
  const int c2 = std::clamp(b.lastCol, 1, w);
  if (c2 < c1) return;
  // The highlight is set after the rows are drawn, or their colours would cover it. Both origins
  // count from 1, hence the minus 2: left 11 and block column 2 give screen column 12.
  const TextWindow& tw = CurrentTextWindow();
  for (int r = std::max(b.firstRow, 1); r <= std::min(b.lastRow, h); ++r)
    SetAttrAt(tw.x1 + win.left + c1 - 2, tw.y1 + win.top + r - 2, kBlockColour, c2 - c1 + 1);
}

void MemoCompressLine(int n, int w) {
  MemoLine out;
  CompressInto(n, w, out);
  MemoLineAt(n) = out;
}

void MemoJustifyLine(int n, int w) {
  MemoLine line;
  const int longWords = CompressInto(n, w, line);
  // With fewer than three words of two or more characters the line is just compressed; otherwise
  // there are at least two gaps to widen.
  if (longWords >= 3) {
    auto blankAt = [&](int col) { return line[static_cast<std::size_t>(col - 1)] == ' '; };
    for (int pass = 0; pass < w && blankAt(w); ++pass) {
      // Goes from right to left and widens each gap by one per pass until column w is filled. "aa
      // bb cc" at width 10 has two blanks to spare, one for each gap. The start is capped because
      // w + 1 could be column 101.
      for (int i = std::min(w + 1, kMemoLineLength); i >= 2 && blankAt(w); --i) {
        if (!blankAt(i) && blankAt(i - 1)) InsertChars(line, i - 1, " ");
      }
    }
  }
  MemoLineAt(n) = line;
}

void MemoCentreLine(int n, int w) {
  std::string_view raw(MemoLineAt(n).data(), kMemoLineLength);
  const std::size_t first = raw.find_first_not_of(' ');
  std::string text;
  // Copied into its own string, since SetMemoLine blanks the line before reading the text.
  if (first != std::string_view::npos) text.assign(raw.substr(first, raw.find_last_not_of(' ') - first + 1));
  // Blanks go on alternately, right side first, so an odd one ends up on the right: "abc" in 10
  // columns gets 3 left and 4 right. Text wider than w just loses its leading blanks.
  while (static_cast<int>(text.size()) < w) {
    text.push_back(' ');
    if (static_cast<int>(text.size()) < w) text.insert(text.begin(), ' ');
  }
  SetMemoLine(n, text);
}

void MemoEdit() {
  auto& m = g_memo;
  FieldScope field;
  FieldExitCode = kExitDone;
  // Has to be asked before SetEditCursor, which shows a cursor.
  const bool cursorWasOn = CursorVisible();
  SetEditCursor();
  MemoRedraw();
  m.Col = 1;
  m.Row = 1;
  // Undo goes back to the text as this use began, and no further.
  UndoHistory history;
  std::vector<std::string> text;
  TakeMemoText(text);
  history.Start(text);
  bool ended = false;
  while (!ended && FieldExitCode == kExitDone) {
    const TextWindow& tw = CurrentTextWindow();
    const MemoWindowRect& win = Content().MemoWindow;
    // Undo, a command or a changed window may have put the cursor outside; the key helpers index
    // the line by it without checking.
    m.Col = std::clamp(m.Col, 1, Width());
    m.Row = std::clamp(m.Row, 1, Height());
    MoveCursor(tw.x1 + win.left + m.Col - 2, tw.y1 + win.top + m.Row - 2);
    const int key = ReadKeyCode();
    const EditPlace before = MemoPlace();
    EditKind kind = EditKind::Command;
    char typed = 0;
    // Handled apart from the other keys and not recorded, so going back does not itself become a
    // new step.
    if ((key == kKeyAltBackspace && !LastKeyTyped) || key == kKeyRedo) {
      UndoOrRedo(history, key == kKeyRedo);
      MemoRedraw();
      continue;
    }
    if (key == kKeyBackspace) {
      kind = EditKind::Backspace;
      // Steps left and deletes there, so Backspace shares Del's rules: on a blank line, from
      // column 2 on, the whole line goes.
      if (m.Col > 1) {
        --m.Col;
        DeleteKey();
      }
    } else if (LastKeyTyped) {
      // LastKeyTyped tells a typed character from a command key, whose codes can be equal. It is
      // tested before CommandKey, which may read a further key.
      kind = EditKind::Typing;
      typed = static_cast<char>(key);
      TypeChar(key);
    } else {
      kind = KindOfKey(key, typed);
      ended = CommandKey(key);
    }
    TakeMemoText(text);
    history.Record(text, before, MemoPlace(), kind, typed);
    MemoRedraw();
  }
  // The block ends with the use; nothing of it stays highlighted.
  m.MemoBlock = {};
  MemoRedraw();
  // A cursor that was hidden at the start is hidden again last, after the shape has been set.
  CursorHalf();
  if (!cursorWasOn) CursorOff();
}

}  // namespace ui
