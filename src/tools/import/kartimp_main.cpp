// kartimp B: reads B.$$$ into the new card file B.DAT, B.ZKX, B.CRP.
#include <string_view>

#include "platform/halt.h"
#include "storage/engine.h"
#include "tools/common/tool_failure.h"
#include "tools/common/tool_store_fatal.h"
#include "tools/import/card_import.h"

int main(int argc, char** argv) {
  StartConsoleTool();
  StartStorageEngine();
  InstallToolStoreFatal();
  ImportInterchangeFile(argc > 1 ? argv[1] : "");
  platform::Halt(ToolSucceeded);
}
