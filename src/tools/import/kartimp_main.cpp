// kartimp B: reads B.$$$ into the new card file B.DAT, B.ZKX, B.CRP;
// kartimp --csv B reads B.CSV, with the marks into B.TAG.
#include <string_view>

#include "platform/cp437.h"
#include "platform/halt.h"
#include "storage/engine.h"
#include "tools/common/tool_failure.h"
#include "tools/common/tool_options.h"
#include "tools/common/tool_store_fatal.h"
#include "tools/import/card_import.h"

namespace {

constexpr std::string_view kUsage =
    "Aufruf: kartimp [--utf8 | --cp437] KARTEI\n"
    "        kartimp --csv KARTEI\n"
    "\n"
    "Liest Karten aus einer Textdatei in eine neue Kartei KARTEI (.DAT, .ZKX,\n"
    ".CRP). Eine vorhandene Kartei mit Karten wird unter Sicherungsnamen\n"
    "aufbewahrt (KARTEI.DT1, ...).\n"
    "\n"
    "  KARTEI     liest die Austauschdatei KARTEI.$$$ (17 Zeilen je Karte); sie\n"
    "             gilt als UTF-8, wenn sie gültiges UTF-8 mit mindestens einem\n"
    "             Umlaut oder anderen Mehrbytezeichen ist, sonst als Codepage 437\n"
    "  --utf8     Austauschdatei in jedem Fall als UTF-8 lesen\n"
    "  --cp437    Austauschdatei in jedem Fall als Codepage 437 lesen\n"
    "  --csv      liest KARTEI.CSV (UTF-8, Kopfzeile, Spalten Titel, Markierung,\n"
    "             Text) vollständig, die Markierungen nach KARTEI.TAG\n"
    "  --help     diese Übersicht\n"
    "  --version  Versionsangabe\n"
    "\n"
    "Zeichen, die Codepage 437 nicht kennt, werden zu \"?\" und gezählt.\n"
    "Rückgabewert: 0 Erfolg, 1 Eingabe fehlt oder ist unlesbar, 2 Fehler beim\n"
    "Lesen oder Schreiben, 3 Kartei wird von einem anderen Programm bearbeitet.\n"_cp;

}  // namespace

int main(int argc, char** argv) {
  StartConsoleTool();
  const ToolArguments args = ParseToolArguments(argc, argv, "kartimp", {"--csv", "--utf8", "--cp437"});
  HandleStandardOptions(args, kUsage, "kartimp");
  ImportOptions options;
  options.csv = args.Has("--csv");
  if (args.Has("--utf8") && args.Has("--cp437"))
    ToolFailure("Fehler: --utf8 und --cp437 schließen einander aus."_cp, ToolBadInput);
  if (options.csv && args.Has("--cp437"))
    ToolFailure("Fehler: Eine CSV-Datei ist immer UTF-8; --cp437 passt nicht zu --csv."_cp, ToolBadInput);
  if (args.Has("--utf8")) options.encoding = TextEncoding::Utf8;
  if (args.Has("--cp437")) options.encoding = TextEncoding::Cp437;
  if (args.names.size() > 1) ToolFailure("Fehler: Bitte nur eine Kartei angeben."_cp, ToolBadInput);
  StartStorageEngine();
  InstallToolStoreFatal();
  ImportCardFile(args.names.empty() ? "" : EnterDirectoryOfSetArgument(args.names[0]), options);
  platform::Halt(ToolSucceeded);
}
