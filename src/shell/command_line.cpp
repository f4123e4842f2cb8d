/*
 * Reads kartei's arguments into a CommandLine and holds the texts for --help and --version.
 * ParseCommandLine compares each argument, upper-cased, with the switches; then it takes the first
 * argument alone as the card file, splitting off its directory and passing it through
 * WorkFileNameFrom for the name.
 */
#include "shell/command_line.h"

#include "platform/cp437.h"
#include "platform/file_names.h"

namespace shell {
namespace {

bool IsOption(std::string_view upper) {
  return upper == "/COLOR" || upper == "/MONO" || upper == "/NOSTAT";
}

}  // namespace

std::string WorkFileNameFrom(std::string_view parameter) {
  // For example "adressen.dat" becomes ADRESSEN.DAT, is cut to ADRESSEN and has no extension left
  // to lose.
  std::string name = cp437::UpperCase(platform::NamePart(parameter));
  if (name.size() > 8) name.resize(8);
  return platform::WithoutExtension(name);
}

CommandLine ParseCommandLine(std::span<const std::string> args) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string upper = cp437::UpperCase(args[i]);
    if (upper == "--HELP" || upper == "-H") cl.help = true;
    if (upper == "--VERSION") cl.version = true;
    if (upper == "/NOSTAT") cl.noStat = true;
    // The index keeps the colour switches to the first two places: in "KASTEN /NOSTAT /MONO" the
    // last one has no effect.
    if (i < 2 && upper == "/COLOR") cl.colour = true;
    if (i < 2 && upper == "/MONO") cl.mono = true;
  }
  // An option in first place leaves both names empty, and no later argument fills them: "/MONO
  // KASTEN" gives no card file.
  if (!args.empty() && !args[0].empty() && !IsOption(cp437::UpperCase(args[0])) && args[0].rfind("--", 0) != 0) {
    cl.directory = platform::DirectoryPart(args[0]);
    cl.cardFile = WorkFileNameFrom(args[0]);
  }
  return cl;
}

std::string UsageText() {
  return std::string(
      "Aufruf: kartei [KARTEI] [/COLOR | /MONO] [/NOSTAT]\n"
      "\n"
      "  KARTEI    Name des Karteikastens (höchstens 8 Zeichen, ohne Endung);\n"
      "            mit Verzeichnis wird dieses zum aktuellen Verzeichnis.\n"
      "            Ohne Angabe gilt der Name aus ZMKARTEI.PRO, sonst ZMKARTEI.\n"
      "  /COLOR    Farbschema für Farbbildschirme\n"
      "  /MONO     Schwarzweiß-Schema\n"
      "  /NOSTAT   Druckerstatus vor dem Drucken nicht abfragen\n"
      "  --help    diese Übersicht\n"
      "  --version Versionsangabe"_cp);
}

std::string VersionText() { return "Zettelmeister 2.0"; }

}  // namespace shell
