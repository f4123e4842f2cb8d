/*
 * Shows two help pages one after the other in the shared OkBox. ShowPage loads a page's rows into
 * the box and hands over to ShowOk, which returns only after a key or click, so the second page
 * appears once the first is dismissed.
 */
#include "ui/memo_help.h"

#include <string_view>

#include "platform/cp437.h"
#include "ui/dialogs.h"

namespace ui {
namespace {

// The blank row is " " and not "", because the box stops at its first empty line. The trailing
// blanks give the command rows one length, so centring keeps their colons in one column.
constexpr std::string_view kEditorPage[] = {
    "- Editorbefehle -"_cp,
    " "_cp,
    "►◄▲▼   : Cursor bewegen                   "_cp,
    "PgUp   : Cursor in 1. Zeile               "_cp,
    "PgDown : Cursor in unterste Zeile         "_cp,
    "Tab    : Cursor auf nächste 10er Pos.     "_cp,
    "Insert : Einfüge-/Überschreibemodus umsch."_cp,
    "Delete : Zeichen unter dem Cursor löschen "_cp,
    "← (BS) : Zeichen links vom Cursor löschen "_cp,
    "End    : Cursor an Zeilenende             "_cp,
    "Home   : Cursor an Zeilenanfang           "_cp,
    "Ctrl ◄ : Wort links                       "_cp,
    "Ctrl ► : Wort rechts                      "_cp,
    "Ctrl-N : Zeile einfügen                   "_cp,
    "Ctrl-Y : Zeile löschen                    "_cp,
    "Ctrl-T : Wort löschen                     "_cp,
};

constexpr std::string_view kBlockPage[] = {
    "- Blockbefehle -"_cp,
    " "_cp,
    "Alt-D : Datum einfügen       "_cp,
    "Alt-C : Zeile zentrieren     "_cp,
    "Alt-F : Zeile formatieren    "_cp,
    "Alt-R : Zeile reformatieren  "_cp,
    "Alt-B : Blockbeginn markieren"_cp,
    "        (auch Ctrl-K B)      "_cp,
    "Alt-E : Blockende markieren  "_cp,
    "        (auch Ctrl-K K)      "_cp,
    "Alt-H : Block aufheben       "_cp,
    "        (auch Ctrl-K H)      "_cp,
    "Alt-S : Block speichern      "_cp,
    "        (auch Ctrl-K W)      "_cp,
    "Alt-L : Block lesen/laden    "_cp,
    "        (auch Ctrl-K R)      "_cp,
    "^KY   : Block löschen        "_cp,
    "^KU   : Block umrahmen       "_cp,
};

template <std::size_t N>
void ShowPage(const std::string_view (&page)[N]) {
  // Index 0 also drops the previous page's lines, so the rows must go in from first to last.
  for (std::size_t i = 0; i < N; ++i) OkBox.SetLine(static_cast<int>(i), page[i]);
  // An empty text makes Show keep the lines just set.
  OkBox.ShowOk("");
}

}  // namespace

void ShowMemoHelp() {
  ShowPage(kEditorPage);
  ShowPage(kBlockPage);
}

}  // namespace ui
