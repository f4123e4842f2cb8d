/*
 * Collects steps and one handler, which Halt runs before it ends the process.
 */
#include "platform/halt.h"

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace platform {
namespace {
std::vector<std::function<void()>>& Steps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}
HaltHandler& Handler() {
  static HaltHandler handler;
  return handler;
}
}  // namespace

void AtHalt(std::function<void()> step) { Steps().push_back(std::move(step)); }

void SetHaltHandler(HaltHandler handler) { Handler() = std::move(handler); }

void Halt(int exitCode) {
  // Taken out first, so a step that calls Halt again does not run them twice.
  auto steps = std::move(Steps());
  Steps().clear();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
  if (Handler()) Handler()(exitCode);
  // _exit does not flush stdio buffers.
  std::fflush(nullptr);
  _exit(exitCode);
}

}  // namespace platform
