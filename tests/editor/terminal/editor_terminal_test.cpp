// The editor's block and replace commands on a real terminal (tmux): a block
// marked with Ctrl-K B / Ctrl-K K and shown white on black, made a line
// block and copied, saved as a block file, loaded back through the file
// picker, and a word replaced with a question at each place.
#include <gtest/gtest.h>

#include <string>

#include "card_set_files.h"
#include "kartei_scenario.h"
#include "support/tmux_session.h"

namespace editor_terminal_test {
namespace {

using cards_ui_test::DumpSet;
using cards_ui_test::MakeSet;

// The row with its colour escapes shows the text right after a switch to a
// black background.
bool OnBlack(const zm_test::TmuxSession& t, int row, const std::string& text) {
  const auto lines = t.Lines(true);
  if (row < 1 || row > static_cast<int>(lines.size())) return false;
  const std::string& line = lines[static_cast<std::size_t>(row - 1)];
  const std::size_t at = line.find(text);
  if (at == std::string::npos) return false;
  const std::size_t black = line.rfind("40m", at);
  const std::size_t grey = line.rfind("47m", at);
  return black != std::string::npos && (grey == std::string::npos || grey < black);
}

TEST(EditorTerminal, BlockCopiedSavedLoadedAndAWordReplaced) {
  if (!zm_test::HaveTmux()) GTEST_SKIP() << "tmux missing";
  kartei_test::Scenario s;
  MakeSet(s.Dir(), "NOTIZEN", {{"Adresse", {"Bauer, Helga", "Lindenstraße 12", "80331 München"}}});
  zm_test::TmuxSession t(std::string(KARTEI_PATH) + " NOTIZEN; echo EXIT=$?; sleep 30", s.Dir());
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("80331 München")) << t.Screen();
  t.Keys("F2");
  ASSERT_TRUE(t.WaitFor("Texteditor")) << t.Screen();

  // Columns 1-14 of lines 2-3 marked: the end of line 3 is column 14.
  t.Keys("Down C-k b Down End C-k k");
  ASSERT_TRUE(t.WaitFor("Zeile   3  Spalte  14")) << t.Screen();
  ASSERT_TRUE(zm_test::WaitUntil([&] { return OnBlack(t, 8, "Lindenstraße 1"); })) << t.Screen(true);
  EXPECT_FALSE(OnBlack(t, 8, "2 ")) << t.Screen(true);  // column 15 is not in the block
  EXPECT_TRUE(OnBlack(t, 9, "80331 München")) << t.Screen(true);
  EXPECT_FALSE(OnBlack(t, 7, "Bauer, Helga")) << t.Screen(true);

  // As a line block, copied below the text.
  t.Keys("C-k x Down Down Home C-k c");
  ASSERT_TRUE(t.WaitFor("Zeile   5  Spalte   1")) << t.Screen();
  EXPECT_NE(t.Row(11).find("│ Lindenstraße 12 "), std::string::npos) << t.Screen();
  EXPECT_NE(t.Row(12).find("│ 80331 München "), std::string::npos) << t.Screen();
  ASSERT_TRUE(zm_test::WaitUntil([&] { return OnBlack(t, 11, "Lindenstraße 12"); })) << t.Screen(true);

  // Saved as TEIL.TXT.
  t.Keys("C-k w");
  ASSERT_TRUE(t.WaitFor("Block speichern")) << t.Screen();
  t.Keys("-l teil");
  t.Keys("Enter");
  ASSERT_TRUE(zm_test::WaitUntil([&] { return s.Exists("TEIL.TXT"); })) << t.Screen();
  ASSERT_TRUE(zm_test::WaitUntil([&] { return t.Screen().find("Block speichern") == std::string::npos; }));
  EXPECT_EQ(s.ReadFile("TEIL.TXT"), "Lindenstra\xE1" "e 12\r\n80331 M\x81nchen\r\n");

  // Loaded back before line 8, chosen in the picker: an empty name lists
  // *.TXT (and the directories).
  t.Keys("Down Down Down C-k r");
  ASSERT_TRUE(t.WaitFor("Block laden")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("TEIL.TXT")) << t.Screen();
  EXPECT_TRUE(t.WaitFor("\\..")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Zeile   8  Spalte   1")) << t.Screen();
  ASSERT_TRUE(zm_test::WaitUntil([&] { return OnBlack(t, 14, "Lindenstraße 12"); })) << t.Screen(true);
  EXPECT_TRUE(OnBlack(t, 15, "80331 München")) << t.Screen(true);

  // München replaced by Berlin from line 1, asked at each of the three
  // places: yes, no, yes.
  t.Keys("C-q a");
  ASSERT_TRUE(t.WaitFor("Suchwort")) << t.Screen();
  t.Keys("-l München");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Ersatzwort")) << t.Screen();
  t.Keys("-l Berlin");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Optionen (G,U,N)")) << t.Screen();
  t.Keys("g Enter");
  ASSERT_TRUE(t.WaitFor("Wort ersetzen? (J)a / (N)ein")) << t.Screen();
  EXPECT_TRUE(t.WaitFor("Zeile   3  Spalte   7")) << t.Screen();
  t.Keys("j");
  ASSERT_TRUE(t.WaitFor("Zeile   6  Spalte   7")) << t.Screen();
  t.Keys("n");
  ASSERT_TRUE(t.WaitFor("Zeile   9  Spalte   7")) << t.Screen();
  t.Keys("j");
  ASSERT_TRUE(t.WaitFor("Volltexteditor")) << t.Screen();

  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("│ NOTIZEN")) << t.Screen();
  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
  EXPECT_EQ(DumpSet(s.Dir(), "NOTIZEN"),
            " Adresse\n  Bauer, Helga\n  Lindenstraße 12\n  80331 Berlin\n  \n  Lindenstraße 12\n"
            "  80331 München\n  \n  Lindenstraße 12\n  80331 Berlin\n");
}

}  // namespace
}  // namespace editor_terminal_test
