/*
 * Puts the program's global services into a known state before a test and detaches them after it.
 * SetUp installs the scripted input, fake clock and headless display first, then starts the
 * screen, keys and dialogs on top of them; TearDown releases the dialogs before those go. The
 * readers look straight into platform::g_screen.
 */
#include "ui/testing/headless_screen.h"

#include "platform/cp437.h"
#include "platform/halt.h"
#include "platform/idle_timers.h"
#include "platform/runtime_error.h"
#include "platform/screen_grid.h"
#include "platform/speaker.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace ui::testing {

void HeadlessScreen::SetUp() {
  keys = std::make_shared<platform::ScriptedInput>();
  clock = std::make_shared<platform::FakeClock>();
  clock->Set(2024, 1, 1, 10, 0, 0);
  display = std::make_shared<platform::HeadlessDisplay>();
  platform::SetInput(keys);
  platform::SetClock(clock);
  platform::SetDisplay(display);
  // Throwing unwinds from the fatal call into the test, which can catch it and look at the exit
  // code.
  platform::SetHaltHandler([](int code) { throw HaltCalled{code}; });
  platform::SetRunTimeErrorPresenter({});
  // The hooks capture this, so TearDown has to remove them before the fixture is destroyed.
  platform::SetSpeakerHooks({[this] { ++bells; },
                             [this](int hz, int ms) { tones.emplace_back(hz, ms); }});
  platform::g_idleTimers = {};
  StartScreenKit();
  StartKeyReader();
  // Must follow StartScreenKit, whose fresh state would bring the default pauses back.
  g_screenKit.growStepMs = 0;
  g_screenKit.slideStepMs = 0;
  g_dialogSettings = DialogSettings{};
  CreateDialogs();
  FieldExitCode = kExitDone;
}

void HeadlessScreen::TearDown() {
  ReleaseDialogs();
  platform::SetSpeakerHooks({});
  platform::SetRunTimeErrorPresenter({});
  platform::SetHaltHandler({});
  platform::SetInput(nullptr);
  platform::SetClock(nullptr);
  platform::SetDisplay(nullptr);
}

std::string HeadlessScreen::CellsText(int col, int row, int count) {
  std::string out;
  // A count past column 80 is cut: from column 79 at most two cells are read.
  for (int c = col; c < col + count && c <= platform::kScreenCols; ++c)
    cp437::AppendUtf8(out, platform::ShownCharacter(platform::g_screen.At(c, row)));
  return out;
}

std::string HeadlessScreen::RowText(int row) { return CellsText(1, row, platform::kScreenCols); }

std::string HeadlessScreen::RowTrimmed(int row) {
  std::string s = RowText(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::uint8_t HeadlessScreen::CellColour(int col, int row) {
  return platform::g_screen.At(col, row).attr;
}

std::uint8_t HeadlessScreen::CellChar(int col, int row) {
  return platform::g_screen.At(col, row).ch;
}

}  // namespace ui::testing
