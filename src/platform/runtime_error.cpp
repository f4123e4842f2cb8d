/*
 * Ends the program, for a non-zero code after showing its message through the installed presenter
 * or else on the console. The code being shown is kept in a global only while the message is out.
 */
#include "platform/runtime_error.h"

#include <utility>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/halt.h"

namespace platform {
namespace {
RunTimeErrorPresenter& Presenter() {
  static RunTimeErrorPresenter presenter;
  return presenter;
}
int g_shownCode = 0;
}  // namespace

int RunTimeErrorCode() { return g_shownCode; }

std::string RunTimeErrorText(int code) {
  if (code == 203) return std::string("Nicht genügend freier Speicher!"_cp);
  std::string text;
  text += "Laufzeitfehler: "_cp;
  text += std::to_string(code);
  text += " Programm gestoppt"_cp;
  return text;
}

void SetRunTimeErrorPresenter(RunTimeErrorPresenter presenter) {
  Presenter() = std::move(presenter);
}

void RunTimeError(int code) {
  if (code != 0) {
    std::string text = RunTimeErrorText(code);
    // Set before the presenter runs, which may ask RunTimeErrorCode; cleared before Halt, so steps
    // run at the halt read 0.
    g_shownCode = code;
    if (Presenter()) {
      Presenter()(text);
    } else {
      ConsoleResetColour();
      ConsoleWriteLine();
      ConsoleWriteLine(text);
      ConsoleFlush();
    }
    g_shownCode = 0;
  }
  Halt(code == 0 ? 0 : kExitStopped);
}

}  // namespace platform
