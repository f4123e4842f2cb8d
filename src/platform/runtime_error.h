// The run-time error handler: an abnormal end shows its number and stops.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The codes of a file that could not be read or written in full.
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;

// Shows the message of the code and halts with kExitStopped (halt.h).  Code
// 0 is a normal end: nothing is shown, exit code 0.
[[noreturn]] void RunTimeError(int code);

// The text shown for a code: "Laufzeitfehler: <code> Programm gestoppt", or
// "Nicht genügend freier Speicher!" for 203 (code page 437).
std::string RunTimeErrorText(int code);

// Shows the text instead of writing it to the console (the screen toolkit
// installs a window).  An empty presenter restores the console form.
using RunTimeErrorPresenter = std::function<void(std::string_view cp437Text)>;
void SetRunTimeErrorPresenter(RunTimeErrorPresenter presenter);

// The code of the run-time error being shown (0 outside RunTimeError): a
// presenter that words the cause itself reads it.
int RunTimeErrorCode();

}  // namespace platform
