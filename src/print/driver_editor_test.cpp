// The driver editor driven by keys: the code rules, renaming to an existing
// driver, and the closing question.
#include "print/driver_editor.h"

#include <gtest/gtest.h>

#include "print/driver_file.h"
#include "print/print_test_support.h"
#include "ui/key_codes.h"
#include "ui/screen_kit.h"

namespace print {
namespace {

using testing::PrintTest;
using namespace ui;  // key codes

constexpr int kCtrlY = 25;

TEST(StoreCode, TheCodeRules) {
  struct Case {
    const char* what;
    int k, value;
    bool rowEnds;
    int count;
    std::vector<int> codes;  // codes 1..count afterwards
  };
  // The row starts with the codes 1 2 3 4 5.
  const Case cases[] = {
      {"0 ends the row, the count stays", 2, 0, true, 5, {1, 2, 3, 4, 5}},
      {"1-255 is that code", 2, 27, false, 5, {1, 27, 3, 4, 5}},
      {"256-998 is the code 0", 3, 300, false, 5, {1, 2, 0, 4, 5}},
      {"998 too", 1, 998, false, 5, {0, 2, 3, 4, 5}},
      {"beyond the count it grows", 7, 69, false, 7, {1, 2, 3, 4, 5, 0, 69}},
      {"999 clears from here", 2, 999, true, 1, {1}},
      {"999 at the first position clears all", 1, 999, true, 0, {}},
      {"999 beyond the count keeps the count", 8, 999, true, 5, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    DotCommand e = DefaultEntry(8);
    e.codes = {1, 2, 3, 4, 5};
    e.codeCount = 5;
    EXPECT_EQ(StoreCode(e, c.k, c.value), c.rowEnds) << c.what;
    EXPECT_EQ(e.codeCount, c.count) << c.what;
    for (std::size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(e.codes[i], c.codes[i]) << c.what << " " << i;
    for (int i = c.count; i < kMaxCodes && c.value == 999; ++i) EXPECT_EQ(e.codes[static_cast<std::size_t>(i)], 0) << c.what;
  }
}

class DriverEditor : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ResetDriver(saved);
    saved.name = "NADEL";
    saved.destination = 4;
    saved.pageLength = 50;
    saved.Entry(8).codes = {1, 2, 3, 4, 5};
    saved.Entry(8).codeCount = 5;
    platform::WriteFileBytes("NADEL.PRN", PackDriver(saved));
  }
  // Screen 1 with the name typed (Enter), its other fields passed with Enter.
  void GeneralData(const std::string& name) {
    PushKeys({kKeyEnd, kCtrlY});
    PushText(name);
    PushKeys({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});
  }
  // In screen 2 from row 1 to the label of row `row` (label, dot, and an
  // empty first code end each row).
  void ToRow(int row) {
    for (int r = 1; r < row; ++r) {
      PushKeys({kKeyEnter, kKeyEnter});
      Codes({""});
    }
  }
  // Each value typed into an emptied field (End, Ctrl-Y), then Enter.
  void Codes(std::initializer_list<const char*> typed) {
    for (const char* t : typed) {
      PushKeys({kKeyEnd, kCtrlY});
      PushText(t);
      PushKeys({kKeyEnter});
    }
  }
  // Esc ends screens 2 and 3; then the answer to the question.
  void EndWith(char answer) { PushKeys({kKeyEsc, kKeyEsc, answer}); }
  PrinterDriver saved;
};

TEST_F(DriverEditor, CodesTwentySevenSixtyNineZeroStoreTwoAndGoToTheNextRow) {
  GeneralData("NADEL");
  ToRow(8);
  PushKeys({kKeyEnter, kKeyEnter});  // label and dot of ".BF"
  Codes({"27", "69", "0"});
  PushText("Z");  // the label of row 9 ("Fett aus") gets it
  EndWith('J');
  EditDriver("");
  const PrinterDriver d = UnpackDriver(platform::ReadFileBytes("NADEL.PRN"));
  EXPECT_EQ(d.Entry(8).codeCount, 5);  // count stays at a 0; codes 1-2 replaced
  EXPECT_EQ(d.Entry(8).codes[0], 27);
  EXPECT_EQ(d.Entry(8).codes[1], 69);
  EXPECT_EQ(d.Entry(9).label, "Zett aus");
}

TEST_F(DriverEditor, CodesTypedIntoAnEmptyRow) {
  struct Case {
    std::initializer_list<const char*> typed;
    int count;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {{"27", "69", "0"}, 2, {27, 69}},
      {{"300", "5", "0"}, 2, {0, 5}},  // 300 is a code 0, the row goes on
  };
  for (const Case& c : cases) {
    GeneralData("NADEL");
    ToRow(12);
    PushKeys({kKeyEnter, kKeyEnter});
    Codes(c.typed);
    EndWith('J');
    EditDriver("");
    const DotCommand e = g_print.Driver.Entry(12);
    EXPECT_EQ(e.codeCount, c.count);
    for (std::size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(e.codes[i], c.codes[i]) << i;
    platform::WriteFileBytes("NADEL.PRN", PackDriver(saved));
  }
}

TEST_F(DriverEditor, NineNineNineInPositionTwoLeavesOneCode) {
  GeneralData("NADEL");
  ToRow(8);
  PushKeys({kKeyEnter, kKeyEnter, kKeyEnter});  // label, dot, code 1 kept
  Codes({"999"});
  PushText("Q");  // the row ended: row 9's label
  EndWith('J');
  EditDriver("");
  EXPECT_EQ(g_print.Driver.Entry(8).codeCount, 1);
  EXPECT_EQ(g_print.Driver.Entry(8).codes[0], 1);
  EXPECT_EQ(g_print.Driver.Entry(9).label, "Qett aus");
}

TEST_F(DriverEditor, RenamingToAnExistingDriverContinuesWithItsValues) {
  ResetDriver(g_print.Driver);
  g_print.Driver.name = "ANDERER";
  std::string form;
  PushKeys({kKeyEnd, kCtrlY});
  PushText("NADEL");
  PushKeys({kKeyEnter});
  CaptureScreen(form);
  PushKeys({kKeyEsc});  // ends the general data
  EndWith('N');
  EditDriver("ANDERER");
  // Page length 50 shown at field 4 (inside column 35, row 7).
  EXPECT_NE(form.find("└ 4. ASC mit  Steuercodes        50 Zeilen:"), std::string::npos) << form;
  EXPECT_EQ(g_print.Driver.name, "NADEL");
  EXPECT_EQ(g_print.Driver.pageLength, 50);
  EXPECT_EQ(g_print.Driver.Entry(8).codeCount, 5);
}

TEST_F(DriverEditor, NeinLeavesTheFileAsItWasAndReloadsIt) {
  const std::string before = platform::ReadFileBytes("NADEL.PRN");
  GeneralData("NADEL");
  ToRow(8);
  PushKeys({kKeyEnter, kKeyEnter});
  Codes({"999"});
  std::string question;
  PushKeys({kKeyEsc, kKeyEsc});
  CaptureScreen(question);
  PushKeys({'N'});
  EditDriver("");
  EXPECT_NE(question.find("Codes in \"NADEL.PRN\"speichern?"), std::string::npos) << question;
  EXPECT_EQ(platform::ReadFileBytes("NADEL.PRN"), before);
  EXPECT_EQ(g_print.Driver.Entry(8).codeCount, 5);
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(DriverEditor, EscInTheNameEndsWithoutChanges) {
  ResetDriver(g_print.Driver);
  PushKeys({kKeyEsc});
  EditDriver("");
  EXPECT_EQ(g_print.Driver.name, "");
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(platform::ReadFileBytes("NADEL.PRN"), PackDriver(saved));
}

TEST_F(DriverEditor, GeneralDataOfANewDriver) {
  ResetDriver(g_print.Driver);
  // Output 7 is asked again; page length 0 becomes 1.
  Codes({"NEU", "7", "3", "5", "0", "2"});
  std::string codes;
  CaptureScreen(codes);
  EndWith('J');
  EditDriver("");
  EXPECT_NE(codes.find(" Drucker Installation: NEU "), std::string::npos) << codes;
  EXPECT_NE(codes.find("Fett ein             .BF"), std::string::npos) << codes;
  const PrinterDriver d = UnpackDriver(platform::ReadFileBytes("NEU.PRN"));
  EXPECT_EQ(d.name, "NEU");
  EXPECT_EQ(d.destination, 3);
  EXPECT_EQ(d.startColumn, 5);
  EXPECT_EQ(d.pageLength, 1);
  EXPECT_EQ(d.perforation, 2);
}

TEST_F(DriverEditor, TranslationTableValuesAreStoredAsTheirLowByte) {
  GeneralData("NADEL");
  PushKeys({kKeyEsc});  // screen 2
  Codes({"300"});       // character 0
  for (int i = 1; i < 132; ++i) PushKeys({kKeyEnter});
  std::string table;
  CaptureScreen(table);
  Codes({"123"});  // character 132, "ä"
  PushKeys({kKeyEsc, 'J'});
  EditDriver("");
  EXPECT_NE(table.find("Zeichensatz-Übersetzungstabelle V2.01"), std::string::npos) << table;
  EXPECT_EQ(g_print.Driver.charTable[0], 44);
  EXPECT_EQ(g_print.Driver.charTable[131], 131);
  EXPECT_EQ(g_print.Driver.charTable[132], 123);
  EXPECT_EQ(UnpackDriver(platform::ReadFileBytes("NADEL.PRN")).charTable[132], 123);
}

}  // namespace
}  // namespace print
