/*
 * Carries out the menu commands on the one loaded template and on the .FRM files. The commands
 * that need a new name get it from AskNewTemplateName, where an empty string means stop; those
 * that pick a file pass the name through UsablePickedName first. The editor works on FormText
 * itself, so ParseFormFields has to run after it before mask and fields can be used or saved.
 */
#include "forms/template_commands.h"

#include <string>
#include <string_view>

#include "forms/card_window.h"
#include "forms/form_template.h"
#include "frame/app_state.h"
#include "frame/footer.h"
#include "frame/menu_engine.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"
#include "ui/field_exit_code.h"
#include "ui/file_picker.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/memo_editor.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"

namespace forms {
namespace {

constexpr std::string_view kTemplateMask = "*.FRM";
constexpr std::string_view kNamePicture = "NNNNNNNN";
constexpr std::size_t kMaxTemplateName = 79;
constexpr int kEditorTitleCol = 33, kSeparatorRow = 6;
constexpr int kContentCol = 6, kContentRow = 7;
constexpr int kDeleteFore = 15, kDeleteBack = 4;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

void RedrawCurrentCard() {
  ShowCardParts(shell::CurrentCard, {kPartTitle, kPartContent, kPartMark});
  shell::ShowFooterCounts();
}

// A picked name names a file of this directory only without a directory
// separator in it (a file name may hold a "\" here).
bool UsablePickedName(std::string_view picked) {
  if (picked.find_first_of("\\/") == std::string_view::npos) return true;
  ui::OkBox.ShowOk("Der Dateiname " + Quoted(picked) + " ist als Formular nicht verwendbar!");
  return false;
}

// The name of a new template, upper-cased; empty when the user left with
// Esc, gave none, or named a template that exists (after telling so).
std::string AskNewTemplateName(std::string_view footer) {
  shell::ShowFooter(footer, true);
  // Upper-cased before the existence test, so "alt" is looked up as ALT.FRM.
  std::string name = cp437::UpperCase(ui::AskTextEmpty("Name des neuen Formulars", kNamePicture));
  // Esc stops the command even when text was typed, which is why the exit code is tested beside
  // the name.
  if (ui::FieldExitCode == ui::kExitEsc || name.empty()) return {};
  if (platform::FileExists(TemplateFileName(name))) {
    ui::OkBox.ShowOk("Formular existiert bereits!");
    return {};
  }
  return name;
}

}  // namespace

// The switch is flipped first and the checks apply only when it came out on, so switching off is
// not refused. A refusal sets it back to off and leaves the pull-down open and the card as drawn.
void ToggleFormUse() {
  FormInUse = !FormInUse;
  if (FormInUse && TemplateName.empty()) {
    FormInUse = false;
    ui::OkBox.ShowOk("Es ist kein Formular geladen!");
  } else if (FormInUse && !TemplateHasFields()) {
    ui::OkBox.ShowOk("Ein leeres Formular kann nicht verwendet werden!");
    FormInUse = false;
  } else {
    shell::ClosePullDown();
    RedrawCurrentCard();
  }
}

void EditTemplate() {
  if (TemplateName.empty()) {
    ui::OkBox.ShowOk("Es ist kein Formular definiert!");
    return;
  }
  shell::ClosePullDown();
  shell::ShowFooter("Erfassung der Vorlage │ &:Felder │ F1:Hilfe │ ESC:Beendet"_cp, false);
  ui::WriteAt(kEditorTitleCol, kSeparatorRow, g_cardWindow.fore, g_cardWindow.back, " Vorlageneditor ");

  const ui::TextWindow& tw = ui::CurrentTextWindow();
  // Turns screen positions into positions within the current window, counted from 1. With a window
  // starting at (1, 1) the memo covers columns 6 to 73 and rows 7 to 21.
  const int left = kContentCol - tw.x1 + 1, top = kContentRow - tw.y1 + 1;
  ui::MemoSetWindow(left, top, left + kTemplateColumns - 1, top + kTemplateRows - 1, 0, 7);
  // No line of an earlier use below row 15 can be pulled into the template.
  ui::MemoClear();
  // The memo gets FormText as raw bytes: 15 rows of a length byte and 68 characters, 1035 in all.
  auto* text = reinterpret_cast<std::uint8_t*>(g_formTemplate.FormText.data());
  const int bytes = static_cast<int>(sizeof g_formTemplate.FormText);
  ui::MemoLoad(text, kTemplateColumns, bytes);
  ui::MemoEdit();
  ui::MemoStore(text, kTemplateColumns, bytes);

  // Must come after MemoStore and before SaveTemplate, which writes mask and fields along with the
  // text; otherwise the file would get the old fields beside the new text.
  ParseFormFields();
  FormInUse = true;
  if (ui::AskChoice("Änderungen in der Formularvorlage speichern?"_cp) == ui::ChoiceWindow::kYes)
    SaveTemplate(TemplateName);

  // Draws the separator line over the title again: " Vorlageneditor " is 16 cells wide, and the
  // converted line character is a single byte.
  ui::WriteAt(kEditorTitleCol, kSeparatorRow, g_cardWindow.fore, g_cardWindow.back,
              std::string(16, "─"_cp[0]));
  RedrawCurrentCard();
}

// Cancelling and an unusable name return true as well; false comes only from LoadTemplate.
bool ChooseTemplate() {
  shell::ShowFooter("Bitte wählen Sie eine Formulardatei aus."_cp, true);
  // The picker leaves the exit code alone: what an earlier field left there
  // must not read as a cancel.
  ui::FieldExitCode = ui::kExitDone;
  const std::string picked = ui::PickFile(kTemplateMask);
  if (ui::FieldExitCode != ui::kExitDone || ui::PickCancelled(picked)) return true;
  if (!UsablePickedName(picked)) return true;
  // LoadTemplate adds ".FRM" itself, so "KUNDE.FRM" becomes "KUNDE" here.
  std::string name = platform::WithoutExtension(picked);
  if (name.size() > kMaxTemplateName) name.resize(kMaxTemplateName);
  if (!LoadTemplate(name)) return false;
  // Set only after the load, so a refused file leaves the old name with the old template.
  TemplateName = name;
  shell::ClosePullDown();
  return true;
}

// The name has to be set before EditTemplate, which refuses an empty one. As the empty template is
// saved first, the file exists even when the user declines to save the edit.
void NewTemplate() {
  const std::string name = AskNewTemplateName("Bitte geben Sie den den neuem Formularnamen ein");
  if (name.empty()) return;
  ClearTemplate();
  TemplateName = name;
  SaveTemplate(name);
  EditTemplate();
}

void SaveTemplateAs() {
  const std::string name = AskNewTemplateName("Bitte geben Sie den Namen des neuen Formulars ein!");
  if (name.empty()) return;
  SaveTemplate(name);
  TemplateName = name;
  shell::ClosePullDown();
}

// The picked name keeps its extension here, since it is used directly as the file name.
void DeleteTemplateFile() {
  const std::string name = ui::PickFile(kTemplateMask);
  if (ui::PickCancelled(name) || !platform::FileExists(name)) return;
  if (!UsablePickedName(name)) return;
  const int answer = ui::AskChoice(Quoted(name).append(" löschen ?"_cp));
  if (answer == ui::ChoiceWindow::kNo || ui::FieldExitCode != ui::kExitDone) return;

  ui::MsgBox.SetColours(kDeleteFore, kDeleteBack);
  ui::MsgBox.Show(std::string("Drücken Sie jetzt die TAB Taste um "_cp).append(Quoted(name)).append(" zu löschen"_cp));
  // The prompt on the screen stays red; this gives the dialogs that follow their usual colours.
  ui::ApplyDialogColours();
  // One key decides: anything but Tab leaves the file alone.
  if (ui::ReadKeyCode() == ui::kKeyTab) {
    // A file that stays (no right to remove it) is not reported as deleted.
    if (platform::DeleteFile(name) == 0)
      ui::OkBox.ShowOk(std::string(name).append(" wurde gelöscht!"_cp));
    else
      ui::ReportDiskError();
  }
  ui::MsgBox.Hide();
}

}  // namespace forms
