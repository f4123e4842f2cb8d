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

// The exit codes and options listed here have to agree with the ToolFailure codes and the option
// list in main.
constexpr std::string_view kUsage =
    "Aufruf: kartimp [--utf8 | --cp437] KARTEI\n"
    "        kartimp --csv [--no-header] KARTEI\n"
    "\n"
    "Liest Karten aus einer Textdatei in eine neue Kartei KARTEI (.DAT, .ZKX,\n"
    ".CRP). Eine vorhandene Kartei mit Karten wird unter Sicherungsnamen\n"
    "aufbewahrt (KARTEI.DT1, ...). KARTEI hat 1 bis 8 Zeichen (Buchstaben,\n"
    "Ziffern, Umlaute, _ oder -), ohne Leerzeichen.\n"
    "\n"
    "  KARTEI       liest die Austauschdatei KARTEI.$$$ (17 Zeilen je Karte); sie\n"
    "               gilt als UTF-8, wenn sie gültiges UTF-8 mit mindestens einem\n"
    "               Umlaut oder anderen Mehrbytezeichen ist, sonst als Codepage 437\n"
    "  --utf8       Austauschdatei in jedem Fall als UTF-8 lesen\n"
    "  --cp437      Austauschdatei in jedem Fall als Codepage 437 lesen\n"
    "  --csv        liest KARTEI.CSV (UTF-8, sonst Windows-1252; getrennt durch\n"
    "               Komma, Semikolon oder Tabulator; Kopfzeile\n"
    "               Titel,Markierung,Text oder title,mark,text) vollständig, die\n"
    "               Markierungen nach KARTEI.TAG\n"
    "  --no-header  die CSV-Datei hat keine Kopfzeile: ihre erste Zeile ist eine\n"
    "               Karte\n"
    "  --help       diese Übersicht\n"
    "  --version    Versionsangabe\n"
    "\n"
    "Zeichen, die Codepage 437 nicht kennt, werden zu \"?\" und gezählt. Zeilen,\n"
    "die keine Karte werden können (leerer Titel, Steuerzeichen im Titel, Titel\n"
    "schon vergeben), werden mit ihrer Zeilennummer genannt und nach KARTEI.REJ\n"
    "geschrieben.\n"
    "Rückgabewert: 0 Erfolg, 1 Eingabe fehlt, ist unlesbar oder abgewiesen (Name,\n"
    "Kopfzeile, Anführungszeichen, Spaltenzahl), 2 Fehler beim Lesen oder\n"
    "Schreiben, 3 Kartei wird von einem anderen Programm bearbeitet, 4 Zeilen\n"
    "wurden nicht übernommen (KARTEI.REJ).\n"_cp;

}  // namespace

// Checks the command line completely before the storage engine starts, so a wrong call ends
// without reaching a card file. Each ToolFailure ends the program, which lets the later checks
// rely on the earlier ones.
int main(int argc, char** argv) {
  StartConsoleTool();
  const ToolArguments args =
      ParseToolArguments(argc, argv, "kartimp", {"--csv", "--no-header", "--utf8", "--cp437"});
  // Stands before the checks below, so that asking for help does not require a KARTEI.
  HandleStandardOptions(args, kUsage, "kartimp");
  ImportOptions options;
  options.csv = args.Has("--csv");
  options.noHeader = args.Has("--no-header");
  if (args.Has("--utf8") && args.Has("--cp437"))
    ToolFailure("Fehler: --utf8 und --cp437 schließen einander aus."_cp, ToolBadInput);
  // The encoding of a CSV file is judged from its bytes in ImportCardFile, which leaves no room
  // for a forced code page 437.
  if (options.csv && args.Has("--cp437"))
    ToolFailure("Fehler: --cp437 passt nicht zu --csv: eine CSV-Datei ist UTF-8 (oder Windows-1252)."_cp, ToolBadInput);
  if (options.noHeader && !options.csv)
    ToolFailure("Fehler: --no-header gilt nur für eine CSV-Datei (--csv)."_cp, ToolBadInput);
  // With neither switch the encoding stays unset, and ImportCardFile detects it from the
  // interchange file.
  if (args.Has("--utf8")) options.encoding = TextEncoding::Utf8;
  if (args.Has("--cp437")) options.encoding = TextEncoding::Cp437;
  // Must come before names[0] is used below.
  if (args.names.empty())
    ToolFailure("Fehler: Bitte eine Kartei angeben, z. B. \"kartimp ADRESSEN\". Eine Übersicht gibt \"kartimp --help\"."_cp,
                ToolBadInput);
  if (args.names.size() > 1) ToolFailure("Fehler: Bitte nur eine Kartei angeben."_cp, ToolBadInput);
  // ImportCardFile creates its store right away, so the engine has to be running and the tool's
  // fatal stop installed before the call.
  StartStorageEngine();
  InstallToolStoreFatal();
  const ImportResult result = ImportCardFile(EnterDirectoryOfSetArgument(args.names[0]), options);
  // Reached only when the import went through. Rejected rows still change the exit code, although
  // the new set is in place with the remaining cards: with 10 rows read and 2 rejected, 8 cards
  // are stored and the program ends with ToolRowsLeftOut.
  platform::Halt(result.rejected > 0 ? ToolRowsLeftOut : ToolSucceeded);
}
