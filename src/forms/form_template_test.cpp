/*
 * Checks how template text becomes fields, how the file image is read and written, and how bad
 * files and names are turned away. Each test starts with a blank global template and works with
 * relative file names in a scratch directory. Expected images come from FrmImage, not from
 * PackTemplate, so a layout mistake shared by saving and loading would still show. Calls that open
 * a message window wait for a key, so the tests queue a screen capture and then Enter before
 * making the call.
 */
#include "forms/form_template.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/app_state.h"
#include "platform/file_io.h"
#include "forms/testing/frm_image.h"
#include "platform/testing/scratch_directory.h"
#include "ui/key_codes.h"
#include "ui/testing/headless_screen.h"

namespace forms {
namespace {

using Fields = std::vector<std::vector<int>>;  // {col, row, length}

// Stops at the first column 0 as the field loop's list does, so leftovers behind the end do not
// show here; RestIsZero looks for those.
Fields FieldsOf(const FormTemplate& form) {
  Fields out;
  for (const FormField& f : form.FormFields) {
    if (f.col == 0) break;
    out.push_back({f.col, f.row, f.length});
  }
  return out;
}

std::string TextOf(const TemplateRow& row) { return std::string(row.text.data(), row.text.size()); }

// A row of 68 characters: the text from column col on, blanks elsewhere.
std::string Row(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string row(kTemplateColumns, ' ');
  // Columns count from 1. A piece has to end by column 68 for the row to keep its length: three
  // characters at 66 just fit.
  for (const auto& [col, text] : pieces) row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return row;
}

void SetText(int r, const std::string& text) {
  TemplateRow& row = g_formTemplate.FormText[static_cast<std::size_t>(r - 1)];
  row.length = kTemplateColumns;
  // Copies 68 characters whatever the text's length, so callers pass full rows. Mask and fields
  // stay as they were until ParseFormFields runs.
  std::memcpy(row.text.data(), text.data(), kTemplateColumns);
}

// Every entry after the fields in use is 0.
bool RestIsZero(const FormTemplate& form) {
  for (std::size_t i = static_cast<std::size_t>(TemplateFieldCount()); i < form.FormFields.size(); ++i) {
    const FormField& f = form.FormFields[i];
    if (f.col != 0 || f.row != 0 || f.length != 0) return false;
  }
  return true;
}

class FormTemplateTest : public ui::testing::HeadlessScreen {
 protected:
  static std::string Screen() {
    std::string out;
    for (int row = 1; row <= 25; ++row) out += RowText(row) + "\n";
    return out;
  }
  void SetUp() override {
    HeadlessScreen::SetUp();
    shell::ResetAppState();
    ResetCardState();
    platform::FileFaults::Clear();
    ClearTemplate();
  }
  void TearDown() override {
    // Clears a fault that a test set but did not use up, so it cannot reach later file calls.
    platform::FileFaults::Clear();
    HeadlessScreen::TearDown();
  }
  platform::ScratchDirectory scratch_{"zm_forms"};
};

// The row-end case puts "&" in column 68 of row 1 and column 1 of row 2. Were the previous
// character carried over between rows, the two runs would merge into one field of length 5.
TEST_F(FormTemplateTest, EveryRunOfAmpersandsIsOneFieldOfItsRow) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> rows;  // row number, its text
    Fields fields;
  } cases[] = {
      {"two runs in a row",
       {{3, Row({{1, "Name:"}, {7, "&&&&&&&&&&"}, {18, "Ort:"}, {24, "&&&&&"}})}},
       {{7, 3, 10}, {24, 3, 5}}},
      {"runs under each other", {{4, Row({{1, "&&&"}})}, {5, Row({{1, "&&&"}})}}, {{1, 4, 3}, {1, 5, 3}}},
      {"a run ends with its row", {{1, Row({{66, "&&&"}})}, {2, Row({{1, "&&"}})}}, {{66, 1, 3}, {1, 2, 2}}},
      {"a whole row", {{15, std::string(68, '&')}}, {{1, 15, 68}}},
      {"no ampersand", {{2, Row({{1, "nur Text"}})}}, {}},
  };
  for (const Case& c : cases) {
    ClearTemplate();
    g_formTemplate.FormFields[0] = FormField{9, 9, 9};  // found again, not kept
    for (const auto& [r, text] : c.rows) SetText(r, text);
    ParseFormFields();
    EXPECT_EQ(FieldsOf(g_formTemplate), c.fields) << c.what;
    EXPECT_TRUE(RestIsZero(g_formTemplate)) << c.what;
    // The text rows must come through parsing unchanged; only the mask has its "&" blanked.
    for (const auto& [r, text] : c.rows) {
      std::string mask = text;
      for (char& ch : mask)
        if (ch == '&') ch = ' ';
      EXPECT_EQ(TextOf(g_formTemplate.FormMask[static_cast<std::size_t>(r - 1)]), mask) << c.what;
      EXPECT_EQ(g_formTemplate.FormMask[static_cast<std::size_t>(r - 1)].length, 68) << c.what;
      EXPECT_EQ(TextOf(g_formTemplate.FormText[static_cast<std::size_t>(r - 1)]), text) << c.what;
    }
  }
}

// A file written by hand: "Vorname: " and ten "&" on row 1, the entries
// as given.
std::string HandBuiltImage(const std::vector<std::array<int, 3>>& entries) {
  // The text puts its "&" in columns 10 to 19, but the entries are written as given and need not
  // agree with it.
  return testing::FrmImage({{1, "Vorname: &&&&&&&&&&"}}, entries);
}

TEST_F(FormTemplateTest, HandBuiltFileLoadsIntoMaskAndFields) {
  // Row 3 has no "&" in its text, yet its entry must load, which shows that fields come from the
  // list and not from parsing. The entry {5, 5, 5} is valid in itself and is lost only because it
  // follows a column 0.
  platform::WriteFileBytes("KUNDE.FRM", HandBuiltImage({{10, 1, 10}, {1, 3, 68}, {0, 0, 0}, {5, 5, 5}}));
  EXPECT_TRUE(LoadTemplate("KUNDE"));
  EXPECT_EQ(TextOf(g_formTemplate.FormMask[0]), Row({{1, "Vorname:"}}));
  EXPECT_EQ(TextOf(g_formTemplate.FormText[0]), Row({{1, "Vorname: &&&&&&&&&&"}}));
  EXPECT_EQ(TextOf(g_formTemplate.FormMask[1]), std::string(68, ' '));
  // The entry after the end of the list is not a field, and becomes 0.
  EXPECT_EQ(FieldsOf(g_formTemplate), (Fields{{10, 1, 10}, {1, 3, 68}}));
  EXPECT_TRUE(RestIsZero(g_formTemplate));
  EXPECT_EQ(CellsText(1, 25, 21), " Einladen von...KUNDE");
}

// Each bad entry breaks one limit, and the kept ones stand among them, so the test also covers
// closing the gaps in order. The two entries of length 10 sit on either side of the limit: from
// column 60 they end at 69, from 59 at 68.
TEST_F(FormTemplateTest, FieldsOutsideTheMaskAreDroppedWhenRead) {
  platform::WriteFileBytes("KAPUTT.FRM", HandBuiltImage({{69, 1, 1},    // column beyond 68
                                                         {7, 1, 5},     // kept
                                                         {1, 16, 2},    // row beyond 15
                                                         {1, 0, 2},     // row 0
                                                         {60, 2, 10},   // runs past column 68
                                                         {5, 2, 0},     // no length
                                                         {59, 4, 10}}));  // ends at 68: kept
  EXPECT_TRUE(LoadTemplate("KAPUTT"));
  EXPECT_EQ(FieldsOf(g_formTemplate), (Fields{{7, 1, 5}, {59, 4, 10}}));
  EXPECT_TRUE(RestIsZero(g_formTemplate));
}

TEST_F(FormTemplateTest, SavedTemplateIsTheImageByteForByteAndLoadsBack) {
  TemplateName = "RUND";
  SetText(2, Row({{1, "Tel.:"}, {7, "&&&&"}}));
  ParseFormFields();
  SaveTemplate("RUND");
  // Twenty cells hold the leading blank, the 16 characters of the message and the first three
  // letters of the name.
  EXPECT_EQ(CellsText(1, 25, 20), " Speichern von...RUN");

  const std::string bytes = platform::ReadFileBytes("RUND.FRM");
  ASSERT_EQ(bytes.size(), 5130u);
  // "Tel.: " takes six columns, so the run of four starts at column 7 of row 2.
  const std::string expected = testing::FrmImage({{2, "Tel.: &&&&"}}, {{7, 2, 4}});
  EXPECT_EQ(bytes, expected);
  EXPECT_FALSE(platform::FileExists("RUND.FR$"));

  const FormTemplate saved = g_formTemplate;
  // Blanked first, so that the comparison below can succeed only if loading really restores the
  // template.
  ClearTemplate();
  EXPECT_TRUE(LoadTemplate("RUND"));
  // Comparing raw memory is sound because the structure consists of single bytes and its asserted
  // size leaves no room for padding.
  EXPECT_EQ(std::memcmp(&saved, &g_formTemplate, sizeof saved), 0);
}

TEST_F(FormTemplateTest, MissingOrShortFileLeavesTheTemplateAsItWas) {
  SetText(1, Row({{1, "&&"}}));
  ParseFormFields();
  // The template holds a field here, so both a cleared and a replaced template would differ from
  // this copy.
  const FormTemplate before = g_formTemplate;

  EXPECT_TRUE(LoadTemplate("FEHLT"));
  EXPECT_EQ(std::memcmp(&before, &g_formTemplate, sizeof before), 0);

  // One byte short: the disk error window, nothing loaded.
  platform::WriteFileBytes("KURZ.FRM", HandBuiltImage({{1, 1, 5}}).substr(0, 5129));
  std::string shown;
  // The action sits ahead of Enter in the key queue, so it runs while the window is waiting and
  // captures it before the key closes it.
  keys->PushAction([&] { shown = Screen(); });
  PushKeys({ui::kKeyEnter});
  EXPECT_FALSE(LoadTemplate("KURZ"));
  EXPECT_NE(shown.find("ACHTUNG: Fehler beim Zugriff auf Disk/Platte"), std::string::npos) << shown;
  EXPECT_EQ(std::memcmp(&before, &g_formTemplate, sizeof before), 0);
}

TEST_F(FormTemplateTest, ReadAndWriteErrorsStopTheProgramAndLeaveTheFileWhole) {
  platform::WriteFileBytes("DA.FRM", HandBuiltImage({{1, 1, 5}}));
  platform::FileFaults::Fail(platform::FileOp::Read, 1);
  EXPECT_THROW(LoadTemplate("DA"), ui::testing::HaltCalled);

  const std::string before = platform::ReadFileBytes("DA.FRM");
  // Makes the template in memory differ from the file, so even a partial overwrite of DA.FRM would
  // show in the comparison.
  ClearTemplate();
  platform::FileFaults::ShortWrite(1);
  EXPECT_THROW(SaveTemplate("DA"), ui::testing::HaltCalled);
  EXPECT_EQ(platform::ReadFileBytes("DA.FRM"), before);
  EXPECT_FALSE(platform::FileExists("DA.FR$"));
}

TEST_F(FormTemplateTest, SavingWithoutANameWritesNothing) {
  std::string shown;
  keys->PushAction([&] { shown = Screen(); });
  PushKeys({ui::kKeyEnter});
  SaveTemplate("");
  EXPECT_NE(shown.find("Es ist kein Formular definiert!"), std::string::npos) << shown;
  // Covers a file called just ".FRM" too, which an empty name would otherwise produce.
  EXPECT_TRUE(platform::FindFiles("*.*").empty());
}

TEST_F(FormTemplateTest, ANameThatLeadsOutOfTheDirectoryIsRefused) {
  // As a damaged or planted .INF may name it; in a/b, "../../F" would be F
  // in the scratch directory.
  std::filesystem::create_directories("a/b");
  platform::WriteFileBytes("F.FRM", HandBuiltImage({{1, 1, 5}}));
  // From here "../../F" does lead to an existing, loadable file, so a false result comes from the
  // refusal and not from a missing file.
  std::filesystem::current_path("a/b");
  // Differs from the contents of F.FRM, so loading that file by mistake would change the template
  // and be noticed.
  SetText(1, Row({{1, "&&"}}));
  ParseFormFields();
  const FormTemplate before = g_formTemplate;
  // Covers both kinds of slash, and a name that has a separator but no "..".
  for (const char* name : {"../../F", "..\\..\\F", "sub/F"}) {
    SCOPED_TRACE(name);
    for (bool save : {false, true}) {
      std::string shown;
      keys->PushAction([&] { shown = Screen(); });
      PushKeys({ui::kKeyEnter});
      if (save)
        SaveTemplate(name);
      else
        EXPECT_FALSE(LoadTemplate(name));
      EXPECT_NE(shown.find("Der Formularname \"" + std::string(name) + "\" enthält eine Pfadangabe"), std::string::npos)
          << shown;
      EXPECT_EQ(std::memcmp(&before, &g_formTemplate, sizeof before), 0);
    }
  }
  // Looks in a/b, where the refused saves must have left nothing behind.
  EXPECT_TRUE(platform::FindFiles("*.*").empty());
  // Goes back up so that the plain name F.FRM means the first file again, which must still hold
  // its old bytes after the refused saves.
  std::filesystem::current_path("../..");
  EXPECT_EQ(platform::ReadFileBytes("F.FRM"), HandBuiltImage({{1, 1, 5}}));
}

}  // namespace
}  // namespace forms
