// The standard options of the tools and the UTF-8 warning, as a user runs
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cards/card_test_support.h"
#include "tool_run.h"

namespace {

class ToolOptionsTest : public CardTest {};

TEST_F(ToolOptionsTest, HelpAndVersionPrintAndEndWithZero) {
  for (const std::string& tool : {std::string(KARTEXP_PATH), std::string(KARTIMP_PATH), std::string(KARTREST_PATH)}) {
    SCOPED_TRACE(tool);
    for (const char* help : {"--help", "-h"}) {
      const ToolResult r = RunTool(tool, {help});
      EXPECT_EQ(r.exitCode, 0);
      // rfind from position 0 can match at the start alone, so this tests a prefix.
      EXPECT_EQ(r.out.rfind("Aufruf: kart", 0), 0u);
      EXPECT_NE(r.out.find("Rückgabewert"), std::string::npos);
      EXPECT_EQ(r.err, "");
    }
    const ToolResult v = RunTool(tool, {"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_NE(v.out.find("(Zettelmeister) 2.0\n"), std::string::npos);
    const ToolResult bad = RunTool(tool, {"--gibtsnicht"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("Unbekannte Option --gibtsnicht"), std::string::npos);
  }
  // The tools ran in a scratch directory, so a file left behind by one of them would show here.
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(ToolOptionsTest, Utf8InterchangeFileWarnsOnceWithTheCount) {
  std::string card = "Grüße € 😀\r\n*\r\nÄrger mit Müller €\r\n";
  // Title, mark and one text line stand above; 14 empty lines complete the 17 lines of a card.
  for (int i = 0; i < 14; ++i) card += "\r\n";
  PutBytes("UTF.$$$", card);
  const ToolResult r = RunTool(KARTIMP_PATH, {"utf"});
  EXPECT_EQ(r.exitCode, 0);
  // The count is of characters, not bytes: two euro signs and one four-byte emoji make 3.
  EXPECT_EQ(r.err, "Warnung: 3 Zeichen ohne Entsprechung in Codepage 437 wurden durch \"?\" ersetzt.\n");
  // Round trip out again in UTF-8: the umlauts as they came in.
  const ToolResult e = RunTool(KARTEXP_PATH, {"--current", "--utf8", "UTF"});
  EXPECT_EQ(e.exitCode, 0);
  // The second line comes back as a blank although an asterisk went in. The comparison stops after
  // the first text line.
  EXPECT_EQ(FileBytes("UTF.$$$").rfind("Grüße ? ?\r\n \r\nÄrger mit Müller ?\r\n", 0), 0u);
}

TEST_F(ToolOptionsTest, ContradictoryOptionsAreRefused) {
  // Three cases combine options that exclude each other; the second gives --csv without a file
  // name.
  struct Case {
    std::string tool;
    std::vector<std::string> args;
  } cases[] = {
      {KARTEXP_PATH, {"--csv", "--current", "A"}},
      {KARTEXP_PATH, {"--csv"}},
      {KARTIMP_PATH, {"--utf8", "--cp437", "A"}},
      {KARTIMP_PATH, {"--csv", "--cp437", "A"}},
  };
  for (const Case& c : cases) {
    const ToolResult r = RunTool(c.tool, c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args[0];
    EXPECT_NE(r.err.find("Fehler: "), std::string::npos);
  }
}

}  // namespace
