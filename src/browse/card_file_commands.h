// The commands that work on whole card files: choose another one, create a
// new one, show the directory, delete one, rename the open one, add the
// cards of another one, and write the current card or the marked cards into
// a new one.  Each runs to its end inside one pass of the main loop; card
// files are chosen with the file picker over "*.ZKX", new names asked under
// the picture "NNNNNNNN".
//
// Names: a typed name is used as typed, its files upper-cased on disk
// (NewCardFile also cuts it to 8 characters); a picked name as the picker
// gives it.  The checks whether a card file exists are case-blind, and a set
// of which only some store files exist counts as existing, so no command
// creates over card data.  A picked name that cannot name a set here (a "\"
// in it, a character that has no code page 437 form; for opening, more than
// 8 characters) is refused with a message.
//
// Every set a command creates or fills is closed before the command ends, so
// it is complete on disk.  A set held by another running program (its lock)
// is neither deleted nor read for merging.  When the set chosen to work on
// cannot be opened, the one open before is opened again.
#pragma once

namespace browse {

// "Auswählen" and F3: closes the open set, lets the user pick one and opens
// it (the same one again after Esc).
void SelectCardFile();
// "Neue Datei anlegen": asks a name, then creates and opens that set, which
// asks for its first card.
void NewCardFile();
// "Directory": the picker over "*.*" with subdirectories; nothing is used.
void ShowDirectory();
// "Löschen": the picked set's five files are deleted after the yes/no
// question and the Tab key at the red window.  The open set is refused.
void DeleteCardFile();
// "Umbenennen": the open set under a new name; its lock is kept throughout.
void RenameCardFile();
// "Hinzuladen": every card of the picked set whose title the open set lacks
// is added; titles that exist are skipped, never overwritten.
void MergeCardFile();
// "als kartei Schreiben": a new set holding the current card.
void WriteCurrentCardFile();
// "markierte -> Datei": a new set holding the marked cards, in title order,
// up to the first marked title without a card.
void WriteMarkedCardFile();

}  // namespace browse
