/*
 * Checks the name part of an argument with platform::IsPlainBaseName and words a German message
 * when it fails, or builds a usable name from the characters that pass. Both public functions
 * strip directory and extension through NameOf, so message and suggestion speak of the same name.
 */
#include "tools/common/set_name.h"

#include "platform/cp437.h"
#include "platform/file_names.h"

namespace {

constexpr std::size_t kMaxName = 8;

std::string NameOf(std::string_view argument) { return platform::NamePart(platform::WithoutExtension(argument)); }

// Puts the whole-name rule to a name of one character, so the set of allowed characters is defined
// in one place.
bool UsableCharacter(char c) { return platform::IsPlainBaseName(std::string_view(&c, 1)); }

// What is wrong with a name that is not usable, as a list of findings.
std::string Findings(const std::string& name) {
  std::string found;
  auto add = [&](std::string_view what) {
    if (!found.empty()) found += " und "_cp;
    found += what;
  };
  if (name.size() > kMaxName) add(std::string("hat ") + std::to_string(name.size()) + " Zeichen");
  if (name.find(' ') != std::string::npos) add("enthält ein Leerzeichen"_cp);
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    // A blank has already been reported above, so it is passed over here and the search goes on to
    // the first other bad character.
    if (c == ' ' || UsableCharacter(c)) continue;
    if (b < 32 || b == 127)
      add("enthält ein Steuerzeichen"_cp);
    else
      add(std::string("enthält das Zeichen \""_cp) + c + "\"");
    break;  // the first one is enough to say why
  }
  return found;
}

}  // namespace

std::string SetNameProblem(std::string_view argument) {
  const std::string name = NameOf(argument);
  if (platform::IsPlainBaseName(name)) return {};
  std::string text;
  if (name.empty()) {
    text += "Fehler: Es fehlt der Name der Kartei."_cp;
  } else {
    text += "Fehler: \""_cp;
    text += name;
    text += "\" kann nicht der Name einer Kartei sein: er "_cp;
    text += Findings(name);
    text += "."_cp;
  }
  text += " Der Name einer Kartei hat 1 bis 8 Zeichen (Buchstaben, Ziffern, Umlaute, _ oder -), ohne Leerzeichen und"
          " ohne die Zeichen . \" * + , / : ; < = > ? [ \\ ] |."_cp;
  return text;
}

std::string SuggestedSetName(std::string_view argument) {
  std::string out;
  // The limit counts characters kept, not read: in "Meine Adressen" the blank takes none of the 8
  // places, which gives MEINEADR.
  for (char c : NameOf(argument))
    if (c != ' ' && UsableCharacter(c) && out.size() < kMaxName) out += cp437::Upper(c);
  return out.empty() ? std::string("KARTEI") : out;
}
