/*
 * Turns the program's arguments into a CommandLine record and supplies the texts for usage and
 * version. ParseCommandLine compares upper-cased copies, so case does not matter, but stores
 * arguments as they were given. Nothing is printed or ended here; the caller acts on the flags and
 * on unknownOption.
 */
#include "shell/command_line.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/file_names.h"
#include "platform/version.h"

namespace shell {
namespace {

bool IsOption(std::string_view upper) {
  return upper == "/COLOR" || upper == "/MONO" || upper == "/NOSTAT" || upper == "--HELP" || upper == "-H" ||
         upper == "--VERSION";
}

// "-x", "--farbe", "/FARBE": meant as an option.  A "/" followed by more
// than letters ("/home/anna/ADRESSEN", "/ADR.DAT") is a path.
bool LooksLikeOption(std::string_view arg) {
  if (arg.empty()) return false;
  if (arg[0] == '-') return true;
  // The size test keeps a lone "/" a path, since all_of is true for an empty range.
  return arg[0] == '/' && arg.size() > 1 && std::all_of(arg.begin() + 1, arg.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
         });
}

}  // namespace

std::string WorkFileNameFrom(std::string_view parameter) {
  std::string name = cp437::UpperCase(platform::NamePart(parameter));
  // The cut comes before the extension is dropped: "adres.dat" becomes "ADRES.DAT", then
  // "ADRES.DA", then "ADRES".
  if (name.size() > 8) name.resize(8);
  return platform::WithoutExtension(name);
}

CommandLine ParseCommandLine(std::span<const std::string> args) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string upper = cp437::UpperCase(args[i]);
    if (upper == "--HELP" || upper == "-H") cl.help = true;
    if (upper == "--VERSION") cl.version = true;
    if (upper == "/NOSTAT") cl.noStat = true;
    // From the third parameter on, the two colour switches set nothing, yet IsOption still knows
    // them, so they are not reported as unknown.
    if (i < 2 && upper == "/COLOR") cl.colour = true;
    if (i < 2 && upper == "/MONO") cl.mono = true;
    // The empty test keeps the first unknown option when several are given.
    if (cl.unknownOption.empty() && !IsOption(upper) && LooksLikeOption(args[i])) cl.unknownOption = args[i];
  }
  // "/COLOR" in first place looks like an option and so names no set, while "/ADR.DAT" does.
  if (!args.empty() && !args[0].empty() && !LooksLikeOption(args[0])) {
    cl.setArgument = args[0];
    cl.cardFile = WorkFileNameFrom(args[0]);
  }
  return cl;
}

std::string UsageText() {
  return std::string(
      "Aufruf: kartei [KARTEI] [/COLOR | /MONO] [/NOSTAT]\n"
      "        kartei --help | --version\n"
      "\n"
      "  KARTEI    Name des Karteikastens (höchstens 8 Zeichen, ohne Endung),\n"
      "            auch mit Verzeichnis (karten/ADRESSEN): kartei arbeitet dann\n"
      "            in diesem Verzeichnis. Ohne Angabe gilt der Name aus\n"
      "            ZMKARTEI.PRO, sonst ZMKARTEI.\n"
      "  /COLOR    Farbschema für Farbbildschirme\n"
      "  /MONO     Schwarzweiß-Schema\n"
      "  /NOSTAT   Druckerstatus vor dem Drucken nicht abfragen\n"
      "  --help    diese Übersicht\n"
      "  --version Versionsangabe\n"
      "\n"
      "Rückgabewert: 0 normales Ende, 1 Kartei nicht geöffnet (gesperrt,\n"
      "unvollständig, nicht lesbar, kein Terminal), 2 unbekannte Option,\n"
      "3 angehalten nach einem Datenverwaltungs- oder Laufzeitfehler,\n"
      "128 + Nummer nach einem Signal (129 SIGHUP, 143 SIGTERM)."_cp);
}

std::string VersionText() { return platform::VersionLine("kartei"); }

}  // namespace shell
