/*
 * Runs the storage engine's fatal window from drawing to closing: keys are queued first, a spy
 * display records what the first flush shows, and the grid is checked again afterwards. A key has
 * to be queued before the call, or it would keep waiting.
 */
#include "ui/store_fatal_window.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace ui {
namespace {

class StoreFatalWindowTest : public testing::HeadlessScreen {};

TEST_F(StoreFatalWindowTest, DrawsTheCodeAndWaitsForOneKeyWithoutHotKeys) {
  FillRect(1, 1, 80, 25, 176, 9, 1);
  std::vector<std::string> rows;
  struct Spy : platform::Display {
    std::vector<std::string>* rows;
    void Show(const platform::ScreenGrid&) override {
      // The window is flushed once when drawn and again after closing; the first picture is the
      // one wanted.
      if (!rows->empty()) return;
      for (int r = 13; r <= 17; ++r) rows->push_back(cp437::ToUtf8(ReadScreenText(5, r, 32)));
    }
    int DisplayType() const override { return 4; }
  };
  auto spy = std::make_shared<Spy>();
  spy->rows = &rows;
  platform::SetDisplay(spy);
  int savers = 0;
  // The hook counts screen saver calls; a direct read of the input leaves the count at 0.
  g_keyReader.SaverHook = [&] { ++savers; };
  PushKeys({kKeyCtrlX, 'n'});  // Ctrl+X is just the key that closes it
  StoreFatalWindow(101);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "╔TA E!═════════════════════════╗");
  EXPECT_EQ(rows[1], "║                              ║");
  EXPECT_EQ(rows[2], "║ 101: E!                      ║");
  EXPECT_EQ(rows[3], "╚══════════════════════════════╝");
  EXPECT_EQ(savers, 0);
  EXPECT_EQ(ReadKeyCode(), 'n');  // one key taken
  EXPECT_EQ(OpenWindowCount(), 0);
  EXPECT_EQ(CellChar(10, 15), 176);
  EXPECT_EQ(CellColour(38, 16), 9 + 16);  // shadow gone again
}

}  // namespace
}  // namespace ui
