#include "accessories/screen_saver.h"

#include <string>

#include "accessories/time_of_day.h"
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
  while (!ui::KeyOrClickWaiting()) {
    std::string now = TimeOfDayText();
    bool odd = ((now[6] - '0') % 2) == 1;
    ui::WriteAt(kNoteCol, 1, 7, 0, odd ? "Anwendung noch aktiv..."_cp : std::string_view(blanks));
    if (std::uniform_int_distribution<int>(1, s.heartChance)(s.random) == 1) {
      ui::WriteAt(s.heartCol, s.heartRow, 7, 0, " ");
      s.heartCol = std::uniform_int_distribution<int>(1, 80)(s.random);
      s.heartRow = std::uniform_int_distribution<int>(1, rows)(s.random);
      ui::WriteAt(s.heartCol, s.heartRow, 7, 0, std::string_view(&kHeart, 1));
    }
    platform::FlushScreen();
    platform::TheInput().Wait(s.passMs);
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
