// The tools on a set named with its directory, as kartei takes it: each
// works in that directory, so the set's files, temporary and backup files
// and its output lie there; a directory that cannot be entered is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cards/card_test_support.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the import, export and restore tools from the directory above a set and checks which files
// appear in each of the two places. The fixture puts one input card into "sub"; the first test
// then passes the set from tool to tool, so its steps depend on their order. The refusal test
// checks that a failed run leaves no new entry behind. Directory iteration has no fixed order, so
// names are sorted before whole listings are compared.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ToolDirectoryTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    fs::create_directory("sub");
    // One card: the title, a line with "*", one filled text line and 14 empty ones, 17 lines in
    // all.
    std::string card = "Anna\r\n*\r\nZeile eins\r\n";
    for (int i = 0; i < 14; ++i) card += "\r\n";
    PutBytes("sub/B.$$$", card);
  }
};

TEST_F(ToolDirectoryTest, ImportExportAndRestoreWorkInTheSetsDirectory) {
  // The lower-case "b" has to find B.$$$, while the directory keeps its spelling.
  ToolResult r = RunTool(KARTIMP_PATH, {"sub/b"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = RunTool(KARTEXP_PATH, {"--csv", "sub/B"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(FileBytes("sub/B.CSV"), "Titel,Markierung,Text\r\nAnna,,Zeile eins\r\n");
  r = RunTool(KARTREST_PATH, {"sub/B"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("B.BAK, welche keine Bedeutung mehr hat."), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  // Nothing but "sub" may lie here; a file written to the starting directory would show up.
  EXPECT_EQ(FilesIn("."), std::vector<std::string>{"sub"});
  EXPECT_EQ(FilesIn("sub"),
            (std::vector<std::string>{"B.$$$", "B.BAK", "B.CRP", "B.CSV", "B.DAT", "B.ZKX"}));
  EXPECT_EQ(AllCards("sub/B").count("Anna"), 1u);
}

TEST_F(ToolDirectoryTest, ADirectoryThatCannotBeEnteredIsNamed) {
  // An ordinary file used as a directory name, for the message that differs from that for a
  // missing directory.
  PutBytes("datei", "");
  struct Case {
    std::string tool;
    std::vector<std::string> args;
    std::string input;
    std::string message;
  } cases[] = {
      {KARTIMP_PATH, {"fehlt/B"}, "", "Fehler: Das Verzeichnis \"fehlt\" gibt es nicht.\n"},
      {KARTIMP_PATH, {"--csv", "datei/B"}, "", "Fehler: \"datei\" ist kein Verzeichnis.\n"},
      {KARTEXP_PATH, {"--current", "fehlt/B"}, "", "Fehler: Das Verzeichnis \"fehlt\" gibt es nicht.\n"},
      {KARTREST_PATH, {"fehlt/B"}, "", "FEHLER: Das Verzeichnis \"fehlt\" gibt es nicht.\n        Programm wird abgebrochen\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool + " " + (c.args.empty() ? c.input : c.args.back()));
    const ToolResult r = RunTool(c.tool, c.args, c.input);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, c.message);
    // Both entries existed before the run, so "fehlt" must not have been created either.
    EXPECT_EQ(FilesIn("."), (std::vector<std::string>{"datei", "sub"}));
  }
}

TEST_F(ToolDirectoryTest, EveryToolGivesTheSameVersionLine) {
  struct Tool {
    const char* name;
    const char* path;
  } tools[] = {{"kartexp", KARTEXP_PATH}, {"kartimp", KARTIMP_PATH}, {"kartrest", KARTREST_PATH}};
  for (const Tool& t : tools) {
    const ToolResult r = RunTool(t.path, {"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string(t.name) + " (Zettelmeister) 2.0\n");
  }
}

}  // namespace
