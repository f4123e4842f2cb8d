/*
 * Holds the menu bar as one flat list of strings: a title starting with a backslash, that menu's
 * items, the next title, and two backslashes at the end. BuildMenus fills the list and the help
 * table from constant tables, and has to run before anything asks for an entry. The refresh
 * functions then rewrite single entries in place from the profile and the card file's template
 * state; RunKartei's main loop calls them before it loads the definition into the menu engine.
 * They never add or remove entries, which keeps the computed positions right.
 */
#include "shell/menu_tree.h"

#include <cstdio>

#include "cards/card_state.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "frame/menu_engine.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace shell {

// MenuDefinition and MenuItemEntry hand out views into this list, so what they returned is no
// longer valid once BuildMenus has run again.
MenuTreeState g_menuTree;

namespace {

// The braces behind items live as long as the object they initialise, here the static table
// kMenus.
struct MenuSource {
  std::string_view title;
  std::initializer_list<std::string_view> items;
};

// The first capital of an item is its hot letter, hence spellings such as "eXakter"; no capital is
// used twice that way within a menu, and "datencache" has none. Order matters too: kHelp, the
// refresh functions and RunCommand go by menu and item number, so an inserted item shifts
// everything after it.
const MenuSource kMenus[] = {
    {"\\ Datei "_cp,
     {"Auswählen       F3"_cp, "Neue Datei anlegen"_cp, "Directory"_cp, "Löschen"_cp, "Umbenennen"_cp,
      "Hinzuladen"_cp, "Kalender       ^F6"_cp, "Screen Saver    ^X"_cp, "Exit         Alt-X"_cp}},
    {"\\ Karte "_cp,
     {"Editieren          F2"_cp, "Neu           INS, F4"_cp, "Löschen       DEL, F8"_cp,
      "Wiederherstellen"_cp, "Duplizieren"_cp, "Kartentitel ändern"_cp, "als kartei Schreiben"_cp}},
    {"\\ Suchen "_cp,
     {"eXakter Kartentitel"_cp, "inhalt im Kartentitel"_cp, "Inhalt in der Karte"_cp,
      "in Gesamter Karte"_cp, "Vorwärts blättern     PgDn"_cp, "Zurück   blättern     PgUp"_cp,
      "Erste Karteikarte"_cp, "leTzte Karteikarte"_cp, "Liste der Kartentitel  F10"_cp}},
    {"\\ Markieren "_cp,
     {"Markiere Karteikarte         +"_cp, "kaRteikarte nicht markieren  -"_cp,
      "nach Kartentitel markieren"_cp, "nach Inhalt      markieren"_cp, "nach Gesamter Karte"_cp,
      "Alle Markierungen aufheben"_cp, "Nächste markierte Karteikarte"_cp,
      "Vorherige mark. Karteikarte"_cp, "löSche alle mark. karteikarten"_cp,
      "Liste der markierten Karten"_cp, "markierte -> Datei"_cp}},
    {"\\ Ausdrucken "_cp,
     {"aktuelle Karteikarte drucken"_cp, "liste der karten-Titel"_cp, "Alle Karteikarten drucken"_cp,
      "Liste der markierten Karten"_cp, "alle Markierten Karteikarten"_cp}},
    {"\\ Formular "_cp,
     {"Verwenden"_cp, "Editieren"_cp, "Wählen:"_cp, "Neu Anlegen"_cp, "Speichern"_cp,
      "speichern Als..."_cp, "Löschen"_cp}},
    {"\\ Config "_cp,
     {"Pulldownmenü"_cp, "Hintergrund"_cp, "Fußzeile"_cp, "Online-Help"_cp, "Nachrichten"_cp,
      "Menüschatten   "_cp, "Uhr            "_cp, "sCreen Save    "_cp, "Tastenklick    "_cp,
      "datencache      "_cp, "Drucker"_cp, "Steuercodes"_cp, "Kartengröße 24 "_cp,
      "Info  Shift-F10"_cp}},
};

// Both numbers index the help table directly; entry 0 is the line for the menu title, items count
// from 1.
struct HelpSource {
  int menu, entry;
  std::string_view text;
};

const HelpSource kHelp[] = {
    {1, 0, "Dateioperationen"_cp},
    {1, 1, "Auswählen eines Karteikastens zur Bearbeitung"_cp},
    {1, 2, "Anlegen eines neuen Karteikastens"_cp},
    {1, 3, "Anzeige des aktuellen DOS Verzeichnisses"_cp},
    {1, 4, "Löschen eines Karteikastens"_cp},
    {1, 5, "Derzeitigen Karteikasten umbenennen"_cp},
    {1, 6, "Hinzuladen eines anderen Karteikastens"_cp},
    {1, 7, "Internen Kalender anzeigen"_cp},
    {1, 8, "Manueller Aufruf des Screensavers"_cp},
    {1, 9, "Zettelmeister beenden"_cp},
    {2, 0, "Funktionen zur Editierung und Erfassung einer Karte"_cp},
    {2, 1, "Inhalt der aktuellen Karteikarte bearbeiten"_cp},
    {2, 2, "Neue Karteikarte anlegen und bearbeiten"_cp},
    {2, 3, "Löschen der aktuellen Karteikarte"_cp},
    {2, 4, "Wiederherstellen der letzten gelöschten Karte"_cp},
    {2, 5, "Duplizieren (Kopieren) der aktuellen Karte"_cp},
    {2, 6, "Ändern des Kartentitels der aktuellen Karte"_cp},
    {2, 7, "Erstellen einer Kartei aus der aktuellen Karte"_cp},
    {3, 0, "Funktionen für das Suchen und Blättern"_cp},
    {3, 1, "Suchen einer Karte nach exaktem Kartentitel"_cp},
    {3, 2, "Suchen nach einem Teil des Kartentitels"_cp},
    {3, 3, "Suchen nach einem Teil des Karteninhalts"_cp},
    {3, 4, "Suchen nach einem Teil in Titel & Inhalt"_cp},
    {3, 5, "Nächste Karteikarte anzeigen"_cp},
    {3, 6, "Vorherige Karteikarte anzeigen"_cp},
    {3, 7, "Erste Karteikarte anzeigen"_cp},
    {3, 8, "Letzte Karteikarte anzeigen"_cp},
    {3, 9, "Liste der Kartentitel anzeigen/aufrufen"_cp},
    {4, 0, "Funktionen für das Markieren von Karteikarten"_cp},
    {4, 1, "Markieren der aktuellen Karteikarte"_cp},
    {4, 2, "Markierung der aktuellen Karteikarte aufheben"_cp},
    {4, 3, "Karten nach Inhalt im Kartentitel markieren"_cp},
    {4, 4, "Karten nach Inhalt im Karteninhalt markieren"_cp},
    {4, 5, "Karten nach Inhalt im Titel & Inhalt markieren"_cp},
    {4, 6, "Aufheben aller getzten Markierungen"_cp},
    {4, 7, "Nächste markierte Karteikarte anzeigen"_cp},
    {4, 8, "Vorherige markierte Karteikarte anzeigen"_cp},
    {4, 9, "Alle markierten Karteikarten löschen"_cp},
    {4, 10, "Liste der markierten Kartentitel anzeigen"_cp},
    {4, 11, "Erstellen einer neuen Kartei aus allen markierten Karten"_cp},
    {5, 0, "Druckfunktionen"_cp},
    {5, 1, "Ausdruck der aktuell angezeigten Karteikarte"_cp},
    {5, 2, "Drucken einer Liste aller Kartentitel"_cp},
    {5, 3, "Ausdruck aller Karteikarten"_cp},
    {5, 4, "Drucken einer Liste aller markierten Kartentitel"_cp},
    {5, 5, "Ausdruck aller markierten Karteikarten"_cp},
    {6, 0, "Funktionen für die Bearbeitung von Formularvorlagen"_cp},
    {6, 1, "Ein-/Ausschalten der Formularvorlage"_cp},
    {6, 2, "Bearbeiten/Verändern der aktuellen Formularvorlage"_cp},
    {6, 3, "Auswahl einer Formularvorlage zur Verwendung"_cp},
    {6, 4, "Anlegen einer neuen Formularvorlage"_cp},
    {6, 5, "Speichern der aktuellen Formularvorlage"_cp},
    {6, 6, "Speichern der Formularvorlage unter einem neuen Namen"_cp},
    {6, 7, "Löschen von Formularvorlagen vom Datenträger"_cp},
    {7, 0, "Einstellungen für die Oberfläche etc."_cp},
    {7, 1, "Anpassung der Menü-Farbe"_cp},
    {7, 2, "Anpassung der Hintergrundfarbe"_cp},
    {7, 3, "Anpassung der Fußzeilenfarbe"_cp},
    {7, 4, "Anpassung der Farbe der Hilfefenster"_cp},
    {7, 5, "Anpassung der Farbe der Nachrichtenfenster"_cp},
    {7, 6, "Ein- bzw. Ausschalten des Menüschattens"_cp},
    {7, 7, "Ein- bzw. Ausschalten der Uhr (rechts oben)"_cp},
    {7, 8, "Ein- bzw. Ausschalten des automatischen Bildschirmschoners"_cp},
    {7, 9, "Ein- bzw. Ausschalten des Tastenklicks (nur auf AT's)"_cp},
    {7, 10, "Ein- bzw. Ausschalten des internen Datencache"_cp},
    {7, 11, "Auswahl eines Druckertreibers"_cp},
    {7, 12, "Erfassung oder Änderung eines Druckertreibers"_cp},
    {7, 13, "Erfassung der Karteikartengröße für den Ausdruck"_cp},
    {7, 14, "Anzeige eines Infofensters"_cp},
};

// The check mark √ in code page 437.
constexpr char kCheck = static_cast<char>(251);

// Index of each menu's title entry in the definition.
int TitleEntry(int menu) {
  // Adds one title plus the items of each earlier menu. Menu 1 gives 0, menu 3 gives (1 + 9) + (1
  // + 7) = 18. The counts come from kMenus, not from the live list.
  int at = 0;
  for (int m = 1; m < menu; ++m) at += 1 + static_cast<int>(kMenus[m - 1].items.size());
  return at;
}

// The mark sits at index 14, the fifteenth character. Shorter entries are padded up to it, and
// switching off writes a blank, so the entry keeps its length and anything behind the mark.
void SetCheck(int item, bool on) {
  std::string& e = MenuItemEntry(kMenuConfig, item);
  if (e.size() < 15) e.resize(15, ' ');
  e[14] = on ? kCheck : ' ';
}

}  // namespace

std::span<const std::string> MenuDefinition() { return g_menuTree.definition; }

// Item 0 would give the title. Nothing is range checked: the menu must be 1 to 7 and the item must
// exist, or the reference lands in another menu or beyond the list.
std::string& MenuItemEntry(int menu, int item) {
  return g_menuTree.definition[static_cast<std::size_t>(TitleEntry(menu) + item)];
}

// Writes through g_app.MenuHelpTable, so ResetAppState comes first, as in RunKartei. A second call
// starts afresh and drops whatever the refresh functions had put into the entries.
void BuildMenus() {
  auto& def = g_menuTree.definition;
  def.clear();
  for (const auto& m : kMenus) {
    def.emplace_back(m.title);
    for (auto item : m.items) def.emplace_back(item);
  }
  // The end mark also starts with a backslash, so a scan for the next title stops behind the last
  // menu as well.
  def.emplace_back("\\\\");
  auto& table = *g_app.MenuHelpTable;
  // Blanks the whole table first, so that numbers without a row in kHelp show no text.
  for (auto& menu : table)
    for (auto& entry : menu) entry.clear();
  for (const auto& h : kHelp)
    table[static_cast<std::size_t>(h.menu)][static_cast<std::size_t>(h.entry)].assign(h.text.substr(0, kMaxHelpLine));
}

void RefreshSetupEntries() {
  const Profile& p = g_app.settings;
  SetCheck(6, p.ShadowOn);
  SetCheck(7, p.ClockOn);
  SetCheck(8, p.SaverEnabled);
  SetCheck(9, p.KeyClickOn);
  // Reversed on purpose of meaning: the item stands for the cache, which counts as on while writes
  // are not flushed at once.
  SetCheck(10, !p.FlushAfterWrite);
  std::string& printer = MenuItemEntry(kMenuConfig, 11);
  // The entry is rebuilt from its label each time; appending alone would pile up names from
  // earlier passes.
  printer.assign("Drucker:");
  printer.append(p.PrinterDriverName.empty() ? std::string_view("LPT1") : std::string_view(p.PrinterDriverName));
  std::string& size = MenuItemEntry(kMenuConfig, 13);
  size.assign("Kartengröße "_cp);
  // Zero shows as "Dy."; 66 becomes "66 ". Both make the entry 15 characters long, like the text
  // in kMenus.
  if (p.CardSize == 0) {
    size.append("Dy.");
  } else {
    size.append(std::to_string(p.CardSize));
    size += ' ';
  }
  if (!p.ClockOn) {
    platform::DateTime now = platform::TheClock().Now();
    char date[16];
    // The remainders hold each part to two digits, 2024 giving 24, so the date takes eight cells,
    // columns 73 to 80.
    std::snprintf(date, sizeof date, "%02d.%02d.%02d", now.day % 100, now.month % 100, now.year % 100);
    ui::WriteAt(73, 1, g_menuBar.colours.normalFore, g_menuBar.colours.normalBack, date);
  }
}

void RefreshFormEntries() {
  const CardFileInfo& info = g_cards.Info;
  std::string& use = MenuItemEntry(kMenuForm, 1);
  use.assign("Verwenden");
  // Nine letters and five blanks put the mark at index 14, in line with those of the Config menu.
  if (info.FormInUse) use.append("     √"_cp);
  std::string& choose = MenuItemEntry(kMenuForm, 3);
  choose.assign("Wählen"_cp);
  // Without a template name the colon goes too, unlike the "Wählen:" that BuildMenus puts in.
  if (!info.FormName.empty()) {
    choose += ':';
    choose.append(ui::LowerText(info.FormName));
  }
}

}  // namespace shell
