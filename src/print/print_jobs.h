// The five jobs of the print menu.  Each starts only when the printer is
// ready, with the codes of entry 1 (".BN"), lays out its lines through
// PrintLine and ends with a form feed (skipped after an abort) and the end
// of the job (print-to-file: the file put in place and named in the footer).
//
// Card loop: the current card kept; for each card of the walk (all or the
// marked ones), while the printer is ready: "Drucke Karte Nr. " + count in
// the footer, the card shown and printed; Esc typed meanwhile stops it with
// "Ausdruck vom Benutzer abgebrochen".  The kept card comes back.
//
// Title list: a line counter L from 0; with P above 10, L = 0 prints three
// empty lines and the heading ("Liste der Kartentitel       Kartei:" + the
// card file + "    Kartenanzahl:" + the card count, then 68 x "─"), L = 5;
// L = P - 3 prints three empty lines, L = 0, and the same title goes on the
// next page.  With P = 72 a page holds 64 titles; with P of 10 or less
// there are no headings and no page breaks.  MsgBox shows
// "- Ausdruck einer Liste -" and "Karte Nr.: " + count meanwhile.
#pragma once

namespace print {

void PrintCurrentCard();
// The caller makes sure cards are marked for markedOnly.
void PrintCards(bool markedOnly);
void PrintTitleList(bool markedOnly);

}  // namespace print
