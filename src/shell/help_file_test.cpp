// The help file that comes with kartei: a topic for every menu and every
// item of menus 1-7, each fitting the viewer's window, in code page 437 with
// CR LF, and the same text as its UTF-8 source.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame/app_state.h"
#include "frame/menu_engine.h"
#include "platform/cp437.h"
#include "shell/menu_tree.h"
#include "ui/help_viewer.h"
#include "ui/testing/headless_screen.h"

namespace shell {
namespace {

const std::string kShipped = std::string(ZM_DATA_SOURCE) + "/ZMKARTEI.HLP";
const std::string kSource = std::string(ZM_DATA_SOURCE) + "/help/ZMKARTEI.HLP.txt";

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class HelpFile : public ui::testing::HeadlessScreen {};

// Items per menu, from the menu definition.
std::vector<int> ItemCounts() {
  ResetAppState();
  ResetMenuEngine();
  BuildMenus();
  std::vector<int> counts;
  for (const std::string& e : MenuDefinition()) {
    if (e == "\\\\") break;
    if (!e.empty() && e[0] == '\\')
      counts.push_back(0);
    else if (!counts.empty())
      ++counts.back();
  }
  return counts;
}

TEST_F(HelpFile, EveryMenuAndItemHasATopicThatFitsTheWindow) {
  const std::vector<int> counts = ItemCounts();
  ASSERT_EQ(counts, (std::vector<int>{9, 7, 9, 11, 5, 7, 14}));
  for (int menu = 1; menu <= 7; ++menu) {
    for (int item = 0; item <= counts[static_cast<std::size_t>(menu - 1)]; ++item) {
      const std::string key = ui::HelpKey(menu, item);
      std::vector<ui::HelpPage> pages;
      ASSERT_EQ(ui::LoadHelpTopic(kShipped, key, pages), ui::HelpLoad::Ok) << key;
      ASSERT_FALSE(pages.empty()) << key;
      EXPECT_FALSE(pages[0].title.empty()) << key << " has no title";
      EXPECT_FALSE(pages[0].lines.empty()) << key << " has no text";
      for (const ui::HelpPage& p : pages) {
        EXPECT_LE(p.title.size(), 40u) << key;
        for (const std::string& line : p.lines)
          EXPECT_LE(line.size(), static_cast<std::size_t>(ui::kHelpTextWidth)) << key << ": " << cp437::ToUtf8(line);
      }
    }
  }
  // No topic for an item that does not exist.
  std::vector<ui::HelpPage> pages;
  EXPECT_EQ(ui::LoadHelpTopic(kShipped, ui::HelpKey(2, 8), pages), ui::HelpLoad::NoTopic);
}

TEST_F(HelpFile, IsCodePage437WithCrLfMadeFromItsSource) {
  const std::string shipped = Bytes(kShipped);
  ASSERT_FALSE(shipped.empty());
  std::istringstream source(Bytes(kSource));
  std::string expected, line;
  while (std::getline(source, line)) expected += cp437::FromUtf8(line) + "\r\n";
  EXPECT_EQ(shipped, expected) << "run scripts/make_help_file.py after changing the source";
  for (std::size_t i = 0; i < shipped.size(); ++i)
    if (shipped[i] == '\n') {
      ASSERT_TRUE(i > 0 && shipped[i - 1] == '\r') << "bare line feed at byte " << i;
    }
  EXPECT_NE(shipped.find("\x81"), std::string::npos);  // "ü" in code page 437
}

}  // namespace
}  // namespace shell
