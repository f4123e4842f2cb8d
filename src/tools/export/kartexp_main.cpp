// kartexp S D: writes the cards of the version-1 card file S to D.$$$;
// kartexp --current B / --csv B: the cards of the current set B to B.$$$ /
// B.CSV.
#include <string>
#include <string_view>

#include "platform/cp437.h"
#include "platform/halt.h"
#include "tools/common/tool_failure.h"
#include "tools/common/tool_options.h"
#include "tools/current/card_export.h"
#include "tools/export/legacy_export.h"

namespace {

// The suffix on the last piece applies to the whole joined literal, so every line of the text is
// converted. The options listed here have to be kept in step with those given to
// ParseToolArguments in main.
constexpr std::string_view kUsage =
    "Aufruf: kartexp [--utf8] QUELLE [ZIEL]\n"
    "        kartexp --current [--utf8] KARTEI\n"
    "        kartexp --csv KARTEI\n"
    "\n"
    "Schreibt die Karten einer Kartei als Text.\n"
    "\n"
    "  QUELLE ZIEL  Kartei der Version 1 (QUELLE.DAT, QUELLE.CRD) in die\n"
    "               Austauschdatei ZIEL.$$$ (ohne ZIEL: .$$$)\n"
    "  --current    aktuelle Kartei (KARTEI.DAT, .ZKX, .CRP, .TAG) in die\n"
    "               Austauschdatei KARTEI.$$$; sie fasst 15 Zeilen je Karte,\n"
    "               längere Karten werden gekürzt und gezählt\n"
    "  --csv        aktuelle Kartei vollständig in KARTEI.CSV (UTF-8, mit\n"
    "               Kopfzeile: Titel, Markierung, Text)\n"
    "  --utf8       Austauschdatei in UTF-8 statt Codepage 437\n"
    "  --help       diese Übersicht\n"
    "  --version    Versionsangabe\n"
    "\n"
    "ZIEL und KARTEI haben 1 bis 8 Zeichen (Buchstaben, Ziffern, Umlaute, _ oder\n"
    "-), ohne Leerzeichen. Die Kartei wird nur gelesen; eine schreibgeschützte\n"
    "Kartei lässt sich ebenso ausgeben.\n"
    "Rückgabewert: 0 Erfolg, 1 Eingabe fehlt, ist unlesbar oder der Name ist\n"
    "unbrauchbar, 2 Fehler beim Lesen oder Schreiben, 3 Kartei wird von einem\n"
    "anderen Programm bearbeitet.\n"_cp;

}  // namespace

// Takes one of two paths, the current set or the version-1 file; both end through platform::Halt
// or ToolFailure and not by a return.
int main(int argc, char** argv) {
  StartConsoleTool();
  const ToolArguments args = ParseToolArguments(argc, argv, "kartexp", {"--current", "--csv", "--utf8"});
  // Comes before the checks on the names, so "kartexp --help" works without a card file.
  HandleStandardOptions(args, kUsage, "kartexp");
  const bool csv = args.Has("--csv"), current = args.Has("--current");
  // Matters for the interchange file only; with --csv the value is passed on, but the CSV is UTF-8
  // either way.
  const TextEncoding encoding = args.Has("--utf8") ? TextEncoding::Utf8 : TextEncoding::Cp437;
  if (csv || current) {
    if (csv && current) ToolFailure("Fehler: --current und --csv schließen einander aus."_cp, ToolBadInput);
    if (args.names.size() != 1)
      ToolFailure("Fehler: Bitte genau eine Kartei angeben, z. B. \"kartexp --csv ADRESSEN\"."_cp, ToolBadInput);
    StartCurrentCardEngine();
    // The argument is evaluated before the export starts, so the directory has already changed
    // when the set is opened, and the output lands beside the set.
    ExportCurrentCardFile(EnterDirectoryOfSetArgument(args.names[0]),
                          csv ? CurrentExportForm::Csv : CurrentExportForm::Interchange, encoding);
    platform::Halt(ToolSucceeded);
  }
  if (args.names.empty())
    ToolFailure("Fehler: Bitte eine Kartei angeben, z. B. \"kartexp ALT NEU\" oder \"kartexp --csv ADRESSEN\"."_cp,
                ToolBadInput);
  if (args.names.size() > 2) ToolFailure("Fehler: Bitte nur Quelle und Ziel angeben."_cp, ToolBadInput);
  // No change of directory on this path: the source keeps the path it was given with.
  const std::string source = args.names[0];
  // Left empty when only the source is given, which makes the output file ".$$$".
  const std::string destination = args.names.size() > 1 ? args.names[1] : "";
  ExportLegacyCardFile(source, destination, encoding);
  platform::Halt(ToolSucceeded);
}
