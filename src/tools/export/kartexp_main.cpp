// kartexp S D: writes the cards of the version-1 card file S to D.$$$.
#include <string_view>

#include "platform/halt.h"
#include "tools/common/tool_failure.h"
#include "tools/export/legacy_export.h"

int main(int argc, char** argv) {
  StartConsoleTool();
  std::string_view source = argc > 1 ? argv[1] : "";
  std::string_view destination = argc > 2 ? argv[2] : "";
  ExportLegacyCardFile(source, destination);
  platform::Halt(ToolSucceeded);
}
