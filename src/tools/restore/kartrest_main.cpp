// kartrest [B]: rebuilds the damaged card file B from its .DAT file; without
// B it asks for it.
#include "platform/cp437.h"
#include "platform/halt.h"
#include "storage/engine.h"
#include "tools/common/tool_failure.h"
#include "tools/common/tool_options.h"
#include "tools/common/tool_store_fatal.h"
#include "tools/restore/card_restore.h"

// The arguments are dealt with first, so a wrong call is refused before the storage engine starts.
// The engine must be running before either restore function is called.
int main(int argc, char** argv) {
  StartConsoleTool();
  const ToolArguments args = ParseToolArguments(argc, argv, "kartrest", {});
  // The exit codes listed in this text must stay in step with the statuses RestoreCardFile
  // returns; too little disk space, for example, is reported as ToolFailed.
  HandleStandardOptions(args,
                        "Aufruf: kartrest [KARTEI]\n"
                        "\n"
                        "Baut eine beschädigte Kartei aus ihrer Datendatei (.DAT) neu auf; die\n"
                        "alte Datendatei bleibt als .BAK erhalten. KARTEI mit oder ohne .DAT; ohne\n"
                        "Angabe fragt das Programm nach dem Namen der Kartei. Alle Meldungen\n"
                        "erscheinen auf der Standardfehlerausgabe.\n"
                        "\n"
                        "  --help     diese Übersicht\n"
                        "  --version  Versionsangabe\n"
                        "\n"
                        "Rückgabewert: 0 Kartei wiederhergestellt, 1 Kartei fehlt, ist unlesbar oder\n"
                        "der Name ist unbrauchbar, 2 Fehler beim Lesen oder Schreiben, 3 Kartei wird\n"
                        "von einem anderen Programm bearbeitet.\n"_cp,
                        "kartrest");
  if (args.names.size() > 1) ToolFailure("Fehler: Bitte nur eine Kartei angeben."_cp, ToolBadInput);
  StartStorageEngine();
  InstallToolStoreFatal();
  // No name leads to the dialogue, one name straight to the restore; more have been refused above.
  // The resulting status is handed to Halt as the program's exit code.
  platform::Halt(args.names.empty() ? RunRestoreDialogue() : RestoreNamedCardFile(args.names[0]));
}
