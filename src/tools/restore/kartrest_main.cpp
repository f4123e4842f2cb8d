// kartrest: asks for a damaged card file and rebuilds it from its .DAT file.
#include "platform/cp437.h"
#include "platform/halt.h"
#include "storage/engine.h"
#include "tools/common/tool_failure.h"
#include "tools/common/tool_options.h"
#include "tools/common/tool_store_fatal.h"
#include "tools/restore/card_restore.h"

// The standard options are dealt with before the engine starts, so asking for help or the version
// opens no card file. The program has no options of its own, hence the empty list.
int main(int argc, char** argv) {
  StartConsoleTool();
  const ToolArguments args = ParseToolArguments(argc, argv, "kartrest", {});
  HandleStandardOptions(args,
                        "Aufruf: kartrest\n"
                        "\n"
                        "Baut eine beschädigte Kartei aus ihrer Datendatei (.DAT) neu auf. Das\n"
                        "Programm fragt nach dem Namen der Kartei; die alte Datendatei bleibt als\n"
                        ".BAK erhalten.\n"
                        "\n"
                        "  --help     diese Übersicht\n"
                        "  --version  Versionsangabe\n"
                        "\n"
                        "Rückgabewert: 0 Kartei wiederhergestellt, 1 Eingabe fehlt oder ist\n"
                        "unlesbar, 2 Fehler beim Lesen oder Schreiben, 3 Kartei wird von einem\n"
                        "anderen Programm bearbeitet.\n"_cp,
                        "kartrest");
  // The engine and the fatal stop must be in place before the dialogue, which goes straight on to
  // the rebuild once it has a name.
  StartStorageEngine();
  InstallToolStoreFatal();
  // The dialogue's status becomes the exit code unchanged, for failures too.
  platform::Halt(RunRestoreDialogue());
}
