/*
 * Shows two help pages in turn, each in a window that stays open until a key is pressed. The texts
 * sit in two constant tables, one string per row, with empty slots where a horizontal rule
 * belongs. ShowEditorHelp copies the tables into local arrays, fills the slots and hands each
 * array to ShowPage. ShowPage replaces the footer and does not put it back, so the editing footer
 * is set again at the end.
 */
#include "editor/editor_help.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "editor/editor_screen.h"
#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/message_window.h"
#include "ui/screen_kit.h"

namespace editor {
namespace {

// Nineteen rows of at most 73 columns fill the inside of the window. The │ stands in column 38,
// under the ┬ of the rule, which leaves 37 columns for the left half.
constexpr std::string_view kPage1[] = {
    "Hilfe: Editorbefehle (Cursorsteuerung, Kommandos, Suchen & Ersetzen)"_cp,
    "",  // rule
    "▲▼►◄     : Cursor bewegen            │Alt-G   : Wort groß"_cp,
    "Ctrl-►   : Wort rechts               │Alt-K   : Wort klein"_cp,
    "Ctrl-◄   : Wort links                │Alt-nnn : ASCII Sonderzeichen"_cp,
    "PgUp     : Seite nach oben           │Ctrl-F5 : ASCII Tabelle aufrufen"_cp,
    "PgDn     : Seite nach unten          │F5      : ASCII Zeichen verwenden"_cp,
    "Ctrl-PgUp: Textanfang                │Ctrl-QL : Zeile wiederherstellen"_cp,
    "Ctrl-PgDn: Textende                  │Ctrl-OX : Block-/Flattersatz"_cp,
    "Home     : Zeilenanfang              │Ctrl-OC : Zeile zentrieren"_cp,
    "End      : Zeilenende                │Ctrl-OM : Zeile formatieren"_cp,
    "Insert   : Einfügen/Überschreiben    │Ctrl-B  : Zeile re-formatieren"_cp,
    "TAB      : Tabulator                 │Alt-F   : Absatz formatieren"_cp,
    "Backspace: Zeichen vor Cursor löschen│Ctrl-QF : Suchen"_cp,
    "DEL      : Zeichen unter Cursor lös. │Ctrl-L  : Weitersuchen"_cp,
    "Ctrl-T   : Wort löschen              │Ctrl-QA : Suchen & Ersetzen"_cp,
    "Ctrl-QY  : ab Cursorpos. löschen     │Alt-D   : Datum einfügen"_cp,
    "Ctrl-N   : Zeile einfügen            │Alt-Z   : Zeit einfügen"_cp,
    "Ctrl-Y   : Zeile löschen             │ESC,F10 : Editor verlassen"_cp,
};

// Sixteen rows of at most 64 columns, with the │ in column 33. ShowEditorHelp fills rows 1 and 11,
// counted from 0, by number, so a row added above either one shifts its rule.
constexpr std::string_view kPage2[] = {
    "Hilfe: Editorbefehle (Blockbearbeitung, Druckersteuerung)"_cp,
    "",  // rule
    "Blockbeginn markier.: Ctrl-KB   │Punktbefehle:"_cp,
    "Blockende markieren : Ctrl-KK   │                 Ein       Aus"_cp,
    "Absatz als Block    : Alt-M     │Elite 12cpi      .BE       .EE"_cp,
    "Wort als Block      : Alt-W     │Doppeldruck      .BG       .EG"_cp,
    "Block erweitern     : Ctrl-KX   │Schmal 17cpi     .BS       .ES"_cp,
    "Block löschen       : Ctrl-KY   │Fettdruck        .BF       .EF"_cp,
    "Block kopieren      : Ctrl-KC   │Doppelte Breite  .BD       .ED"_cp,
    "Block verschieben   : Ctrl-KV   │Kursiv           .BI       .EI"_cp,
    "Block formatieren   : Ctrl-KF   │Unterstreichen   .BU       .EU"_cp,
    "",  // "├" and a rule
    "Block zentrieren    : Ctrl-KZ   │Block speichern     : Ctrl-KW"_cp,
    "Block umrahmen      : Alt-R     │Block laden         : Ctrl-KR"_cp,
    "Block ausfüllen     : Ctrl-KA   │Block drucken       : Ctrl-KP"_cp,
    "Block aufheben      : Ctrl-KH   │"_cp,
};

std::string Repeat(std::string_view piece, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.append(piece);
  return s;
}

// The corners include the frame, so x1 = 3 and x2 = 77 leave 73 columns of text. lines and footer
// are views: the strings behind them must live until ShowPage returns.
struct HelpPage {
  int x1, y1, x2, y2;
  std::span<const std::string_view> lines;
  std::string_view footer;
};

void ShowPage(const HelpPage& page) {
  const bool mono = ui::DisplayType() == 0;
  const int fg = mono ? 7 : 0, bg = mono ? 0 : 3;
  ui::OpenWindow(page.x1, page.y1, page.x2, page.y2, fg, bg, ui::kFrameSingle, "", true, true);
  ui::CursorOff();
  const int col = page.x1 + 1, top = page.y1 + 1;
  // Rows are written without a check against y2, so a page may have at most y2 - y1 - 1 of them:
  // 23 - 3 - 1 = 19 for the first.
  for (std::size_t i = 0; i < page.lines.size(); ++i)
    ui::WriteAt(col, top + static_cast<int>(i), fg, bg, page.lines[i]);
  ui::Footer.FooterText(page.footer);
  ui::WaitForKey();
  ui::CloseWindow();
}

// Not constexpr, so no compiler evaluates a static text through it.
std::string Joined(std::string_view head, const std::string& tail) {
  std::string text(head);
  return text + tail;
}

}  // namespace

void ShowEditorHelp() {
  // Static, so built on the first call and still there for the views in the page arrays. The
  // widths match the windows: 37 + 1 + 35 = 73 and 32 + 1 + 31 = 64.
  static const std::string rule1 = Repeat("─"_cp, 37) + std::string("┬"_cp) + Repeat("─"_cp, 35);
  static const std::string rule2 = Repeat("─"_cp, 32) + std::string("┬"_cp) + Repeat("─"_cp, 31);
  static const std::string rule3 = Joined("Block re-formatieren: Ctrl-KN   ├"_cp, Repeat("─"_cp, 31));
  std::string_view page1[std::size(kPage1)];
  std::string_view page2[std::size(kPage2)];
  std::copy(std::begin(kPage1), std::end(kPage1), page1);
  std::copy(std::begin(kPage2), std::end(kPage2), page2);
  page1[1] = rule1;
  page2[1] = rule2;
  page2[11] = rule3;
  ShowPage({3, 3, 77, 23, page1,
            "Volltexteditor Hilfefenster 1                            │ Taste = Weiter"_cp});
  ShowPage({8, 4, 73, 21, page2,
            "Volltexteditor Hilfefenster 2                            │ Taste = Weiter"_cp});
  ui::Footer.FooterText(EditingFooter());
}

}  // namespace editor
