// kartrest: asks for a damaged card file and rebuilds it from its .DAT file.
#include "platform/halt.h"
#include "storage/engine.h"
#include "tools/common/tool_failure.h"
#include "tools/common/tool_store_fatal.h"
#include "tools/restore/card_restore.h"

int main() {
  StartConsoleTool();
  StartStorageEngine();
  InstallToolStoreFatal();
  platform::Halt(RunRestoreDialogue());
}
