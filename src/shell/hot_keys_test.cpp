// The key reference of the manual (kartei.1, section TASTEN) against the
// program: every hot key of the menu bar is a term of the reference, and
// every menu and menu item stands there with its letter and its key.
#include "shell/hot_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/app_state.h"
#include "frame/menu_engine.h"
#include "platform/cp437.h"
#include "shell/menu_tree.h"

namespace shell {
namespace {

// A line of roff as plain text: escapes of the page replaced, fonts and
// quotes dropped, a request's name left out.
std::string Plain(std::string line) {
  static const std::pair<std::string, std::string> kEscapes[] = {
      {"\\(:a", "ä"}, {"\\(:o", "ö"}, {"\\(:u", "ü"}, {"\\(:A", "Ä"}, {"\\(:O", "Ö"}, {"\\(:U", "Ü"},
      {"\\(ss", "ß"}, {"\\(Bq", "„"}, {"\\(lq", "“"}, {"\\(Fo", "«"}, {"\\(sc", "§"}, {"\\(rs", "\\"},
      {"\\(mu", "×"}, {"\\-", "-"},   {"\\fB", ""},   {"\\fI", ""},   {"\\fR", ""},   {"\\fP", ""},
      {"\\&", ""},
  };
  for (const auto& [from, to] : kEscapes)
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
      line.replace(at, from.size(), to);
  if (!line.empty() && line[0] == '.') {
    const std::size_t blank = line.find(' ');
    line = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  std::string out;
  for (char c : line)
    if (c != '"') out += c;
  return out;
}

// "F2, Ctrl+Enter" -> {"F2", "Ctrl+Enter"}
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(", ", from);
    parts.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) return parts;
    from = comma + 2;
  }
}

struct KeyReference {
  std::set<std::string> terms;  // the items of every tag (".TP" line), split at ", "
  std::string text;             // the whole section as plain text, lines joined by blanks
};

KeyReference ReadKeyReference() {
  std::ifstream in(ZM_MAN_SOURCE "/kartei.1");
  KeyReference ref;
  bool inside = false, tagNext = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH", 0) == 0) {
      inside = line == ".SH TASTEN";
      continue;
    }
    if (!inside) continue;
    if (line == ".TP") {
      tagNext = true;
      continue;
    }
    const std::string plain = Plain(line);
    if (tagNext) {
      for (const std::string& term : SplitAtCommas(plain)) ref.terms.insert(term);
      tagNext = false;
    }
    if (!plain.empty()) ref.text += plain + " ";
  }
  return ref;
}

// A key name as the menus show it ("^F6", "INS", "Alt-X") as the manual
// writes it ("Ctrl+F6", "Ins", "Alt+X"); "" when the text is no key name.
std::string ManualKeyName(const std::string& menuName) {
  if (menuName == "INS") return "Ins";
  if (menuName == "DEL") return "Del";
  if (menuName == "PgUp" || menuName == "PgDn" || menuName == "+" || menuName == "-") return menuName;
  if (menuName.size() >= 2 && menuName[0] == 'F' && std::isdigit(static_cast<unsigned char>(menuName[1])))
    return menuName;
  if (menuName.size() >= 2 && menuName[0] == '^') return "Ctrl+" + menuName.substr(1);
  for (const std::string modifier : {"Alt", "Shift"})
    if (menuName.rfind(modifier + "-", 0) == 0) return modifier + "+" + menuName.substr(modifier.size() + 1);
  return "";
}

// The keys at the end of a menu item ("INS, F4" after a run of blanks), as
// the manual writes them; "" when it has none.
std::string ItemKeys(std::string item, std::string& name) {
  while (!item.empty() && item.back() == ' ') item.pop_back();
  const std::size_t gap = item.rfind("  ");
  name = item;
  if (gap == std::string::npos) return "";
  std::string keys;
  for (const std::string& menuKey : SplitAtCommas(item.substr(item.find_first_not_of(' ', gap)))) {
    const std::string key = ManualKeyName(menuKey);
    if (key.empty()) return "";
    keys += (keys.empty() ? "" : ", ") + key;
  }
  name = item.substr(0, gap);
  return keys;
}

// Blanks at the ends removed, runs of blanks made one, a trailing ":" or
// setting value (" 24") dropped: the item as the manual names it.
std::string ItemName(std::string name) {
  std::string out;
  for (char c : name)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && (out.back() == ' ' || out.back() == ':' || std::isdigit(static_cast<unsigned char>(out.back()))))
    out.pop_back();
  return out;
}

TEST(HotKeys, EveryHotKeyIsATermOfTheManualsKeyReference) {
  const KeyReference ref = ReadKeyReference();
  ASSERT_FALSE(ref.terms.empty()) << "no section TASTEN in " ZM_MAN_SOURCE "/kartei.1";
  std::set<int> codes;
  for (const HotKeyEntry& k : HotKeys()) {
    EXPECT_TRUE(ref.terms.count(std::string(k.name))) << k.name;
    EXPECT_TRUE(codes.insert(k.code).second) << "twice: " << k.name;
    EXPECT_EQ(HotKeyOf(k.code), k.action) << k.name;
  }
  EXPECT_EQ(HotKeyOf('x'), HotKey::None);
}

TEST(HotKeys, EveryMenuItemStandsInTheManualWithItsLetterAndKeys) {
  ResetAppState();
  ResetMenuEngine();
  BuildMenus();
  const KeyReference ref = ReadKeyReference();
  int items = 0;
  for (const std::string& entry : MenuDefinition()) {
    const std::string text = cp437::ToUtf8(entry);
    if (text == "\\\\") break;
    const int letterAt = HotLetterPos(entry);
    const std::string letter = letterAt < 0 ? "" : std::string(1, entry[static_cast<std::size_t>(letterAt)]);
    if (text[0] == '\\') {
      const std::string title = ItemName(text.substr(1));
      EXPECT_TRUE(ref.terms.count(title + " (Alt+" + letter + ")")) << title;
      continue;
    }
    std::string name;
    const std::string keys = ItemKeys(text, name);
    // The keys of an item are hot keys or keys of the key reader, so terms too.
    if (!keys.empty()) {
      for (const std::string& key : SplitAtCommas(keys)) {
        EXPECT_TRUE(ref.terms.count(key)) << key << " of " << text;
      }
    }
    const std::string expected =
        ItemName(name) + " (" + (letter.empty() ? "ohne Buchstaben" : letter) + (keys.empty() ? "" : ", " + keys) + ")";
    EXPECT_NE(ref.text.find(expected), std::string::npos) << expected;
    ++items;
  }
  EXPECT_EQ(items, 9 + 7 + 9 + 11 + 5 + 7 + 14);
}

}  // namespace
}  // namespace shell
