// The storage engine's fatal stop in a console tool: the error as one line on
// standard error, the tool's cleanup, exit status ToolFailed.  Header-only,
// so each tool gets it for the engine build it links (the version-1 one for
// kartexp).  Call after StartStorageEngine, which clears the hook.
#pragma once

#include "storage/engine.h"
#include "tools/common/tool_failure.h"

inline void InstallToolStoreFatal() {
  SetStoreErrorTone([] {});
  SetStoreFatalWindow([](std::uint16_t code) { ToolMessage(StoreErrorText(code)); });
  StoreErrorHook = [] { ToolFailure({}, ToolFailed); };
  g_store.FatalExitCode = ToolFailed;  // also when the hook's clean-up stops again
}
