/*
 * Tests the key click by reading scripted keys and counting the tones that the headless screen
 * records. A second test takes the tones away and checks that switching on is refused, with a
 * message or quietly.
 */
#include "accessories/key_click.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/speaker.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace accessories {
namespace {

class KeyClickTest : public ui::testing::HeadlessScreen {
 protected:
  // The click state lives in the platform layer, not in the fixture, so it would carry over into
  // the next test.
  void TearDown() override {
    SetClick(false);
    HeadlessScreen::TearDown();
  }
  int Clicks() const {
    int n = 0;
    // A click is recorded as the pair 5000 and 1, which sets it apart from other tones.
    for (auto& t : tones) n += t == std::pair<int, int>{5000, 1};
    return n;
  }
};

TEST_F(KeyClickTest, OneToneForEveryKeyWhileOnAndNoneAfterSwitchingOff) {
  SetClick(true);
  SetClick(true);  // a second switch-on changes nothing
  EXPECT_TRUE(ClickState());
  PushKeys({'a', ui::kKeyF1, 'b'});
  for (int i = 0; i < 3; ++i) ui::ReadKeyCode();
  EXPECT_EQ(Clicks(), 3);
  // Each click is followed by the speaker switched off.
  for (std::size_t i = 0; i + 1 < tones.size(); ++i)
    if (tones[i].first == 5000) {
      EXPECT_EQ(tones[i + 1], (std::pair<int, int>{0, 0}));
    }
  SetClick(false);
  EXPECT_FALSE(ClickState());
  PushKeys({'c', 'd'});
  ui::ReadKeyCode();
  ui::ReadKeyCode();
  EXPECT_EQ(Clicks(), 3);
}

TEST_F(KeyClickTest, WithoutTonesSwitchingOnIsRefused) {
  // The null second hook is what leaves the speaker without tones.
  platform::SetSpeakerHooks({[this] { ++bells; }, nullptr});
  ASSERT_FALSE(platform::SpeakerHasTones()) << "this test needs a terminal that plays no tones";
  std::string shown;
  ui::g_keyReader.IdleHook = [&] { shown = ui::ReadScreenText(1, 12, 80); };
  PushPause(10);
  PushKeys({ui::kKeyEnter});
  SetClick(true);
  EXPECT_NE(shown.find("Nur bei AT möglich!"_cp), std::string::npos) << shown;
  EXPECT_FALSE(ClickState());
  // Quietly (the profile at start-up): no window, no key taken.
  shown.clear();
  // Queued before the quiet call, so a message box waiting for a key would have taken it.
  PushKeys({'q'});
  SetClick(true, ClickNotice::Quiet);
  EXPECT_FALSE(ClickState());
  EXPECT_EQ(shown, "");
  EXPECT_EQ(ui::ReadKeyCode(), 'q');
}

}  // namespace
}  // namespace accessories
