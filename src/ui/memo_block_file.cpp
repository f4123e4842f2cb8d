#include "ui/memo_block_file.h"

#include <algorithm>
#include <string>

#include "platform/block_file.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/text_file.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"
#include "ui/field_exit_code.h"
#include "ui/memo_editor.h"
#include "ui/prompt_dialogs.h"

namespace ui {
namespace {

// Twelve positions hold an 8.3 file name: 8 + 1 + 3.
constexpr std::string_view kBlockFilePicture = "AXXXXXXXXXXX";

void AskBlockFileName(std::string_view prompt) {
  AskText(prompt, kBlockFilePicture, g_memo.BlockFileName);
  if (g_memo.BlockFileName.size() > kBlockFileNameMax) g_memo.BlockFileName.resize(kBlockFileNameMax);
}

// The block file is whole or as it was: the lines go into a new file that
// takes the old one's place (a link of that name is replaced, not written
// through).
bool WriteBlock(const std::string& name) {
  platform::TextFileReplacer out;
  if (out.Create(name) != 0) return false;
  const MemoBlockRect& b = g_memo.MemoBlock;
  const int width = b.lastCol - b.firstCol + 1;
  for (int r = b.firstRow; r <= b.lastRow; ++r) {
    const MemoLine& line = MemoLineAt(r);
    out.WriteLine(std::string_view(line.data() + (b.firstCol - 1), static_cast<std::size_t>(width)));
  }
  return out.Commit() == 0;
}

}  // namespace

void SaveMemoBlock() {
  if (!g_memo.MemoBlock.Active()) return;
  AskBlockFileName("Block speichern"_cp);
  // A cancelled prompt skips WriteBlock and so shows no message either.
  if (FieldExitCode == kExitDone && !WriteBlock(g_memo.BlockFileName))
    OkBox.ShowOk("Block nicht gespeichert"_cp);
  FieldExitCode = kExitDone;
}

void LoadMemoBlock() {
  AskBlockFileName("Block laden"_cp);
  const std::string name = g_memo.BlockFileName;
  if (!platform::FileExists(name)) {
    OkBox.ShowOk("Block nicht gefunden"_cp);
  } else if (FieldExitCode == kExitDone) {
    platform::BlockFileReader in;  // a UTF-8 text file loads in code page 437
    if (in.Open(name) != 0) {
      OkBox.ShowOk("Block nicht gefunden"_cp);
    } else {
      // Into a copy first, so a read error leaves the memo as it was.
      MemoContent loaded = g_memo.content;
      const int w = std::clamp(loaded.MemoWindow.width, 1, kMemoLineLength);
      const int h = std::clamp(loaded.MemoWindow.height, 1, kMemoLineCount);
      std::string line;
      // The row limit is tested before reading, so no line is fetched that has no place in the
      // window.
      for (int row = g_memo.Row; row <= h && in.ReadLine(line, kMemoLineLength); ++row) {
        MemoLine& target = loaded.MemoLines[static_cast<std::size_t>(row)];
        for (std::size_t k = 0; k < line.size(); ++k) {
          // With the cursor in column 5 and a width of 20, characters 0 to 15 land in columns 5 to
          // 20 and the rest is cut. They replace what is there; cells behind a short line keep
          // their text.
          const int col = g_memo.Col + static_cast<int>(k);
          if (col > w) break;
          target[static_cast<std::size_t>(col - 1)] = line[k];
        }
      }
      const int error = in.Error();
      in.Close();
      if (error != 0) ReportDiskError();
      else g_memo.content = loaded;
    }
  }
  FieldExitCode = kExitDone;
}

}  // namespace ui
