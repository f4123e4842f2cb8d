/*
 * Checks the menu definition, the help table and the entries that follow the settings, on a
 * headless screen. Each test starts from freshly reset state and newly built menus, changes the
 * global settings or card file information, calls a refresh function and compares entries or
 * screen cells. Counts, hot letters and some wording are fixed here, so a change to the menu
 * tables needs one here too.
 */
#include "shell/menu_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "cards/card_state.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "frame/menu_engine.h"
#include "ui/testing/headless_screen.h"

namespace shell {
namespace {

class MenuTree : public ui::testing::HeadlessScreen {
 protected:
  // BuildMenus goes last, since it fills the help table belonging to the state that ResetAppState
  // sets up.
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetAppState();
    ResetMenuEngine();
    BuildMenus();
  }
  void TearDown() override {
    // The form test changes this global, and SetUp does not reset it directly.
    g_cards.Info = CardFileInfo{};
    HeadlessScreen::TearDown();
  }
};

// The hot letter of every item, menu by menu ('-' for none).
std::string HotLetters(int menu) {
  // For menu 2 the title is found at index 10, items are read from 11 to 17, and the title at 18
  // ends the loop. Menu 7 ends at the closing backslashes. The menu must be 1 to 7.
  std::string out;
  for (int item = 1;; ++item) {
    std::size_t at = 0;
    int m = 0;
    for (const std::string& e : MenuDefinition()) {
      if (e[0] == '\\') ++m;
      if (m == menu) break;
      ++at;
    }
    const std::string& e = MenuDefinition()[at + static_cast<std::size_t>(item)];
    if (e[0] == '\\') return out;
    int pos = HotLetterPos(e);
    out += pos < 0 ? '-' : e[static_cast<std::size_t>(pos)];
  }
}

TEST_F(MenuTree, DefinitionHasSevenMenusAndTheirHotLetters) {
  // 7 titles, 62 items and the end mark.
  ASSERT_EQ(MenuDefinition().size(), 70u);
  EXPECT_EQ(MenuDefinition().back(), "\\\\");
  const char* expected[] = {"ANDLUHKSE", "ENLWDKS", "XKIGVZETL", "MRKIGANVSLD", "KTALM", "VEWNSAL", "PHFONMUCT-DSKI"};
  for (int m = 1; m <= 7; ++m) EXPECT_EQ(HotLetters(m), expected[m - 1]) << "menu " << m;
  // The engine reads it without an error and the bar fits with the clock.
  LoadMenuDefinition(MenuDefinition());
  EXPECT_EQ(g_menuBar.MenuCount, 7);
  EXPECT_EQ(g_menuBar.menus[7].itemCount, 14);
  // The longest Config entry is "datencache" with its trailing blanks, 16 characters.
  EXPECT_EQ(g_menuBar.menus[7].width, 16);
}

TEST_F(MenuTree, HelpTableHasALineForEveryMenuAndItem) {
  const HelpTable& t = *g_app.MenuHelpTable;
  // The leading 0 lets menu numbers index the array directly.
  const int items[] = {0, 9, 7, 9, 11, 5, 7, 14};
  for (int m = 1; m <= 7; ++m) {
    for (int e = 0; e < kHelpEntries; ++e) {
      const std::string& line = t[static_cast<std::size_t>(m)][static_cast<std::size_t>(e)];
      // Tests both directions: a text for the title and each item, and nothing beyond the last
      // item.
      EXPECT_EQ(line.empty(), e > items[m]) << m << "/" << e;
      EXPECT_LE(line.size(), 59u) << m << "/" << e;
    }
  }
  EXPECT_EQ(t[4][6], "Aufheben aller getzten Markierungen");
  EXPECT_EQ(t[7][9], "Ein- bzw. Ausschalten des Tastenklicks (nur auf AT's)");
}

TEST_F(MenuTree, SetupEntriesShowTheSettings) {
  Profile& p = g_app.settings;
  struct Case {
    bool on;
    const char* shadow;
    const char* cache;
  } cases[] = {{true, "Menüschatten  √", "datencache      "}, {false, "Menüschatten   ", "datencache    √ "}};
  for (const Case& c : cases) {
    // One value drives all five settings, so the cache entry is marked in the pass where the
    // others are not. The second pass also shows that old marks are erased.
    p.ShadowOn = p.ClockOn = p.SaverEnabled = p.KeyClickOn = p.FlushAfterWrite = c.on;
    RefreshSetupEntries();
    EXPECT_EQ(MenuItemEntry(kMenuConfig, 6), cp437::FromUtf8(c.shadow));
    EXPECT_EQ(MenuItemEntry(kMenuConfig, 7)[14], c.on ? '\xfb' : ' ');
    EXPECT_EQ(MenuItemEntry(kMenuConfig, 8)[14], c.on ? '\xfb' : ' ');
    EXPECT_EQ(MenuItemEntry(kMenuConfig, 9)[14], c.on ? '\xfb' : ' ');
    EXPECT_EQ(MenuItemEntry(kMenuConfig, 10), cp437::FromUtf8(c.cache));
  }
  p.PrinterDriverName.clear();
  p.CardSize = 0;
  RefreshSetupEntries();
  EXPECT_EQ(MenuItemEntry(kMenuConfig, 11), "Drucker:LPT1");
  EXPECT_EQ(MenuItemEntry(kMenuConfig, 13), std::string("Kartengröße Dy."_cp));
  p.PrinterDriverName = "EPSON";
  p.CardSize = 66;
  RefreshSetupEntries();
  EXPECT_EQ(MenuItemEntry(kMenuConfig, 11), "Drucker:EPSON");
  EXPECT_EQ(MenuItemEntry(kMenuConfig, 13), std::string("Kartengröße 66 "_cp));
}

TEST_F(MenuTree, DateAtColumn73OnlyWhileTheClockIsOff) {
  g_menuBar.colours.normalFore = 0;
  g_menuBar.colours.normalBack = 7;
  // The clock-on case has to come first: RefreshSetupEntries does not blank the cells, so a date
  // once written would stay.
  g_app.settings.ClockOn = true;
  RefreshSetupEntries();
  EXPECT_EQ(CellsText(73, 1, 8), "        ");
  g_app.settings.ClockOn = false;
  RefreshSetupEntries();
  EXPECT_EQ(CellsText(73, 1, 8), "01.01.24");
  // Foreground plus 16 times background, here 112.
  EXPECT_EQ(CellColour(73, 1), 0 + 16 * 7);
}

TEST_F(MenuTree, FormEntriesFollowTheTemplateState) {
  // Expects empty card file information, where neither mark nor colon is shown.
  RefreshFormEntries();
  EXPECT_EQ(MenuItemEntry(kMenuForm, 1), "Verwenden");
  EXPECT_EQ(MenuItemEntry(kMenuForm, 3), std::string("Wählen"_cp));
  g_cards.Info.FormName = "ADRESSE";
  g_cards.Info.FormInUse = 1;
  RefreshFormEntries();
  EXPECT_EQ(MenuItemEntry(kMenuForm, 1), std::string("Verwenden     √"_cp));
  EXPECT_EQ(MenuItemEntry(kMenuForm, 3), std::string("Wählen:adresse"_cp));
}

}  // namespace
}  // namespace shell
