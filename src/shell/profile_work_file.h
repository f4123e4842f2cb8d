// Which card file set the profile names when it is written at exit.  The
// set open then counts while it holds a card or when it was in the
// directory before the run; when it does not count, the profile keeps the
// last set that did (at first the one it named itself, with the start card
// it named), also when that set counted earlier and was emptied since.  So
// a set named on the command line and declined, or made and left empty, is
// never created without a question by the next plain start.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace shell {

struct ProfileWorkFileState {
  std::set<std::string> setsBefore;  // base names (upper case) of the sets found at start
  std::string name;                  // the set the profile names
  std::string cardTitle;             // the start card it names
  std::string before, titleBefore;   // what it named before name
};
extern ProfileWorkFileState g_profileWorkFile;

// At start-up, once the profile is read: its set and start card, and the
// sets in the current directory.
void StartProfileWorkFile(std::string_view profileName, std::string_view profileCardTitle);
// The open set (WorkFileName, CardCount, the current card) becomes the one
// named when it counts.  Runs after every command and before the profile is
// written.
void NoteWorkFile();

}  // namespace shell
