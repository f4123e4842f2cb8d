#include "ui/screen_kit.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/runtime_error.h"

namespace ui {

ScreenKitState g_screenKit;

namespace {

using platform::Cell;
using platform::g_screen;
using platform::kScreenCols;

void Touch() { g_screen.dirty = true; }

// Clips a rectangle to the screen; false when nothing is left.
bool Clip(int& x1, int& y1, int& x2, int& y2) {
  // Works on the caller's variables, which hold the clipped corners afterwards even when the
  // answer is false.
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, kScreenCols);
  y2 = std::min(y2, g_screen.rows);
  return x1 <= x2 && y1 <= y2;
}

void PutText(int col, int row, std::string_view text, int firstCol, int lastCol,
             const std::uint8_t* colour) {
  if (row < 1 || row > g_screen.rows) return;
  firstCol = std::max(firstCol, 1);
  lastCol = std::min(lastCol, kScreenCols);
  for (char c : text) {
    if (col > lastCol) break;
    if (col >= firstCol) {
      Cell& cell = g_screen.At(col, row);
      cell.ch = static_cast<std::uint8_t>(c);
      cell.glyph = 0;
      if (colour) cell.attr = *colour;
    }
    ++col;
  }
  Touch();
}

struct FrameChars {
  std::uint8_t tl, top, tr, side, bl, bottom, br;
};

FrameChars FrameFor(int style) {
  switch (style) {
    case kFrameBlank: return {' ', ' ', ' ', ' ', ' ', ' ', ' '};
    case kFrameSingle: return {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xC4, 0xD9};
    case kFrameDouble: return {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xCD, 0xBC};
    case kFrameDoubleVertical: return {0xD6, 0xC4, 0xB7, 0xBA, 0xD3, 0xC4, 0xBD};
    case kFrameDoubleHorizontal: return {0xD5, 0xCD, 0xB8, 0xB3, 0xD4, 0xCD, 0xBE};
    case kFrameBlock: return {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB};
    default: {
      // An unknown style is itself the character for the whole frame: style 42 draws it in
      // asterisks.
      auto c = static_cast<std::uint8_t>(style);
      return {c, c, c, c, c, c, c};
    }
  }
}

[[noreturn]] void Fatal() { platform::RunTimeError(kRunTimeErrorScreen); }

ScreenBuffer& Slot(int slot) {
  if (slot < 1 || slot > kScreenSlots) Fatal();
  auto& p = g_screenKit.slots[static_cast<std::size_t>(slot - 1)];
  if (!p) p = std::make_unique<ScreenBuffer>();
  return *p;
}

// Saves the rectangle a window covers, with the cursor and the text window.
SavedWindow& PushWindow(int x1, int y1, int x2, int y2, bool shadow) {
  auto& kit = g_screenKit;
  if (kit.openCount >= kMaxWindows) Fatal();
  // Records of closed windows stay in the vector and are used again, so it grows to the deepest
  // nesting reached and no further.
  if (static_cast<int>(kit.windows.size()) <= kit.openCount) {
    kit.windows.push_back(std::make_unique<SavedWindow>());
  }
  SavedWindow& w = *kit.windows[static_cast<std::size_t>(kit.openCount)];
  ++kit.openCount;
  w.x1 = x1;
  w.y1 = y1;
  // The shadow falls two columns to the right and one row below, and those cells must come back as
  // well.
  w.x2 = shadow ? x2 + 2 : x2;
  w.y2 = shadow ? y2 + 1 : y2;
  // With x1 past x2 the copy loops, here and in CloseWindow, do nothing.
  if (!Clip(w.x1, w.y1, w.x2, w.y2)) w.x1 = w.x2 + 1;  // nothing on screen
  std::size_t i = 0;
  for (int r = w.y1; r <= w.y2; ++r)
    for (int c = w.x1; c <= w.x2; ++c) w.cells[i++] = g_screen.At(c, r);
  w.cursorCol = g_screen.cursorCol;
  w.cursorRow = g_screen.cursorRow;
  w.cursorShape = g_screen.cursorShape;
  w.textWindow = kit.textWindow;
  return w;
}

void FinishWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style,
                  std::string_view title, bool clear, bool shadow) {
  // Without clear the old characters inside the frame stay; with fg and bg both 0 their colours
  // stay too.
  if (clear) {
    ClearRect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
  } else if (fg != 0 || bg != 0) {
    SetAttrRect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, Colour(fg, bg));
  }
  DrawFrame(x1, y1, x2, y2, fg, bg, style);
  DrawTitle(x1, y1, x2, fg, bg, title);
  if (shadow) DrawShadow(x1, y1, x2, y2);
  SetTextWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

}  // namespace

void StartScreenKit() {
  platform::ResetScreenGrid();
  auto& kit = g_screenKit;
  kit.openCount = 0;
  kit.textWindow = {1, 1, kScreenCols, g_screen.rows};
  for (auto& s : kit.slots) s.reset();
}

int ScreenRows() { return g_screen.rows; }

// Foreground in the low four bits, background above them: 14 on 1 gives 30.
std::uint8_t Colour(int fg, int bg) { return static_cast<std::uint8_t>(fg + 16 * bg); }

void WriteAt(int col, int row, int fg, int bg, std::string_view text) {
  std::uint8_t colour = Colour(fg, bg);
  PutText(col, row, text, 1, kScreenCols, &colour);
}

void WriteAttrAt(int col, int row, std::uint8_t colour, std::string_view text) {
  PutText(col, row, text, 1, kScreenCols, &colour);
}

void WriteCharsAt(int col, int row, std::string_view text) {
  PutText(col, row, text, 1, kScreenCols, nullptr);
}

void WriteInWindow(int col, int row, int fg, int bg, std::string_view text) {
  const TextWindow& w = g_screenKit.textWindow;
  int r = w.y1 + row - 1;
  if (r < w.y1 || r > w.y2) return;
  std::uint8_t colour = Colour(fg, bg);
  PutText(w.x1 + col - 1, r, text, w.x1, w.x2, &colour);
}

void WriteCharsInWindow(int col, int row, std::string_view text) {
  const TextWindow& w = g_screenKit.textWindow;
  int r = w.y1 + row - 1;
  if (r < w.y1 || r > w.y2) return;
  PutText(w.x1 + col - 1, r, text, w.x1, w.x2, nullptr);
}

void WriteCentred(int col1, int col2, int row, int fg, int bg, std::string_view text) {
  int width = col2 - col1 + 1;
  int len = static_cast<int>(text.size());
  // An odd blank goes to the right: 5 characters in 10 columns start 2 in. Text as wide as the
  // range or wider starts at col1, and WriteAt cuts it at the screen edge, not at col2.
  int col = len >= width ? col1 : col1 + (width - len) / 2;
  WriteAt(col, row, fg, bg, text);
}

int WriteForeignCharAt(int col, int row, char32_t cp) {
  if (!platform::ShowableInOneCell(cp)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string code = "U+";
    int digits = cp > 0xFFFF ? 5 : 4;
    if (cp > 0xFFFFF) digits = 6;
    for (int d = digits - 1; d >= 0; --d) code += kHex[(cp >> (4 * d)) & 0xF];
    PutText(col, row, code, 1, kScreenCols, nullptr);
    return static_cast<int>(code.size());
  }
  if (!g_screen.Inside(col, row)) return 0;
  Cell& cell = g_screen.At(col, row);
  cell.ch = '?';
  cell.glyph = cp;
  Touch();
  return 1;
}

void ClearRect(int x1, int y1, int x2, int y2, int fg, int bg) {
  FillRect(x1, y1, x2, y2, ' ', fg, bg);
}

void FillRect(int x1, int y1, int x2, int y2, std::uint8_t ch, int fg, int bg) {
  if (!Clip(x1, y1, x2, y2)) return;
  Cell cell{ch, Colour(fg, bg)};
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) g_screen.At(c, r) = cell;
  Touch();
}

void SetAttrRect(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (!Clip(x1, y1, x2, y2)) return;
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) g_screen.At(c, r).attr = colour;
  Touch();
}

void SetAttrAt(int col, int row, std::uint8_t colour, int count) {
  if (count > 0) SetAttrRect(col, row, col + count - 1, row, colour);
}

void DrawFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  if (x2 < x1 || y2 < y1) return;
  FrameChars f = FrameFor(style);
  std::uint8_t colour = Colour(fg, bg);
  // Checks each cell rather than clipping the rectangle: Clip would pull an edge that lies off the
  // screen onto its border.
  auto put = [&](int c, int r, std::uint8_t ch) {
    if (g_screen.Inside(c, r)) g_screen.At(c, r) = {ch, colour};
  };
  for (int c = x1 + 1; c < x2; ++c) {
    put(c, y1, f.top);
    put(c, y2, f.bottom);
  }
  for (int r = y1 + 1; r < y2; ++r) {
    put(x1, r, f.side);
    put(x2, r, f.side);
  }
  put(x1, y1, f.tl);
  put(x2, y1, f.tr);
  put(x1, y2, f.bl);
  put(x2, y2, f.br);
  Touch();
}

void DrawTitle(int x1, int y1, int x2, int fg, int bg, std::string_view title) {
  if (title.empty()) return;
  int room = x2 - x1 - 1;
  if (room <= 0) return;
  char mode = ' ';
  if (title.size() >= 2 && title[1] == '/') {
    // Clearing bit 0x20 turns a small letter into its capital, so m/ works like M/.
    char p = static_cast<char>(title[0] & ~0x20);
    if (p == 'M' || p == 'R') {
      mode = p;
      title.remove_prefix(2);
    }
  }
  if (static_cast<int>(title.size()) > room) title = title.substr(0, static_cast<std::size_t>(room));
  int len = static_cast<int>(title.size());
  int col = x1 + 1;
  if (mode == 'M') {
    col = x1 + 1 + (room - len) / 2;
  } else if (mode == 'R') {
    // Leaves one frame character before the right corner: x1 1, x2 20 and 5 characters give column
    // 14, so the text ends at 18. A title that fills the room would start on the left corner,
    // hence the lower limit.
    col = std::max(x1 + 1, x2 - 1 - len);
  }
  WriteAt(col, y1, fg, bg, title);
}

void DrawShadow(int x1, int y1, int x2, int y2) {
  auto shade = [](int c, int r) {
    if (g_screen.Inside(c, r)) {
      Cell& cell = g_screen.At(c, r);
      cell.attr = static_cast<std::uint8_t>(cell.attr & 0x0F);
    }
  };
  for (int r = y1 + 1; r <= y2 + 1; ++r) {
    shade(x2 + 1, r);
    shade(x2 + 2, r);
  }
  for (int c = x1 + 2; c <= x2; ++c) shade(c, y2 + 1);
  Touch();
}

void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style,
                std::string_view title, bool clear, bool shadow) {
  PushWindow(x1, y1, x2, y2, shadow);
  FinishWindow(x1, y1, x2, y2, fg, bg, style, title, clear, shadow);
}

void OpenGrowingWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style,
                       std::string_view title, bool clear, bool shadow) {
  SavedWindow& saved = PushWindow(x1, y1, x2, y2, shadow);
  const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // One step for two rows of height: rows 5 to 15 give 5 steps, so four growing frames are shown,
  // the first on rows 9 to 11, and then the full window.
  const int steps = std::max(1, (y2 - y1) / 2);
  for (int i = 1; i < steps; ++i) {
    int gx1 = cx - (cx - x1) * i / steps, gx2 = cx + (x2 - cx) * i / steps;
    int gy1 = cy - (cy - y1) * i / steps, gy2 = cy + (y2 - cy) * i / steps;
    ClearRect(gx1, gy1, gx2, gy2, fg, bg);
    DrawFrame(gx1, gy1, gx2, gy2, fg, bg, style);
    platform::FlushScreen();
    platform::SleepMs(g_screenKit.growStepMs);
  }
  // Put back what the growing frames covered before the real window is drawn.
  std::size_t k = 0;
  // Same row-by-row order as in PushWindow. With clear false the old text must show through inside
  // the frame.
  for (int r = saved.y1; r <= saved.y2; ++r)
    for (int c = saved.x1; c <= saved.x2; ++c) g_screen.At(c, r) = saved.cells[k++];
  FinishWindow(x1, y1, x2, y2, fg, bg, style, title, clear, shadow);
}

void CloseWindow() {
  auto& kit = g_screenKit;
  if (kit.openCount == 0) return;
  --kit.openCount;
  SavedWindow& w = *kit.windows[static_cast<std::size_t>(kit.openCount)];
  std::size_t i = 0;
  for (int r = w.y1; r <= w.y2; ++r)
    for (int c = w.x1; c <= w.x2; ++c) g_screen.At(c, r) = w.cells[i++];
  g_screen.cursorCol = w.cursorCol;
  g_screen.cursorRow = w.cursorRow;
  g_screen.cursorShape = w.cursorShape;
  kit.textWindow = w.textWindow;
  Touch();
}

int OpenWindowCount() { return g_screenKit.openCount; }

const TextWindow& CurrentTextWindow() { return g_screenKit.textWindow; }

void SetTextWindow(int x1, int y1, int x2, int y2) {
  // The answer is not needed: an empty window has its far edge before its near one, and the
  // window-relative writers then draw nothing.
  Clip(x1, y1, x2, y2);
  g_screenKit.textWindow = {x1, y1, x2, y2};
}

ScreenBuffer SaveRect(int x1, int y1, int x2, int y2) {
  ScreenBuffer out;
  if (!Clip(x1, y1, x2, y2)) return out;
  out.reserve(static_cast<std::size_t>((x2 - x1 + 1) * (y2 - y1 + 1)));
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) out.push_back(g_screen.At(c, r));
  return out;
}

void RestoreRect(int x1, int y1, int x2, int y2, const ScreenBuffer& cells) {
  // Has to get the corners given to SaveRect, with the row count unchanged, so that clipping cuts
  // the same cells. If cells runs out, the rest of the area stays as it is.
  if (!Clip(x1, y1, x2, y2)) return;
  std::size_t i = 0;
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2 && i < cells.size(); ++c) g_screen.At(c, r) = cells[i++];
  Touch();
}

void SaveScreen(int slot) {
  ScreenBuffer& s = Slot(slot);
  // Copies the visible rows alone, so the size also records how many lines the picture has.
  s.assign(g_screen.cells.begin(),
           g_screen.cells.begin() + static_cast<std::ptrdiff_t>(kScreenCols * g_screen.rows));
}

void RestoreScreen(int slot, int effect) {
  ScreenBuffer& s = Slot(slot);
  const int rows = g_screen.rows;
  // A picture taken with 25 lines also ends here when the screen now has 50.
  if (s.size() != static_cast<std::size_t>(kScreenCols * rows)) Fatal();  // empty slot
  auto saved = [&](int c, int r) { return s[static_cast<std::size_t>((r - 1) * kScreenCols + c - 1)]; };
  auto step = [] {
    Touch();
    platform::FlushScreen();
    platform::SleepMs(g_screenKit.slideStepMs);
  };
  switch (effect) {
    case kSlideFromBelow:  // the top k rows of the picture rise from the bottom
      // With 25 rows and k 3, screen rows 23 to 25 show picture rows 1 to 3.
      for (int k = 1; k < rows; ++k) {
        for (int r = rows - k + 1; r <= rows; ++r)
          for (int c = 1; c <= kScreenCols; ++c) g_screen.At(c, r) = saved(c, r - (rows - k));
        step();
      }
      break;
    case kSlideFromAbove:
      for (int k = 1; k < rows; ++k) {
        for (int r = 1; r <= k; ++r)
          for (int c = 1; c <= kScreenCols; ++c) g_screen.At(c, r) = saved(c, rows - k + r);
        step();
      }
      break;
    case kSlideFromRight:
      for (int k = 2; k < kScreenCols; k += 2) {
        for (int r = 1; r <= rows; ++r)
          for (int c = kScreenCols - k + 1; c <= kScreenCols; ++c)
            g_screen.At(c, r) = saved(c - (kScreenCols - k), r);
        step();
      }
      break;
    case kSlideFromLeft:
      for (int k = 2; k < kScreenCols; k += 2) {
        for (int r = 1; r <= rows; ++r)
          for (int c = 1; c <= k; ++c) g_screen.At(c, r) = saved(kScreenCols - k + c, r);
        step();
      }
      break;
    default:
      break;
  }
  // The slides stop short of the full picture; this last copy completes them, and does the whole
  // job when no slide is chosen.
  std::copy(s.begin(), s.end(), g_screen.cells.begin());
  Touch();
}

void FreeScreen(int slot) {
  if (slot < 1 || slot > kScreenSlots) Fatal();
  g_screenKit.slots[static_cast<std::size_t>(slot - 1)].reset();
}

std::string ReadScreenText(int col, int row, int count) {
  std::string out;
  if (row < 1 || row > g_screen.rows) return out;
  for (int c = col; c < col + count && c <= kScreenCols; ++c) {
    // Columns left of the screen add nothing, so the result may be shorter than count even before
    // the blanks are cut.
    if (c >= 1) out.push_back(static_cast<char>(g_screen.At(c, row).ch));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::uint8_t ReadAttrAt(int col, int row) {
  return g_screen.Inside(col, row) ? g_screen.At(col, row).attr : 0;
}

std::uint8_t ReadCharAt(int col, int row) {
  return g_screen.Inside(col, row) ? g_screen.At(col, row).ch : 0;
}

void MoveCursor(int col, int row) {
  g_screen.cursorCol = std::clamp(col, 1, kScreenCols);
  g_screen.cursorRow = std::clamp(row, 1, g_screen.rows);
  Touch();
}

void SetCursorShape(CursorShape shape) {
  g_screen.cursorShape = shape;
  Touch();
}
void CursorOff() { SetCursorShape(CursorShape::Off); }
void CursorLine() { SetCursorShape(CursorShape::Line); }
void CursorHalf() { SetCursorShape(CursorShape::Half); }
void CursorBlock() { SetCursorShape(CursorShape::Block); }

void GetCursor(int& col, int& row, CursorShape& shape) {
  col = g_screen.cursorCol;
  row = g_screen.cursorRow;
  shape = g_screen.cursorShape;
}

bool CursorVisible() { return g_screen.cursorShape != CursorShape::Off; }

int DisplayType() { return platform::TheDisplay().DisplayType(); }

void SetBrightBackground(bool on) {
  g_screen.brightBackground = on;
  Touch();
}

void ToggleScreenLines() {
  int maxRows = platform::TheDisplay().MaxRows();
  // From 25 lines it goes to 50, or to 43 where the display has fewer than 50 rows; from either of
  // those it goes back to 25.
  int rows = g_screen.rows == 25 ? (maxRows >= 50 ? 50 : 43) : 25;
  // Rows that come into view may hold cells of an earlier taller mode. When the screen shrinks the
  // loop does not run.
  for (int r = g_screen.rows + 1; r <= rows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) g_screen.At(c, r) = Cell{};
  g_screen.rows = rows;
  g_screen.cursorRow = std::min(g_screen.cursorRow, rows);
  g_screenKit.textWindow = {1, 1, kScreenCols, rows};
  Touch();
}

}  // namespace ui
