// A new card on a real terminal (tmux): Ins, a title with umlauts, content
// typed over two lines with a word wrap, Esc; the card on screen, in the
// footer count and on disk, and PgUp / PgDn reach it in title order.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "card_set_files.h"
#include "kartei_scenario.h"
#include "support/tmux_session.h"

namespace cards_ui_test {
namespace {

TEST(CardTerminal, NewCardWithUmlautsAndAWrappedLine) {
  if (!zm_test::HaveTmux()) GTEST_SKIP() << "tmux missing";
  kartei_test::Scenario s;
  MakeSet(s.Dir(), "ADRESSEN", {{"Apfel", {"Inhalt von Apfel"}}, {"Birne", {"Inhalt von Birne"}}, {"Zebra", {"Inhalt von Zebra"}}});
  zm_test::TmuxSession t(std::string(KARTEI_PATH) + " ADRESSEN; echo EXIT=$?; sleep 30", s.Dir());
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Inhalt von Apfel")) << t.Screen();

  t.Keys("IC");
  ASSERT_TRUE(zm_test::WaitUntil([&] { return t.Screen().find("Inhalt von Apfel") == std::string::npos; }))
      << t.Screen();
  t.Keys("-l " + zm_test::Quote("Mäuse und Öl"));
  ASSERT_TRUE(t.WaitFor("│ Mäuse und Öl")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Texteditor")) << t.Screen();
  // In pieces, as a person types.
  for (const char* piece : {"Die Maus frisst Käse und ", "trinkt Öl, sie wohnt im ", "Keller hinter dem großen ",
                            "Regal."}) {
    t.Keys("-l " + zm_test::Quote(piece));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(t.WaitFor("großen Regal.")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("│ ADRESSEN 4/0")) << t.Screen();
  EXPECT_NE(t.Row(5).find("│ Mäuse und Öl "), std::string::npos) << t.Screen();
  EXPECT_NE(t.Row(7).find("│ Die Maus frisst Käse und trinkt Öl, sie wohnt im Keller  hinter  dem │"),
            std::string::npos)
      << t.Screen();
  EXPECT_NE(t.Row(8).find("│ großen Regal. "), std::string::npos) << t.Screen();

  // Title order: Apfel, Birne, Mäuse und Öl, Zebra.
  t.Keys("PPage");
  ASSERT_TRUE(t.WaitFor("Inhalt von Birne")) << t.Screen();
  t.Keys("NPage");
  ASSERT_TRUE(t.WaitFor("großen Regal.")) << t.Screen();
  EXPECT_NE(t.Row(5).find("│ Mäuse und Öl "), std::string::npos) << t.Screen();
  t.Keys("NPage");
  ASSERT_TRUE(t.WaitFor("Inhalt von Zebra")) << t.Screen();
  t.Keys("PPage");
  ASSERT_TRUE(t.WaitFor("großen Regal.")) << t.Screen();

  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
  EXPECT_EQ(DumpSet(s.Dir(), "ADRESSEN"),
            " Apfel\n  Inhalt von Apfel\n Birne\n  Inhalt von Birne\n Mäuse und Öl\n"
            "  Die Maus frisst Käse und trinkt Öl, sie wohnt im Keller  hinter  dem\n  großen Regal.\n"
            " Zebra\n  Inhalt von Zebra\n");
}

}  // namespace
}  // namespace cards_ui_test
