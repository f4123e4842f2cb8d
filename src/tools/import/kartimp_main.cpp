// kartimp B: reads B.$$$ into the new card file B.DAT, B.ZKX, B.CRP.
#include <string_view>

#include "platform/halt.h"
#include "storage/engine.h"
#include "tools/import/card_import.h"

int main(int argc, char** argv) {
  StartStorageEngine();
  ImportInterchangeFile(argc > 1 ? argv[1] : "");
  platform::Halt(0);
}
