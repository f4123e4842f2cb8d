#include "ui/store_fatal_window.h"

#include <string>

#include "platform/display.h"
#include "platform/key_input.h"
#include "storage/engine.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace ui {

void StoreFatalWindow(std::uint16_t code) {
  OpenWindow(5, 13, 36, 16, 15, 0, kFrameDouble, "TA E!", true, true);
  WriteInWindow(2, 2, 15, 0, NumberText(code) + ": E!");
  platform::FlushScreen();
  auto& in = platform::TheInput();
  while (!in.KeyWaiting()) in.Wait(1000);
  in.ReadKey();
  CloseWindow();
  platform::FlushScreen();
}

void InstallStoreFatalWindow() {
  SetStoreFatalWindow(StoreFatalWindow);
  SetStoreErrorTone(ErrorTone);
}

}  // namespace ui
