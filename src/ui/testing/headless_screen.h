// Test fixture for everything drawn with ScreenKit: a fresh headless screen,
// a scripted keyboard, a fake clock (Monday 2024-01-01 10:00:00) and a halt
// that throws HaltCalled instead of ending the test program.
//
//   class MyTest : public ui::testing::HeadlessScreen {};
//   TEST_F(MyTest, ...) { PushKeys({'j', ui::kKeyEnter}); ...; EXPECT_EQ(RowText(11), "..."); }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/key_input.h"

namespace ui::testing {

struct HaltCalled {
  int exitCode;
};

class HeadlessScreen : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The row as a person sees it, in UTF-8, trailing blanks kept (80 columns).
  static std::string RowText(int row);
  // The same without trailing blanks.
  static std::string RowTrimmed(int row);
  // Part of a row: count cells from col.
  static std::string CellsText(int col, int row, int count);
  static std::uint8_t CellColour(int col, int row);
  static int CellForeground(int col, int row) { return CellColour(col, row) & 15; }
  static int CellBackground(int col, int row) { return CellColour(col, row) >> 4; }
  static std::uint8_t CellChar(int col, int row);

  // Key codes as ReadKeyCode returns them (13, 27, kKeyF1, ...).
  void PushKeys(std::initializer_list<int> codes) { keys->PushCodes(codes); }
  void PushText(std::string_view utf8) { keys->PushText(utf8); }
  void PushPause(int ms) { keys->PushPause(ms); }

  // Tones played (hz, ms; 0, 0 is the speaker switched off) and bells rung.
  std::vector<std::pair<int, int>> tones;
  int bells = 0;

  std::shared_ptr<platform::ScriptedInput> keys;
  std::shared_ptr<platform::FakeClock> clock;
  std::shared_ptr<platform::HeadlessDisplay> display;
};

}  // namespace ui::testing
