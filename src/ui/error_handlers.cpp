#include "ui/error_handlers.h"

#include "platform/display.h"
#include "platform/runtime_error.h"
#include "ui/dialogs.h"
#include "ui/screen_kit.h"

namespace ui {

void ReportDiskError() { DiskErrorBox.ShowOk(""); }

void ExitHandler(std::string_view text) {
  static bool running = false;
  if (running) return;  // a failure while showing the failure: just end
  running = true;
  // The window stack may be the thing that overflowed; the screen is
  // cleared at the end anyway, so nothing below needs restoring.
  if (OpenWindowCount() >= kMaxWindows) g_screenKit.openCount = 0;
  OkBox.ShowOk(text);
  SetTextWindow(1, 1, 80, 25);
  ClearRect(1, 1, 80, ScreenRows(), 7, 0);
  MoveCursor(1, 1);
  CursorLine();
  platform::FlushScreen();
  running = false;
}

void InstallExitHandler() { platform::SetRunTimeErrorPresenter(ExitHandler); }

}  // namespace ui
