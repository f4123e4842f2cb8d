/*
 * Runs the menu commands against a scripted keyboard: keys and screen snapshots are queued first,
 * then the command is called and its dialogs use them up in order. The outcome is read from the
 * globals, the files and the screen. The card window is open throughout because commands redraw
 * the current card in it. An empty key queue at the end shows that no expected dialog was left
 * out.
 */
#include "forms/template_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "forms/card_window.h"
#include "forms/form_template.h"
#include "frame/app_state.h"
#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"
#include "ui/dialogs.h"
#include "ui/entry_fields.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/memo_editor.h"
#include "ui/testing/headless_screen.h"

namespace forms {
namespace {

using namespace ui;  // key codes
using Fields = std::vector<std::vector<int>>;

// Gives an empty list for a template without fields, as the first entry then has column 0.
Fields FieldsOf() {
  Fields out;
  for (const FormField& f : g_formTemplate.FormFields) {
    if (f.col == 0) break;
    out.push_back({f.col, f.row, f.length});
  }
  return out;
}

// Overwrites only the start of the row and leaves the rest, so the row should be blank before:
// "&&&&" then has 64 blanks after it. The fields follow only with ParseFormFields.
void TypeTemplateRow(int r, const std::string& text) {
  TemplateRow& row = g_formTemplate.FormText[static_cast<std::size_t>(r - 1)];
  std::memcpy(row.text.data(), text.data(), text.size());
}

// Built by appending, since the line character takes several bytes in UTF-8 and cannot be repeated
// as one char.
const std::string kSeparator16 = [] {
  std::string s;
  for (int i = 0; i < 16; ++i) s += "─";
  return s;
}();

class TemplateCommandsTest : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    shell::ResetAppState();
    ResetCardState();
    ResetMemo();
    ResetFieldState();
    editor::ResetEditor();
    ResetCardWindow();
    ResetPicker(Picker);
    ClearTemplate();
    shell::CurrentCard.Clear();
    BlankCard(shell::CurrentCard);
    shell::CurrentCard.Title = "Meier";
    // Opened last, when the card it shows has been filled in.
    OpenCardWindow(shell::CurrentCard);
  }
  void TearDown() override {
    CloseCardWindow();
    ResetCardState();
    ClearTemplate();
    HeadlessScreen::TearDown();
  }
  static std::string Screen() {
    std::string out;
    for (int row = 1; row <= 25; ++row) out += RowText(row) + "\n";
    return out;
  }
  // The screen when the script gets to this point.
  void Look(std::string& into) {
    // Keeps a reference, so the string must live until the command has run the script.
    keys->PushAction([&into] { into = Screen(); });
  }
  // A template file with one field (1, 1, 4) under "&&&&".
  void MakeFile(const std::string& name) {
    // Blank rows are needed before typing. The second clearing leaves no field in memory, so
    // fields seen later must come from a load.
    ClearTemplate();
    TypeTemplateRow(1, "&&&&");
    ParseFormFields();
    SaveTemplate(name);
    ClearTemplate();
  }
  platform::ScratchDirectory scratch_{"zm_formcmd"};
};

TEST_F(TemplateCommandsTest, VerwendenIsRefusedWithoutATemplateOrWithoutFields) {
  struct Case {
    const char* name;
    bool fields;
    // The first case has fields but no name, the second a name but no fields, so each message can
    // come only from its own check.
    const char* message;
  } cases[] = {{"", true, "Es ist kein Formular geladen!"},
               {"LEER", false, "Ein leeres Formular kann nicht verwendet werden!"}};
  for (const Case& c : cases) {
    ClearTemplate();
    if (c.fields) TypeTemplateRow(1, "&&");
    ParseFormFields();
    TemplateName = c.name;
    FormInUse = false;
    std::string seen;
    Look(seen);
    PushKeys({kKeyEnter});
    ToggleFormUse();
    EXPECT_NE(seen.find(c.message), std::string::npos) << seen;
    EXPECT_FALSE(FormInUse) << c.message;
  }
}

TEST_F(TemplateCommandsTest, VerwendenSwitchesTheCardBetweenFormAndPlainText) {
  TypeTemplateRow(1, "Name: &&&&&");
  ParseFormFields();
  TemplateName = "KUNDE";
  shell::CurrentCard.Lines[1] = "Inhalt einer Zeile";
  ToggleFormUse();
  EXPECT_TRUE(FormInUse);
  // The field is (7, 1, 5). Columns 7-11 of "Inhalt einer Zeile" are " eine"; column 12, the "r",
  // lies outside the field and shows the blank of the mask.
  EXPECT_EQ(CellsText(6, 7, 12), "Name:  eine ");  // columns 7-11 of the line
  ToggleFormUse();
  EXPECT_FALSE(FormInUse);
  EXPECT_EQ(CellsText(6, 7, 18), "Inhalt einer Zeile");
}

TEST_F(TemplateCommandsTest, EditedAmpersandsBecomeAFieldAndNeinKeepsTheFile) {
  MakeFile("KUNDE");
  const std::string before = platform::ReadFileBytes("KUNDE.FRM");
  TemplateName = "KUNDE";
  std::string seen;
  Look(seen);
  PushKeys({25});  // Ctrl+Y: the row that was there goes
  PushKeys({kKeyDown, kKeyDown});
  // Two Down from row 1 and nine Right from column 1 put the cursor at row 3, column 10, hence the
  // field {10, 3, 3}.
  for (int i = 0; i < 9; ++i) PushKeys({kKeyRight});
  PushText("&&&");
  // Esc ends the editor, "n" answers the question about saving.
  PushKeys({kKeyEsc, 'n'});
  EditTemplate();
  EXPECT_NE(seen.find("Erfassung der Vorlage │ &:Felder │ F1:Hilfe │ ESC:Beendet"), std::string::npos) << seen;
  EXPECT_NE(seen.find("─ Vorlageneditor ─"), std::string::npos) << seen;
  EXPECT_EQ(FieldsOf(), (Fields{{10, 3, 3}}));
  EXPECT_TRUE(FormInUse);
  EXPECT_EQ(platform::ReadFileBytes("KUNDE.FRM"), before);
  // The title in the separator line must have been drawn over again.
  EXPECT_EQ(CellsText(33, 6, 16), kSeparator16);
  EXPECT_TRUE(keys->Empty());

  // "Ja" writes the changed template.
  PushKeys({kKeyEsc, 'j'});
  EditTemplate();
  // Cleared so that the fields checked next can come only from the file.
  ClearTemplate();
  LoadTemplate("KUNDE");
  EXPECT_EQ(FieldsOf(), (Fields{{10, 3, 3}}));
}

TEST_F(TemplateCommandsTest, UpOnTheFirstTemplateRowEndsTheEditor) {
  TemplateName = "KUNDE";
  PushText("&&");
  // No Esc is queued: Up has to leave the editor by itself, or "n" would be typed into the
  // template instead of answering the question.
  PushKeys({kKeyUp, 'n'});
  EditTemplate();
  EXPECT_EQ(FieldsOf(), (Fields{{1, 1, 2}}));
  EXPECT_TRUE(keys->Empty());
}

TEST_F(TemplateCommandsTest, EditingWithoutATemplateNameIsRefused) {
  std::string seen;
  Look(seen);
  PushKeys({kKeyEnter});
  EditTemplate();
  EXPECT_NE(seen.find("Es ist kein Formular definiert!"), std::string::npos) << seen;
  // A completed edit would have set the switch, so false shows that the command stopped early.
  EXPECT_FALSE(FormInUse);
}

TEST_F(TemplateCommandsTest, NewTemplateRefusesAnExistingNameAndWritesANewOneBeforeEditing) {
  MakeFile("ALT");
  TemplateName = "VORHER";
  std::string seen;
  PushText("alt");
  PushKeys({kKeyEnter});
  Look(seen);
  PushKeys({kKeyEnter});
  NewTemplate();
  EXPECT_NE(seen.find("Formular existiert bereits!"), std::string::npos) << seen;
  EXPECT_EQ(TemplateName, "VORHER");

  // Old content in memory, which NewTemplate has to clear before it saves.
  TypeTemplateRow(2, "&&& alter Inhalt");
  ParseFormFields();
  bool existedInEditor = false;
  PushText("neu");
  PushKeys({kKeyEnter});
  // Runs after the name was entered and before the Esc that ends the editor, so the full-size file
  // must already be there by then.
  keys->PushAction([&] { existedInEditor = platform::FileSizeOf("NEU.FRM") == 5130; });
  PushKeys({kKeyEsc, 'n'});
  NewTemplate();
  EXPECT_TRUE(existedInEditor);
  EXPECT_EQ(TemplateName, "NEU");
  EXPECT_TRUE(FieldsOf().empty());  // the new template starts empty
  ClearTemplate();
  // Puts a field into memory first; if the load did nothing, it would still be found below.
  TypeTemplateRow(1, "&");
  ParseFormFields();
  LoadTemplate("NEU");
  EXPECT_TRUE(FieldsOf().empty());
}

TEST_F(TemplateCommandsTest, SaveAsWritesTheLoadedTemplateUnderTheNewName) {
  MakeFile("ALT");
  LoadTemplate("ALT");
  // LoadTemplate does not set the name, so the test does.
  TemplateName = "ALT";
  PushText("kopie");
  PushKeys({kKeyEnter});
  SaveTemplateAs();
  EXPECT_EQ(TemplateName, "KOPIE");
  EXPECT_EQ(platform::ReadFileBytes("KOPIE.FRM"), platform::ReadFileBytes("ALT.FRM"));

  // Esc and an existing name change nothing.
  PushKeys({kKeyEsc});
  SaveTemplateAs();
  PushText("alt");
  // The first Enter ends the name field, the second closes the message about the existing file.
  // Esc above needs no second key, as no message appears.
  PushKeys({kKeyEnter, kKeyEnter});
  SaveTemplateAs();
  EXPECT_EQ(TemplateName, "KOPIE");
  EXPECT_TRUE(keys->Empty());
}

TEST_F(TemplateCommandsTest, OnlyTabAtTheRedPromptDeletesTheFile) {
  MakeFile("WEG");
  TemplateName = "WEG";
  std::string red;
  // Picked with Enter, "Ja", then a key that is not Tab.
  PushKeys({kKeyEnter, 'j'});
  keys->PushAction([&] {
    red = Screen();
    const int row = 12;  // the one-line window's text row
    red += std::to_string(CellColour(40, row));
  });
  PushKeys({'x'});
  DeleteTemplateFile();
  EXPECT_NE(red.find("Drücken Sie jetzt die TAB Taste um \"WEG.FRM\" zu löschen"), std::string::npos) << red;
  // The colour was appended to the screen text as a number: 15 + 16 * 4 = 79, white on red, so it
  // is the last two characters.
  EXPECT_EQ(red.substr(red.size() - 2), std::to_string(15 + 16 * 4));
  EXPECT_TRUE(platform::FileExists("WEG.FRM"));

  // "Nein" stops before the prompt.
  PushKeys({kKeyEnter, 'n'});
  DeleteTemplateFile();
  EXPECT_TRUE(platform::FileExists("WEG.FRM"));
  EXPECT_TRUE(keys->Empty());

  std::string seen;
  // Enter picks the file, "j" confirms, Tab deletes; the snapshot then catches the message before
  // the last Enter closes it.
  PushKeys({kKeyEnter, 'j', kKeyTab});
  Look(seen);
  PushKeys({kKeyEnter});
  DeleteTemplateFile();
  EXPECT_NE(seen.find("WEG.FRM wurde gelöscht!"), std::string::npos) << seen;
  EXPECT_FALSE(platform::FileExists("WEG.FRM"));
  EXPECT_EQ(TemplateName, "WEG");  // the loaded template stays
  // The dialogs are back in their own colours.
  EXPECT_EQ(ui::MsgBox.bg, ui::OkBox.bg);
}

TEST_F(TemplateCommandsTest, ChooseLoadsThePickedFileAndRefusesADamagedOne) {
  MakeFile("KUNDE");
  FieldExitCode = kExitEsc;  // left so by an earlier field
  PushKeys({kKeyEnter});
  EXPECT_TRUE(ChooseTemplate());
  EXPECT_EQ(TemplateName, "KUNDE");
  EXPECT_EQ(FieldsOf(), (Fields{{1, 1, 4}}));

  // 100 bytes are far short of 5130, so the load is refused, and the name and fields of KUNDE must
  // both survive.
  platform::WriteFileBytes("AAKURZ.FRM", std::string(100, ' '));
  PushKeys({kKeyEnter, kKeyEnter});  // the first file; the disk error window
  EXPECT_FALSE(ChooseTemplate());
  EXPECT_EQ(TemplateName, "KUNDE");
  EXPECT_EQ(FieldsOf(), (Fields{{1, 1, 4}}));

  // Esc in the picker returns true: a cancelled choice is not a damaged file.
  PushKeys({kKeyEsc});
  EXPECT_TRUE(ChooseTemplate());
  EXPECT_EQ(TemplateName, "KUNDE");
}

}  // namespace
}  // namespace forms
