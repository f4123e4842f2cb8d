// The footer on row 25 and the services built on it: the help line of the
// highlighted menu entry and the percentage progress of long scans.
//
//   1-59   " " + message, padded or cut
//   60     "│", then the work file name from column 62
//   70-    " " + cards + "/" + marked cards (cards alone from 10000 on)
//   46-59  "│ ESC=Abbruch " when the Esc hint is asked for
#pragma once

#include <string_view>

namespace shell {

inline constexpr int kFooterRow = 25;

void ShowFooter(std::string_view cp437Message, bool escHint);
// Rewrites only columns 60-80 (separator, work file name, counters), so the
// counts are right while the message area still shows what it showed.
void ShowFooterCounts();
// The help line [menu][item] of the menu help table, no Esc hint.
void ShowMenuHelp(int menu, int item);
// A message that ends a command (no Esc hint): the menu's help line comes
// back only after the next key, so the message is seen.
void ShowFooterNote(std::string_view cp437Message);

void ProgressStart();
// One more card done: "Bitte warten...  ( p%)" with the Esc hint.
void ProgressStep();

// Colours of the footer row (those of the shared footer line).
int FooterFore();
int FooterBack();

}  // namespace shell
