// The run-time error stop for the fuzz build.  clang 14 stops with an
// internal error on platform/runtime_error.cpp, so the harnesses link this
// form: no text, only the halt (which the harness turns into a throw).
#include <string>

#include "platform/halt.h"
#include "platform/runtime_error.h"

namespace platform {

std::string RunTimeErrorText(int code) { return std::to_string(code); }

void SetRunTimeErrorPresenter(RunTimeErrorPresenter) {}

void RunTimeError(int) { Halt(0); }

}  // namespace platform
