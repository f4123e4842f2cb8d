/*
 * Shows a window of 64 characters and moves a marker through all 256 codes until one is accepted
 * or the choice is given up. PickChar runs the loop: Draw paints the whole block, a key changes
 * the code, and FollowCode scrolls the block after it. The first code shown lives in g_charTable
 * and outlasts the call, while the chosen code is local and reaches the caller's variable only at
 * the end.
 */
#include "ui/char_table.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace ui {

CharTable g_charTable;

namespace {

constexpr int kSize = 19;
constexpr int kShown = 64;
constexpr int kLastFirst = 256 - kShown;  // 192
constexpr int kMarkFore = 0, kMarkBack = 7;
constexpr char kMarkLeft = 16, kMarkRight = 17;  // ► ◄

// Inside column and row of the i-th character shown (1-64).
int InsideCol(int i) { return 2 * ((i - 1) % 8) + 2; }
// Places lie two cells apart, which leaves room for the markers on both sides. Place 9 gives
// column 2, row 4; place 64 gives column 16, row 16.
int InsideRow(int i) { return 2 * ((i + 7) / 8); }

void Draw(int code) {
  const CharTable& t = g_charTable;
  const int fg = OkBox.fg, bg = OkBox.bg;
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code);
  // The number goes into the gap left after "#" in the window title. Clearing the inside next
  // removes the markers of the previous position.
  WriteAt(t.col + 12, t.row, fg, bg, number);
  ClearRect(t.col + 1, t.row + 1, t.col + kSize - 2, t.row + kSize - 2, fg, bg);
  for (int i = 1; i <= kShown; ++i) {
    const int c = t.firstCode + i - 1;
    const int x = t.col + InsideCol(i), y = t.row + InsideRow(i);
    const char ch = static_cast<char>(c);
    if (c == code) {
      WriteAt(x - 1, y, fg, bg, std::string_view(&kMarkLeft, 1));
      WriteAt(x, y, kMarkFore, kMarkBack, std::string_view(&ch, 1));
      WriteAt(x + 1, y, fg, bg, std::string_view(&kMarkRight, 1));
    } else {
      // The view has an explicit length of 1, so code 0 is written as a character and not taken
      // for the end of a string.
      WriteAt(x, y, fg, bg, std::string_view(&ch, 1));
    }
  }
}

// Keeps the code inside the 64 shown, scrolling by rows of 8.
void FollowCode(int code) {
  // Moving right from 63 with first at 0 makes the code 64, and first becomes 8. As first stays a
  // multiple of 8 and the code within 0-255, first cannot leave 0-192.
  int& first = g_charTable.firstCode;
  while (code < first) first -= 8;
  while (code > first + kShown - 1) first += 8;
}

}  // namespace

void ResetCharTable() { g_charTable = CharTable{}; }

void PickChar(std::uint8_t& ch) {
  CharTable& t = g_charTable;
  // The state is shared, so a nested call must not open a second window; ch stays unchanged.
  if (t.busy) return;
  t.busy = true;
  const int oldFirst = t.firstCode;
  int code = ch;
  // A code already visible keeps the scrolled position; otherwise its block of 64 is taken, as 200
  // / 64 * 64 = 192.
  if (code < t.firstCode || code > t.firstCode + kShown - 1) t.firstCode = code / kShown * kShown;
  OpenWindow(t.col, t.row, t.col + kSize - 1, t.row + kSize - 1, OkBox.fg, OkBox.bg, kFrameDouble,
             "M/ ASCII #     ", true, OkBox.shadow);
  CursorOff();
  bool done = false;
  while (!done) {
    Draw(code);
    const int key = ReadKeyCode();
    switch (key) {
      case kKeyRight:
      case kMouseRight:
        if (code < 255) ++code; else ErrorTone();
        break;
      case kKeyLeft:
      case kMouseLeft:
        if (code > 0) --code; else ErrorTone();
        break;
      case kKeyDown:
      case kMouseDown:
        if (code <= 246) code += 8; else ErrorTone();
        break;
      case kKeyUp:
      case kMouseUp:
        if (code >= 8) code -= 8; else ErrorTone();
        break;
      case kKeyHome:
        code = 0;
        t.firstCode = 0;
        break;
      case kKeyEnd:
        code = 255;
        t.firstCode = kLastFirst;
        break;
      case kKeyPgDn:
        if (t.firstCode >= kLastFirst) {
          ErrorTone();
        } else {
          // Block and code are limited separately: from first 136 and code 199, first becomes 192
          // and the code 255.
          t.firstCode = std::min(t.firstCode + kShown, kLastFirst);
          code = std::min(code + kShown, 255);
        }
        break;
      case kKeyPgUp:
        if (t.firstCode <= 0) {
          ErrorTone();
        } else {
          t.firstCode = std::max(t.firstCode - kShown, 0);
          code = std::max(code - kShown, 0);
        }
        break;
      case kKeyEnter:
      case kMouseClick:
        done = true;
        break;
      case kKeyEsc:
      case kMouseCancel:
        code = ch;
        t.firstCode = oldFirst;
        done = true;
        break;
      default:
        ErrorTone();
        break;
    }
    // Skipped on leaving, or Esc would lose the position just restored: with first 8 and code 200
    // it would scroll to 144.
    if (!done) FollowCode(code);
  }
  ch = static_cast<std::uint8_t>(code);
  CloseWindow();
  t.busy = false;
}

}  // namespace ui
