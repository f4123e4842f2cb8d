#include "editor/block_files.h"

#include "editor/block_model.h"
#include "editor/editor_screen.h"
#include "editor/text_store.h"
#include "platform/block_file.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/text_file.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"
#include "ui/field_exit_code.h"
#include "ui/file_picker.h"
#include "ui/prompt_dialogs.h"

namespace editor {
namespace {

constexpr std::size_t kSaveNameLength = 50, kLoadNameLength = 60;
constexpr char kEscName[] = "\x1b";

EditorState& E() { return g_editor; }

// The picker lists directories too while a block is loaded; afterwards the
// start directory is the current one again.
class BlockFileListing {
 public:
  BlockFileListing() { ui::Picker.showDirs = true; }
  ~BlockFileListing() {
    ui::BackToStartDirectory();
    ui::Picker.showDirs = false;
  }
  BlockFileListing(const BlockFileListing&) = delete;
  BlockFileListing& operator=(const BlockFileListing&) = delete;
};

// The name to offer next time for a file picked in the current directory:
// with the directory when the picker walked away from the start directory.
std::string NameToKeep(const std::string& picked) {
  const std::string here = platform::CurrentDirectory();
  if (here == ui::Picker.StartDirectory) return picked;
  std::string full = here;
  if (full.empty() || full.back() != '/') full += '/';
  full += picked;
  return full.size() <= kLoadNameLength ? full : picked;
}

bool Confirmed(std::string_view question) {
  const int answer = ui::AskChoice(question);
  return answer == ui::ChoiceWindow::kYes && ui::FieldExitCode != ui::kExitEsc;
}

// Lines r1-r2 into the file; 0 or the first error (the file is then as it was).
int WriteBlockLines(const std::string& name, std::string_view shown) {
  platform::TextFileReplacer out;
  if (int rc = out.Create(name); rc != 0) return rc;
  ShownNote note(std::string(shown) + " wird gespeichert");
  for (int d = g_editor.block.r1; d <= g_editor.block.r2; ++d) out.WriteLine(LineText(d));
  return out.Commit();
}

// The file's lines before the cursor line, as a line block.
void InsertFileLines(const std::string& name, const std::string& shown) {
  platform::BlockFileReader in;
  if (in.Open(name) != 0) {
    ui::ReportDiskError();
    return;
  }
  EditorState& e = E();
  const int first = e.Line;
  int at = first;
  bool whole = true;
  {
    ShownNote note(shown + " wird geladen");
    std::string line;
    while (!in.AtEnd()) {
      // No line of the text is pushed below line 199 to make room.
      if (at > kMaxLines || !IsBlankLine(kMaxLines)) {
        whole = false;
        break;
      }
      if (!in.ReadLine(line, kLineLength)) break;
      InsertLines(at, 1);
      if (!SetLine(at, line)) {  // memory full
        DeleteLines(at, 1);
        whole = false;
        break;
      }
      ++at;
    }
    if (in.Error() != 0) whole = false;
  }
  in.Close();
  e.block = EditorBlock{1, first, kLineLength, at - 1};
  if (!whole) ui::OkBox.ShowOk(shown + " konnte nicht ganz geladen werden");
}

}  // namespace

std::string BlockSaveName(std::string_view typed) {
  std::string name = platform::UpperCaseName(typed);
  if (platform::NamePart(name).find('.') == std::string::npos) name += ".TXT";
  return name;
}

void SaveBlock() {
  if (!RequireBlock()) return;
  std::string typed;
  ui::AskText("Block speichern", std::string(kSaveNameLength, 'X'), typed);
  if (ui::FieldExitCode != ui::kExitDone || platform::NamePart(typed).empty()) return;
  const std::string name = BlockSaveName(typed);
  const std::string shown = platform::NamePart(name);
  if (platform::FileExists(name) &&
      !Confirmed(shown + std::string(" existiert bereits. Überschreiben?"_cp)))
    return;
  if (WriteBlockLines(name, shown) != 0) ui::OkBox.ShowOk(shown + " konnte nicht gespeichert werden");
}

void LoadBlock() {
  EditorState& e = E();
  BlockFileListing listing;  // the picker lists directories too meanwhile
  std::string name = e.lastBlockFile;
  ui::AskText("Block laden", std::string(kLoadNameLength, 'X'), name);
  if (ui::FieldExitCode != ui::kExitDone) {
    name = kEscName;  // forgotten, as Esc in the picker
  } else if (name.empty()) {
    name = "*.TXT";
  }
  std::string kept = name;
  if (name.find_first_of("?*") != std::string::npos) {
    name = ui::PickFile(name);
    if (!ui::PickCancelled(name)) kept = NameToKeep(name);
  }
  if (ui::PickCancelled(name)) {
    e.lastBlockFile.clear();
    return;
  }
  e.lastBlockFile = kept;
  const std::string shown = platform::NamePart(name);
  if (!platform::FileExists(name)) {
    ui::OkBox.ShowOk(shown + " nicht gefunden!");
    return;
  }
  InsertFileLines(name, shown);
}

}  // namespace editor
