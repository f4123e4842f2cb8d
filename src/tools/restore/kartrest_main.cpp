// kartrest: asks for a damaged card file and rebuilds it from its .DAT file.
#include "platform/halt.h"
#include "storage/engine.h"
#include "tools/restore/card_restore.h"

int main() {
  StartStorageEngine();
  platform::Halt(RunRestoreDialogue());
}
