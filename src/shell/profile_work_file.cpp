/*
 * Decides which set and start card the profile will name. A snapshot of the index files at start
 * is compared with the open set on later calls, with one earlier choice kept as fallback. The
 * snapshot must precede creating a set, or an empty new one would count.
 */
#include "shell/profile_work_file.h"

#include "cards/card_state.h"
#include "frame/app_state.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"

namespace shell {

ProfileWorkFileState g_profileWorkFile;

void StartProfileWorkFile(std::string_view profileName, std::string_view profileCardTitle) {
  ProfileWorkFileState& s = g_profileWorkFile;
  s = ProfileWorkFileState{};
  s.name = cp437::UpperCase(profileName);
  s.cardTitle = std::string(profileCardTitle);
  for (const platform::DirEntry& e : platform::FindFiles("*.ZKX"))
    s.setsBefore.insert(cp437::UpperCase(platform::WithoutExtension(e.name)));
}

void NoteWorkFile() {
  ProfileWorkFileState& s = g_profileWorkFile;
  if (WorkFileName.empty()) return;
  if (CardCount > 0 || s.setsBefore.contains(WorkFileName)) {
    // Only a change of name moves the fallback. From A, a card in new B gives before A, name B;
    // emptying B brings A back.
    if (s.name != WorkFileName) {
      s.before = s.name;
      s.titleBefore = s.cardTitle;
    }
    s.name = WorkFileName;
    s.cardTitle = CurrentCard.Title;
  } else if (s.name == WorkFileName && !s.before.empty()) {
    // Made in this run and emptied again: back to the set named before it.
    s.name = s.before;
    s.cardTitle = s.titleBefore;
    s.before.clear();
  }
}

}  // namespace shell
