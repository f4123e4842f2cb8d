// The storage steps of opening and closing the card file set of base B:
// B.DAT, B.ZKX and B.CRP (the card store), B.TAG (the mark index) and B.INF
// (the CardFileInfo).  The shell adds the screen around them.
#pragma once

#include <string>
#include <string_view>

enum class CardSetFiles {
  None,      // none of .DAT, .ZKX, .CRP exists
  Complete,  // all three exist
  Partial,   // only some exist: opening must not create (that would truncate)
};
CardSetFiles CardSetFilesState(std::string_view base);

enum class CardSetOpenResult {
  Opened,     // an existing set was opened
  Created,    // the set did not exist and was created
  Partial,    // only some store files exist; nothing was opened or changed
  OpenFailed  // the store files exist but cannot be opened (StoreError)
};

// Opens the set of the base name into g_cards (creating it when none of its
// store files exists), opens or creates the .TAG and reads the .INF (no form
// template when it is missing), then shows "Einlesen der Karteikarten...".
// Counters are not touched.
//
// The side files never stop the open: a .TAG that is not a sound mark index
// (checked read-only before the engine opens it) is renamed to a free backup
// name (B.TG1, ...) and an empty one made; a .INF that is not 81 bytes long
// counts as missing and is written anew at close.  LastSideFileRepairs says
// what was done; the cards are not touched.
CardSetOpenResult OpenCardSetFiles(std::string_view base);

struct SideFileRepairs {
  bool infoReset = false;      // the .INF had the wrong size
  std::string marksSetAside;   // the backup name of a damaged .TAG, or ""
};
// What the last OpenCardSetFiles mended.
const SideFileRepairs& LastSideFileRepairs();

// A file of the set that exists but that this program may not read (.DAT,
// .ZKX, .CRP, .TAG, .INF) or not write (the four first; the .INF is replaced
// at close, not written in place).  name is "" when there is none.
struct SetFileAccess {
  std::string name;
  bool readable = true;
};
SetFileAccess UnusableSetFile(std::string_view base);

// Closes the store and the mark index and writes the .INF.  Does nothing
// when no set is open.
void CloseCardSetFiles();

// Brings every file of the open set up to date on disk: the dirty index
// pages and the headers of .DAT (with its free chain), .ZKX, .CRP and .TAG.
// With commit the four files are also committed to disk.  After it, a kill
// leaves a set that opens with every card written so far.  Does nothing
// when no set is open or nothing changed; true when it wrote.
bool CommitCardFileSet(bool commit);

// File names of the set.
std::string CardSetFileName(std::string_view base, std::string_view extension);
