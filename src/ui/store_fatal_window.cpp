#include "ui/store_fatal_window.h"

#include <string>

#include "platform/display.h"
#include "platform/key_input.h"
#include "platform/signals.h"
#include "storage/engine.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace ui {

void StoreFatalWindow(std::uint16_t code) {
  OpenWindow(5, 13, 36, 16, 15, 0, kFrameDouble, "TA E!", true, true);
  WriteInWindow(2, 2, 15, 0, NumberText(code) + ": E!");
  platform::FlushScreen();
  // A signal to end closes it as a key would: the stop goes on to its end.
  auto& in = platform::TheInput();
  while (!in.KeyWaiting() && !platform::TerminationRequested()) in.Wait(1000);
  if (in.KeyWaiting()) in.ReadKey();
  CloseWindow();
  platform::FlushScreen();
}

void InstallStoreFatalWindow() {
  SetStoreFatalWindow(StoreFatalWindow);
  SetStoreErrorTone(ErrorTone);
}

}  // namespace ui
