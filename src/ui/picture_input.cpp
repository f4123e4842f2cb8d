#include "ui/picture_input.h"

#include <algorithm>
#include <cstdint>

#include "ui/entry_fields.h"
#include "ui/field_scope.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/memo_editor.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace ui {
namespace {

bool IsLiteral(char c) { return c == ' ' || c == ',' || c == '.'; }
bool IsSign(char c) { return c == '+' || c == '-'; }
// A value character that does not count as text (blank or separator).
bool IsBlankish(char c) { return c == ' ' || c == ',' || c == '.'; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsFreeTextChar(int c) {
  if (c >= 32 && c <= 126) return true;
  switch (c) {
    case 129: case 132: case 142: case 148: case 153: case 154: case 225:  // ü ä Ä ö Ö Ü ß
      return true;
    default:
      return false;
  }
}

// Signs and separators in a picture fall to the default and accept no key; Run and Type fill them
// in.
bool Accepts(char position, int key) {
  switch (position) {
    case '9': return IsDigit(key);
    case 'Z': return key == ' ' || key == '+' || key == '-' || IsDigit(key);
    case 'A': return key == ' ' || IsLetter(key);
    case 'N': return IsDigit(key) || IsLetter(key);
    case 'X': return IsFreeTextChar(key);
    default: return false;
  }
}

bool OnlyX(std::string_view picture) {
  return !picture.empty() &&
         std::all_of(picture.begin(), picture.end(), [](char c) { return c == 'X'; });
}

// One edit of a value under a picture.  Positions are 1-based as on screen.
class PictureEditor {
 public:
  PictureEditor(std::string_view picture, std::string& value) : value_(value) {
    pic_.assign(picture);
    length_ = static_cast<int>(pic_.size());
    if (IsDecimalPicture(pic_)) {
      decimal_ = true;
      // From here on a decimal picture has only the comma, so Realign can search for that one
      // character.
      std::replace(pic_.begin(), pic_.end(), '.', ',');
    }
    int col = 1, row = 1;
    CursorShape shape;
    GetCursor(col, row, shape);
    x_ = col;
    y_ = row;
    // Padding gives every picture position a character, which Val needs as it does no range check.
    if (static_cast<int>(value_.size()) < length_) value_.resize(static_cast<std::size_t>(length_), ' ');
    pic_.push_back('\0');  // sentinel: matches no position
  }

  void Run() {
    for (int i = 1; i <= length_; ++i) {
      char p = Pic(i);
      // Only a blank is replaced, so a separator already in the value stays.
      if (Val(i) == ' ' && (p == ',' || p == '.')) Val(i) = p;
      if (IsSign(p)) Val(i) = p;
    }
    DrawAll();
    first_ = 1;
    // Finds the leftmost cursor position: "+999" starts at 2. A picture of nothing but signs and
    // separators stops at its last position.
    while (first_ < length_ && (Pic(first_) == ' ' || Pic(first_) == '+' || Pic(first_) == ',' ||
                                Pic(first_) == '-' || Pic(first_) == '.'))
      ++first_;
    pos_ = first_;
    FieldExitCode = kExitDone;
    CursorHalf();

    bool enter = false;
    while (!enter && FieldExitCode == kExitDone) {
      MoveCursor(x_ + pos_ - 1, y_);
      int key = ReadKeyCode();
      switch (key) {
        case kKeyBackspace: DeleteAtEnd(); break;
        case kKeyCtrlT: DeleteToEnd(pos_); break;
        case kKeyCtrlY: DeleteToEnd(first_); break;
        case kKeyEsc:
        case kMouseCancel: FieldExitCode = kExitEsc; break;
        case kKeyUp:
        case kMouseUp: FieldExitCode = kExitUp; break;
        case kKeyLeft:
        case kMouseLeft: MoveLeft(); break;
        case kKeyRight:
        case kMouseRight: MoveRight(); break;
        case kKeyHome: pos_ = first_; break;
        case kKeyEnd: pos_ = EndOfText(); break;
        case kKeyCtrlLeft: WordLeft(); break;
        case kKeyCtrlRight: WordRight(); break;
        case '+':
        case '-':
          // With a sign position in front, the key changes it from anywhere and the cursor stays
          // where it is.
          if (IsSign(Pic(1))) {
            Val(1) = static_cast<char>(key);
            Draw(1);
          } else {
            Type(key);
          }
          break;
        case kKeyDown:
        case kMouseDown:
        case kKeyEnter:
        case kMouseClick:
          // No position accepts Enter and it sounds no tone, so this only fills in separators
          // standing at the cursor.
          Type(kKeyEnter);
          enter = true;
          break;
        default: Type(key); break;
      }
    }
    CursorOff();
    // Trailing separators go with the blanks: "12,  " becomes "12". A sign counts as text, so "+
    // ,  " becomes "+".
    std::size_t keep = value_.find_last_not_of(" ,.");
    value_.resize(keep == std::string::npos ? 0 : keep + 1);
  }

 private:
  static constexpr int kKeyCtrlT = 20;
  static constexpr int kKeyCtrlY = 25;

  char Pic(int i) const { return pic_[static_cast<std::size_t>(i - 1)]; }
  char& Val(int i) { return value_[static_cast<std::size_t>(i - 1)]; }

  // The last position holding text (0 when there is none).
  int LastText() {
    int i = length_;
    while (i >= 1 && IsBlankish(Val(i))) --i;
    return i;
  }

  // Where the next character would go. Under "99,99" the value "12,  " has its last text at 2;
  // position 3 is the comma, so the result is 4. A full field gives its last position.
  int EndOfText() {
    int end = LastText() + 1;
    while (end <= length_ && IsLiteral(Pic(end))) ++end;
    return std::min(end, length_);
  }

  void PutCell(int i, char ch) {
    const std::string_view cell(&ch, 1);
    WriteAt(x_ + i - 1, y_, g_fields.FieldColours.fg, g_fields.FieldColours.bg, cell);
  }

  // A blank shows as "_" unless the picture has a space there or text
  // follows it.
  void Draw(int i, int lastText) {
    char c = Val(i);
    if (c == ' ' && Pic(i) != ' ' && i > lastText) c = '_';
    PutCell(i, c);
  }
  void Draw(int i) { Draw(i, LastText()); }
  void DrawAll() {
    int lastText = LastText();
    for (int i = 1; i <= length_; ++i) Draw(i, lastText);
  }

  void Type(int key) {
    // This has to come before the Accepts test, where '9' would refuse the separator with a tone.
    if (Pic(pos_) == '9' && (key == ',' || key == '.') && decimal_) {
      Realign();
      return;
    }
    // Above 126 only a character typed on the keyboard: the extended keys
    // (Alt-P is 153, the code of "Ö") are no text.
    if (Accepts(Pic(pos_), key) && (key <= 126 || LastKeyTyped)) {
      Val(pos_) = static_cast<char>(key);
      PutCell(pos_, static_cast<char>(key));
      // On the last position the cursor stays, so further typing overwrites that character.
      if (pos_ < length_) ++pos_;
    } else if (key != kKeyBackspace && key != kKeyEnter && key != kKeyEsc && key != ' ' &&
               key != kMouseClick) {
      ErrorTone();
    }
    while (IsLiteral(Pic(pos_)) && pos_ < length_) {
      Val(pos_) = Pic(pos_);
      ++pos_;
    }
  }

  // "," or "." on a digit of a decimal picture: the integer part moves to
  // the right of the comma's left side.
  void Realign() {
    const int signLength = IsSign(Pic(1)) ? 1 : 0;
    const int comma = static_cast<int>(pic_.find(',')) + 1;
    std::string digits;
    for (int i = signLength + 1; i < comma; ++i)
      if (IsDigit(static_cast<unsigned char>(Val(i)))) digits.push_back(Val(i));
    std::size_t nonZero = digits.find_first_not_of('0');
    // Leading zeros go, so "007" becomes "7"; without any digit a single "0" is placed.
    digits = nonZero == std::string::npos ? "0" : digits.substr(nonZero);
    std::string rebuilt = value_.substr(0, static_cast<std::size_t>(signLength));
    rebuilt += JustifyRight(digits, comma - signLength - 1);
    rebuilt += ',';
    rebuilt += value_.substr(static_cast<std::size_t>(comma));
    value_ = std::move(rebuilt);
    DrawAll();
    pos_ = std::min(comma + 1, length_);
  }

  // Backspace: removes the last character of the text; elsewhere nothing.
  void DeleteAtEnd() {
    const int lastText = LastText();
    const int end = EndOfText();
    // Works only at the end of the text, so Backspace inside it leaves the value alone.
    if (pos_ != end && pos_ != end - 1 && pos_ != lastText) return;
    // Steps back over blanks and separators to the character to remove. Under "99,99" with "12,  "
    // and the cursor at 4, it clears 4 and 3 and stops at 2, where the '2' is then taken. In a
    // full field nothing is skipped and the last character goes at once.
    while (IsBlankish(Val(pos_)) && pos_ > first_) {
      Val(pos_) = ' ';
      --pos_;
      if (!IsLiteral(Pic(pos_)) || pos_ == first_) break;
    }
    if (IsBlankish(Val(end)) || pos_ == end) {
      Val(pos_) = ' ';
      PutCell(pos_, '_');
    }
  }

  // Ctrl-T (from the cursor) and Ctrl-Y (from the first editable position):
  // end deletions from the end of the text back to the stop position.
  void DeleteToEnd(int stop) {
    const int end = EndOfText();
    if (end <= stop) return;
    pos_ = end;
    while (pos_ > stop) {
      const int before = pos_;
      const int lastBefore = LastText();
      DeleteAtEnd();
      // Without this the loop would not end once DeleteAtEnd changes neither the cursor nor the
      // text.
      if (pos_ == before && LastText() == lastBefore) break;  // nothing left to take
      pos_ = std::min(pos_, EndOfText());
    }
    pos_ = std::max(pos_, stop);
  }

  void MoveLeft() {
    if (pos_ > first_) --pos_;
    while (pos_ > first_ && IsLiteral(Pic(pos_))) --pos_;
  }

  void MoveRight() {
    const int end = EndOfText();
    if (pos_ < end) ++pos_;
    while (pos_ < end && IsLiteral(Pic(pos_))) ++pos_;
  }

  // To the start of the word left of the cursor.
  void WordLeft() {
    while (pos_ > first_ && Val(pos_ - 1) == ' ') --pos_;
    while (pos_ > first_ && Val(pos_ - 1) != ' ') --pos_;
    while (pos_ > first_ && IsLiteral(Pic(pos_))) --pos_;
  }

  // Passes blanks and then one word, so the cursor lands behind that word, beyond picture
  // separators there, and at most at the end of the text.
  void WordRight() {
    const int end = EndOfText();
    while (pos_ < end && Val(pos_) == ' ') ++pos_;
    while (pos_ < end && Val(pos_) != ' ') ++pos_;
    while (pos_ < end && IsLiteral(Pic(pos_))) ++pos_;
  }

  std::string pic_;
  // Refers to the caller's string, so edits made before Esc remain in it.
  std::string& value_;
  int length_ = 0;
  bool decimal_ = false;
  int x_ = 1, y_ = 1;
  int first_ = 1;
  int pos_ = 1;
};

// Free text: a one-line memo at the cursor, the memo state kept around it.
void EditAsOneLineMemo(int n, std::string& value) {
  // The memo state is global, and a memo may be in use around this field; it is put back after the
  // edit.
  const MemoContent saved = g_memo.content;
  const int savedCol = g_memo.Col, savedRow = g_memo.Row;
  const MemoBlockRect savedBlock = g_memo.MemoBlock;
  int col = 1, row = 1;
  CursorShape shape;
  GetCursor(col, row, shape);
  const TextWindow& tw = CurrentTextWindow();
  // Converts screen columns to columns of the current text window: cursor 10 in a window starting
  // at 5 gives 6.
  const int left = col - tw.x1 + 1;
  const int top = row - tw.y1 + 1;
  MemoSetWindow(left, top, left + n - 1, top, g_fields.FieldColours.fg, g_fields.FieldColours.bg);
  g_memo.content.MemoWordWrap = false;
  g_memo.content.MemoEnterEnds = true;
  MemoClear();
  SetMemoLine(1, value);
  MemoEdit();
  // This only views the memo's line, so value must be assigned before the saved content returns.
  std::string_view line(MemoLineAt(1).data(), static_cast<std::size_t>(std::min(n, kMemoLineLength)));
  std::size_t keep = line.find_last_not_of(' ');
  value.assign(keep == std::string_view::npos ? std::string_view() : line.substr(0, keep + 1));
  g_memo.content = saved;
  g_memo.Col = savedCol;
  g_memo.Row = savedRow;
  g_memo.MemoBlock = savedBlock;
}

}  // namespace

bool IsDecimalPicture(std::string_view picture) {
  if (picture.size() < 2) return false;
  const char first = picture.front();
  if (first != '+' && first != '-' && first != '9') return false;
  // Exactly one separator is required: "99" has none and "9.99,9" has two, so both are refused.
  int separators = 0;
  for (std::size_t i = 1; i + 1 < picture.size(); ++i) {
    const char c = picture[i];
    if (c == ',' || c == '.') ++separators;
    else if (c != '9') return false;
  }
  return separators == 1;
}

void PictureInput(std::string_view picture, std::string& value) {
  FieldScope field;
  if (OnlyX(picture)) {
    EditAsOneLineMemo(static_cast<int>(picture.size()), value);
    return;
  }
  if (picture.empty()) {
    FieldExitCode = kExitDone;
    return;
  }
  PictureEditor(picture, value).Run();
}

}  // namespace ui
