#include "accessories/screen_saver.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "accessories/time_of_day.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/idle_timers.h"
#include "platform/key_input.h"
#include "platform/cp437.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace accessories {

ScreenSaverState g_screenSaver;

namespace {
constexpr char kHeart = 3;
constexpr int kNoteCol = 25;
}  // namespace

void ScreenSaver() {
  auto& s = g_screenSaver;
  if (s.running) return;
  s.running = true;
  int col = 1, row = 1;
  ui::CursorShape shape{};
  ui::GetCursor(col, row, shape);
  const ui::TextWindow window = ui::CurrentTextWindow();
  ui::CursorOff();
  const bool clockWasOn = s.clockPause && s.clockPause();

  ui::SaveScreen(kSaverSlot);
  const int rows = ui::ScreenRows();
  ui::ClearRect(1, 1, 80, rows, 7, 0);
  s.heartCol = col;
  s.heartRow = row;
  const std::string blanks(23, ' ');
  // The heart moves with a chance of 1 in heartChance on each pass of
  // passMs.  Rather than waking for every pass, the number of passes up to
  // the next move is drawn at once (the same odds), and the saver sleeps
  // until then or the next second, when the note may change.
  const bool everyPass = s.heartChance <= 1;
  std::geometric_distribution<int> passesBeforeMove(everyPass ? 0.5 : 1.0 / s.heartChance);
  auto nextMove = [&] {
    const int passes = everyPass ? 1 : passesBeforeMove(s.random) + 1;
    return platform::NowMs() + static_cast<std::int64_t>(passes) * s.passMs;
  };
  std::int64_t heartMovesAt = nextMove();
  while (!ui::KeyOrClickWaiting()) {
    std::string now = TimeOfDayText();
    bool odd = ((now[6] - '0') % 2) == 1;
    ui::WriteAt(kNoteCol, 1, 7, 0, odd ? "Anwendung noch aktiv..."_cp : std::string_view(blanks));
    if (platform::NowMs() >= heartMovesAt) {
      ui::WriteAt(s.heartCol, s.heartRow, 7, 0, " ");
      s.heartCol = std::uniform_int_distribution<int>(1, 80)(s.random);
      s.heartRow = std::uniform_int_distribution<int>(1, rows)(s.random);
      ui::WriteAt(s.heartCol, s.heartRow, 7, 0, std::string_view(&kHeart, 1));
      heartMovesAt = nextMove();
    }
    platform::FlushScreen();
    const int toNextSecond = 1000 - platform::TheClock().Now().hundredths * 10;
    const std::int64_t toHeart = heartMovesAt - platform::NowMs();
    platform::TheInput().Wait(static_cast<int>(std::clamp<std::int64_t>(std::min<std::int64_t>(toNextSecond, toHeart), 1, 1000)));
  }

  ui::FlushKeys();
  platform::TimerReset(platform::kSaverTimer);
  ui::RestoreScreen(kSaverSlot, std::uniform_int_distribution<int>(1, 4)(s.random));
  ui::FreeScreen(kSaverSlot);
  ui::SetTextWindow(window.x1, window.y1, window.x2, window.y2);
  ui::MoveCursor(col, row);
  ui::SetCursorShape(shape);
  if (clockWasOn && s.clockResume) s.clockResume();
  platform::FlushScreen();
  s.running = false;
}

void InstallScreenSaver() { ui::g_keyReader.SaverHook = ScreenSaver; }

}  // namespace accessories
