#include "editor/block_commands.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/block_model.h"
#include "editor/editor_screen.h"
#include "editor/line_tools.h"
#include "editor/text_store.h"
#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/prompt_dialogs.h"

namespace editor {
namespace {

constexpr int kMaxFormatBuffers = 100;
constexpr int kWaitNoteLines = 6;  // FormatBlock shows "Bitte warten" above this

EditorState& E() { return g_editor; }
EditorBlock& Block() { return g_editor.block; }

std::string_view WaitText() { return "Bitte warten"; }

int TextLength(const TextLine& t) { return static_cast<int>(TrimmedText(t).size()); }

// Lines 1-199 as a rectangle command changes them: read when first touched,
// stored back together.
class LineGrid {
 public:
  char& At(int line, int col) {
    Row& row = rows_[static_cast<std::size_t>(line)];
    if (!row.loaded) {
      row.text = GetLine(line);
      row.loaded = true;
    }
    return row.text[static_cast<std::size_t>(col - 1)];
  }
  void Store() {
    for (int n = 1; n <= kMaxLines; ++n) {
      const Row& row = rows_[static_cast<std::size_t>(n)];
      if (row.loaded && row.text != GetLine(n)) SetLine(n, row.text);
    }
  }

 private:
  struct Row {
    TextLine text;
    bool loaded = false;
  };
  std::vector<Row> rows_ = std::vector<Row>(kMaxLines + 1);
};

// Every character of the block's rectangle set to ch.
void SetRectangle(char ch) {
  const EditorBlock& b = Block();
  LineGrid grid;
  for (int d = b.r1; d <= std::min(b.r2, kMaxLines); ++d)
    for (int k = b.c1; k <= std::min(b.c2, kLineLength); ++k) grid.At(d, k) = ch;
  grid.Store();
}

// The block's lines as stored.
std::vector<std::string> BlockLines() {
  std::vector<std::string> text;
  for (int d = Block().r1; d <= Block().r2; ++d) text.emplace_back(LineText(d));
  return text;
}

void CopyOrMoveLines(bool move) {
  EditorState& e = E();
  const EditorBlock b = Block();
  if (e.Line >= b.r1 && e.Line <= b.r2) {
    if (!move) ui::OkBox.ShowOk("Block kann nicht in sich selbst kopiert werden!");
    return;
  }
  const int n = b.LineCount();
  const std::vector<std::string> text = BlockLines();
  if (move) {
    // The block leaves first, so lines the insertion would push below line
    // 199 are not lost; the cursor line follows the lines that moved up.
    DeleteLines(b.r1, n);
    if (e.Line > b.r2) e.Line -= n;
  }
  InsertLines(e.Line, n);
  for (int i = 0; i < n && e.Line + i <= kMaxLines; ++i) SetLine(e.Line + i, text[static_cast<std::size_t>(i)]);
  e.Col = 1;
  Block() = EditorBlock{1, e.Line, kLineLength, std::min(e.Line + n - 1, kMaxLines)};
  e.Top = ScrollTop(e.Line);
}

void CopyOrMoveRectangle(bool move) {
  ShownNote note(WaitText());
  EditorState& e = E();
  const EditorBlock b = Block();
  const int dx = e.Col - b.c1, dy = e.Line - b.r1;
  LineGrid grid;
  auto one = [&](int k, int d) {
    const char ch = grid.At(d, k);
    if (move) grid.At(d, k) = ' ';
    if (k + dx <= kLineLength && d + dy <= kMaxLines) grid.At(d + dy, k + dx) = ch;
  };
  // Each character is taken before anything is written over it.
  if (e.Col < b.c1) {
    for (int k = b.c1; k <= b.c2; ++k)
      for (int d = b.r1; d <= b.r2; ++d) one(k, d);
  } else {
    for (int k = b.c2; k >= b.c1; --k) {
      if (e.Line < b.r1) {
        for (int d = b.r1; d <= b.r2; ++d) one(k, d);
      } else {
        for (int d = b.r2; d >= b.r1; --d) one(k, d);
      }
    }
  }
  grid.Store();
  Block() = EditorBlock{e.Col, e.Line, std::min(b.c2 + dx, kLineLength), std::min(b.r2 + dy, kMaxLines)};
}

void CopyOrMove(bool move) {
  if (!RequireBlock()) return;
  if (Block().IsLineBlock()) {
    CopyOrMoveLines(move);
  } else {
    CopyOrMoveRectangle(move);
  }
}

void ShowBlockTooLong(int limit) {
  char number[16];
  std::snprintf(number, sizeof number, "%3d", limit);
  std::string line;
  line += "Der Block darf z.Z. nicht länger als "_cp;
  line += number;
  line += " sein!";
  ui::OkBox.SetLine(0, " ");
  ui::OkBox.SetLine(1, "Der von Ihnen gewählte Block zur Formatierung ist zu groß !"_cp);
  ui::OkBox.SetLine(2, line);
  ui::OkBox.ShowOk("");
}

// The block's lines flowed into the buffers; false when they need more
// buffers than there are.
bool FlowLines(std::vector<TextLine>& buffers, int& used) {
  const EditorBlock& b = Block();
  std::size_t j = 0;
  int p = 1;
  for (int d = b.r1; d <= b.r2; ++d) {
    TextLine t = GetLine(d);
    CompressLine(t, 1);
    std::string chars(TrimmedText(t));
    chars += ' ';
    for (const char ch : chars) {
      TextLine& out = buffers[j];
      if (ch != kParagraphMark) out[static_cast<std::size_t>(p - 1)] = ch;  // a mark still takes its column
      if (p < kTextWidth) {
        ++p;
        continue;
      }
      // Column 68 is reached: the last word goes on in the next buffer.  A
      // word that fills the whole line is broken after column 68.
      if (j + 1 >= buffers.size()) return false;
      int blank = kTextWidth;
      while (blank >= 2 && out[static_cast<std::size_t>(blank - 1)] != ' ') --blank;
      const int from = blank >= 2 ? blank : kTextWidth + 1;
      TextLine& next = buffers[j + 1];
      std::copy(out.begin() + (from - 1), out.end(), next.begin());
      std::fill(out.begin() + (from - 1), out.end(), ' ');
      JustifyLine(out, kTextWidth);
      ++j;
      p = TextLength(next) + 1;
    }
  }
  // The blank that followed the last word may have opened an empty buffer.
  if (j > 0 && TextLength(buffers[j]) == 0) --j;
  TextLine& last = buffers[j];
  CompressLine(last, 1);
  last[static_cast<std::size_t>(TextLength(last))] = kParagraphMark;
  used = static_cast<int>(j) + 1;
  return true;
}

}  // namespace

void CopyBlock() { CopyOrMove(false); }

void MoveBlock() { CopyOrMove(true); }

void DeleteBlock() {
  if (!RequireBlock()) return;
  const EditorBlock b = Block();
  if (b.IsLineBlock()) {
    DeleteLines(b.r1, b.LineCount());
  } else {
    SetRectangle(' ');
  }
  NoBlock();
}

void FillBlock() {
  if (!RequireBlock()) return;
  SetRectangle(static_cast<char>(E().TableChar));
}

void FrameBlock() {
  if (!RequireBlock()) return;
  const int answer = ui::AskChoice("Rahmen in dem markierten Block erstellen?");
  // Esc answers nothing: the text stays as it is.
  if (answer == ui::ChoiceWindow::kNo || ui::FieldExitCode == ui::kExitEsc) return;
  const EditorBlock b = Block();
  const int c2 = std::min(b.c2, kLineLength), r2 = std::min(b.r2, kMaxLines);
  LineGrid grid;
  grid.At(b.r1, b.c1) = "┌"_cp[0];
  grid.At(b.r1, c2) = "┐"_cp[0];
  grid.At(r2, b.c1) = "└"_cp[0];
  grid.At(r2, c2) = "┘"_cp[0];
  for (int k = b.c1 + 1; k < c2; ++k) grid.At(b.r1, k) = grid.At(r2, k) = "─"_cp[0];
  for (int d = b.r1 + 1; d < r2; ++d) grid.At(d, b.c1) = grid.At(d, c2) = "│"_cp[0];
  grid.Store();
}

int FormatBufferCount() {
  const TextStore& s = E().store;
  const long free = s.MemoryBudget - s.usedBytes;
  int count = 0;
  while (count < kMaxFormatBuffers && free - static_cast<long>(count + 1) * kLineLength > kMemoryReserve) ++count;
  return count;
}

int FormatLineLimit(int buffers) { return buffers * 67 / kLineLength; }

void FormatBlock() {
  const int count = FormatBufferCount();
  if (count == 0) {
    ui::OkBox.ShowOk("Keine Blockformatierung möglich!"_cp);
    return;
  }
  if (!RequireBlock()) return;
  const EditorBlock b = Block();
  const int m = FormatLineLimit(count);
  const int shownLimit = m > 10 ? m - 10 : m;
  if (b.r2 - b.r1 > m) {
    ShowBlockTooLong(shownLimit);
    return;
  }
  std::vector<TextLine> buffers(static_cast<std::size_t>(count));
  for (TextLine& t : buffers) t.fill(' ');
  int used = 0;
  {
    std::unique_ptr<ShownNote> note;
    if (b.LineCount() > kWaitNoteLines) note = std::make_unique<ShownNote>(WaitText());
    // A paragraph that needs more lines than the buffers hold, or than the
    // text has below the block's first line, is left as it is.
    if (!FlowLines(buffers, used) || b.r1 + used - 1 > kMaxLines) {
      note.reset();
      ShowBlockTooLong(shownLimit);
      return;
    }
    const int lines = b.LineCount();
    if (used < lines) DeleteLines(b.r1, lines - used);
    if (used > lines) InsertLines(b.r2 + 1, used - lines);
    for (int i = 0; i < used; ++i) SetLine(b.r1 + i, buffers[static_cast<std::size_t>(i)]);
    Block() = EditorBlock{1, b.r1, kTextWidth, b.r1 + used - 1};
  }
  Redraw();
}

void ReformatBlock() {
  if (!RequireBlock()) return;
  ShownNote note(WaitText());
  for (int d = Block().r1; d <= Block().r2; ++d) {
    TextLine t = GetLine(d);
    CompressLine(t, 1);
    SetLine(d, t);
  }
}

void CentreBlock() {
  if (!RequireBlock()) return;
  ShownNote note(WaitText());
  for (int d = Block().r1; d <= Block().r2; ++d) {
    TextLine t = GetLine(d);
    CentreLine(t);
    SetLine(d, t);
  }
}

void FormatParagraph() {
  // On a blank line there is no paragraph, and a block marked elsewhere is
  // not the one meant.
  if (!ParagraphAsBlock()) return;
  FormatBlock();
  NoBlock();
}

}  // namespace editor
