// The card file commands on a real terminal (tmux): F3 picks and opens the
// other set, the open set is renamed and stays locked against a second
// program throughout, a merge counts in its window.
#include <gtest/gtest.h>

#include <string>

#include "../cards_ui/card_set_files.h"
#include "../kartei/kartei_scenario.h"
#include "platform/file_lock.h"
#include "support/tmux_session.h"

namespace card_files_test {
namespace {

using cards_ui_test::DumpSet;
using cards_ui_test::MakeSet;

TEST(CardFilesTerminal, PickRenameAndMerge) {
  if (!zm_test::HaveTmux()) GTEST_SKIP() << "tmux missing";
  kartei_test::Scenario s;
  MakeSet(s.Dir(), "ADRESSEN", {{"Apfel", {"rot"}}, {"Zebra", {"gestreift"}}});
  MakeSet(s.Dir(), "KUNDEN", {{"Meier", {"Kunde seit 1990"}}});
  zm_test::TmuxSession t(std::string(KARTEI_PATH) + " ADRESSEN; echo EXIT=$?; sleep 30", s.Dir());
  ASSERT_TRUE(t.WaitFor("Bytes RAM frei")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("│ ADRESSEN 2/0")) << t.Screen();

  t.Keys("F3");
  ASSERT_TRUE(t.WaitFor("►ADRESSEN.ZKX◄ KUNDEN.ZKX")) << t.Screen();
  EXPECT_NE(t.Row(25).find("Bitte wählen Sie eine Kartei aus"), std::string::npos) << t.Screen();
  t.Keys("Right");
  ASSERT_TRUE(t.WaitFor(" ADRESSEN.ZKX ►KUNDEN.ZKX  ◄")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("│ KUNDEN   1/0")) << t.Screen();
  t.Keys("Escape");
  ASSERT_TRUE(t.WaitFor("│ Meier")) << t.Screen();

  // Renamed while open: no other program can take the set meanwhile.
  t.Keys("M-d");
  t.Keys("u");
  ASSERT_TRUE(t.WaitFor("Neuer Name für die Kartei")) << t.Screen();
  t.Keys("C-y");
  t.Keys("-l neu");
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Kartei in \"NEU\" umbenennen?")) << t.Screen();
  t.Keys("j");
  ASSERT_TRUE(t.WaitFor("│ NEU      1/0")) << t.Screen();
  platform::FileLock other;
  EXPECT_EQ(other.Acquire(s.Path("NEU.DAT")), platform::LockResult::HeldByOther);
  EXPECT_FALSE(s.Exists("KUNDEN.DAT"));

  // ADRESSEN merged into NEU: both cards are new there.
  t.Keys("h");
  ASSERT_TRUE(t.WaitFor("►ADRESSEN.ZKX◄ NEU.ZKX")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("Wollen Sie die Kartei \"ADRESSEN\" hinzuladen?")) << t.Screen();
  t.Keys("j");
  ASSERT_TRUE(t.WaitFor("2 Karteikarten übernommen!")) << t.Screen();
  EXPECT_NE(t.Row(16).find("│ Karteikarte:     2 │"), std::string::npos) << t.Screen();
  EXPECT_NE(t.Row(17).find("│ übernommen.:     2 │"), std::string::npos) << t.Screen();
  EXPECT_NE(t.Row(18).find("│ ausgelassen:     0 │"), std::string::npos) << t.Screen();
  EXPECT_NE(t.Row(25).find("│ NEU      3/0"), std::string::npos) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(zm_test::WaitUntil([&] { return t.Screen().find("Karteikarte:") == std::string::npos; }))
      << t.Screen();

  t.Keys("M-x");
  ASSERT_TRUE(t.WaitFor("Auf Wiedersehen!")) << t.Screen();
  t.Keys("Enter");
  ASSERT_TRUE(t.WaitFor("EXIT=0")) << t.Screen();
  EXPECT_EQ(other.Acquire(s.Path("NEU.DAT")), platform::LockResult::Locked);
  other.Release();
  EXPECT_EQ(DumpSet(s.Dir(), "NEU"), " Apfel\n  rot\n Meier\n  Kunde seit 1990\n Zebra\n  gestreift\n");
}

}  // namespace
}  // namespace card_files_test
