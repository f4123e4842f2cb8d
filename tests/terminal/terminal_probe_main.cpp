// A small program on the real terminal back end: draws a window and writes
// every key code it reads to a log file (one line "code typed"), until "Q".
// "1", "2" and "3" set the line, half and block cursor; "A" aborts, "H"
// halts, "X" calls exit (ways to end without the normal path).
//   terminal_probe <logfile>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/halt.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"
#include "support/terminal_probe.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  std::FILE* log = zm_test::StartTerminalProbe(argc, argv, exitCode);
  if (!log) return exitCode;
  ui::SetBrightBackground(true);
  ui::FillRect(1, 1, 80, 25, 176, 9, 1);
  ui::OpenWindow(20, 5, 60, 9, 15, 6, ui::kFrameDouble, "M/Probe", true, true);
  ui::WriteInWindow(2, 1, 14, 6, "Umlaute: äöü ÄÖÜ ß"_cp);
  ui::WriteInWindow(2, 2, 15, 6, "Taste:"_cp);
  ui::WriteAt(1, 25, 0, 7, ui::JustifyLeft("Bereit", 80));
  ui::WriteAt(70, 25, 0, 14, "Hell");  // a bright background (yellow)
  for (;;) {
    int code = ui::ReadKeyCode();
    std::fprintf(log, "%d %d\n", code, ui::LastKeyTyped ? 1 : 0);
    std::fflush(log);
    ui::WriteInWindow(9, 2, 15, 6, ui::JustifyLeft(ui::NumberText(code), 6));
    if (code == 'Q') break;
    switch (code) {
      case '1': ui::CursorLine(); break;
      case '2': ui::CursorHalf(); break;
      case '3': ui::CursorBlock(); break;
      case 'A': std::abort();
      case 'H': platform::Halt(0);
      case 'X': std::exit(0);
      default: break;
    }
  }
  platform::terminal::StopTerminal();
  std::fprintf(log, "end\n");
  std::fclose(log);
  platform::Halt(0);
}
