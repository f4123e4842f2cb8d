// The line filter, byte by byte through the file destinations.
#include "print/output_filter.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "print/print_test_support.h"
#include "ui/key_codes.h"

namespace print {
namespace {

using testing::PrintTest;
class OutputFilter : public PrintTest {};

// Two literals, because "E" is a hex digit and would otherwise be read as part of the \x1b escape.
const std::string kBold = "\x1b" "E";

TEST_F(OutputFilter, LinesOfTheFilter) {
  struct Case {
    const char* what;
    std::string text;
    std::string written;
  };
  // The text with a zero byte is built with its length of 3; from the bare literal the string
  // would end after "a".
  const Case cases[] = {
      {"dot command inside a line", "abc.BFdef", "abc" + kBold + "def\r\n"},
      {"found inside a word, after its third character", "x.BFy.BF", "x" + kBold + "y" + kBold + "\r\n"},
      {"lower case is no command", "abc.bfdef", "abc.bfdef\r\n"},
      {"a command without codes stays", "a.BIb", "a.BIb\r\n"},
      {"tab between the codes of entries 16 and 17", "a\tb", std::string("a[\t]b\r\n")},
      {"a lone form feed: one byte, no line end", "\f", "\f"},
      {"a form feed first ends the line there", "\fabc", "\f"},
      {"bytes 0 removed", std::string("a\0b", 3), "ab\r\n"},
      {"an empty line", "", "\r\n"},
  };
  for (const Case& c : cases) {
    // The driver is set up anew for each case, since the comparison expects the bytes of that case
    // alone.
    UseDriver(4, {{8, kBold}, {16, "["}, {17, "]"}});
    PrintLine(c.text);
    EXPECT_EQ(Output(), c.written) << c.what;
  }
}

// CodesOf returns nothing for destination 3, so the codes given for entries 8, 16 and 17 must not
// show: the dot command stays and the tab goes out bare.
TEST_F(OutputFilter, DestinationThreeLeavesDotCommandsAndControlsAsTyped) {
  UseDriver(3, {{8, kBold}, {16, "["}, {17, "]"}});
  PrintLine("abc.BFdef");
  PrintLine("a\tb");
  EXPECT_EQ(Output("PROBE.TXT"), "abc.BFdef\r\na\tb\r\n");
}

TEST_F(OutputFilter, CharTableAndStartColumn) {
  UseDriver(4);
  // The character is above 127, so it is cast before it serves as an index; 123 is "{", the
  // expected replacement.
  g_print.Driver.charTable[static_cast<std::uint8_t>("ä"_cp[0])] = 123;
  g_print.Driver.startColumn = 3;
  PrintLine("Bär ä"_cp);
  EXPECT_EQ(Output(), "   B{r {\r\n");
}

TEST_F(OutputFilter, TranslationComesBeforeTheCommandsAndControls) {
  // A table that turns "x" into "F" makes ".Bx" the bold command; one that
  // turns "~" into a tab puts it between the control codes.
  UseDriver(4, {{8, kBold}, {16, "<"}, {17, ">"}});
  g_print.Driver.charTable['x'] = 'F';
  g_print.Driver.charTable['~'] = '\t';
  PrintLine("a.Bxb~");
  // The translated "x" completes ".BF"; the pending "b" is then written before the code that
  // precedes the tab.
  EXPECT_EQ(Output(), "a" + kBold + "b<\t>\r\n");
}

TEST_F(OutputFilter, TheLastEntryWithTheDotWins) {
  UseDriver(4, {{8, kBold}, {20, "!"}});
  // Entries 8 and 20 now share one dot; 20 is looked at later, so its "!" replaces the bold codes.
  g_print.Driver.Entry(20).dot = ".BF";
  PrintLine("a.BF");
  EXPECT_EQ(Output(), "a!\r\n");
  // An inactive entry (dot shorter than 3 without its blanks) is never found.
  UseDriver(4, {{18, "?"}});
  PrintLine(".  x");
  EXPECT_EQ(Output(), ".  x\r\n");
}

TEST_F(OutputFilter, NoDriverMeansNoCodes) {
  UseDriver(4, {{8, kBold}});
  // The output stays open; CodesOf looks at the name on each call, so restoring the name brings
  // the codes back.
  g_print.Driver.name.clear();
  EXPECT_EQ(CodesOf(8), "");
  g_print.Driver.name = "PROBE";
  EXPECT_EQ(CodesOf(8), kBold);
}

TEST_F(OutputFilter, OpeningAgainStartsTheFileEmpty) {
  UseDriver(4);
  PrintLine("eins");
  // No EndPrintJob comes between the two lines, so the reopening must discard "eins".
  OpenOutput();
  PrintLine("zwei");
  EXPECT_EQ(Output(), "zwei\r\n");
}

TEST_F(OutputFilter, WriteErrorsAreDroppedAndTheNextLineGoesOut) {
  UseDriver(4);
  // Only the first write fails. PrintLine ignores the failure, so the second line is printed as
  // usual.
  platform::FileFaults::Fail(platform::FileOp::Write, 1);
  PrintLine("verloren");
  PrintLine("da");
  EXPECT_EQ(Output(), "da\r\n");
}

TEST_F(OutputFilter, AFileThatCannotBeCreatedShowsTheDiskErrorWindow) {
  // The fault is armed before UseDriver, because the output is opened during that call.
  platform::FileFaults::Fail(platform::FileOp::Open, 1);
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  UseDriver(4);
  EXPECT_NE(seen.find("ACHTUNG: Fehler beim Zugriff auf Disk/Platte"), std::string::npos);
  // An empty queue shows that the window took the Enter key.
  EXPECT_TRUE(keys->Empty());
  // Printing then says why nothing can be printed, once.
  CaptureScreen(seen);
  // One Enter serves both lines: a second window would find no key.
  PushKeys({ui::kKeyEnter});
  PrintLine("nichts");
  PrintLine("auch nicht");
  EXPECT_NE(seen.find("In die Druckdatei PROBE.ASC kann nicht gedruckt werden:"), std::string::npos) << seen;
  EXPECT_TRUE(keys->Empty());
  EXPECT_EQ(Output(), "");
}

}  // namespace
}  // namespace print
