// What kartei does with a set before it opens it: the check (thorough when
// the marker says the last program ended inside its work, quick otherwise),
// the offer to repair what the check finds, and the card that was being
// stored when the last program ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_file_info.h"

namespace browse {

enum class RepairVerdict {
  Open,      // sound, or repaired: open it
  Declined,  // damaged and the user said no: nothing was changed
  Failed,    // the repair did not leave a sound set
};

// Checks the set of the base name (when all its store files exist) and
// offers the repair when it is damaged or a restore of it was cut short.
// The lock of the set is held.
RepairVerdict CheckBeforeOpening(std::string_view base);

// The counts the check found kept for the set it let open, when the set's
// files are as the last clean close or checkpoint left them: the open takes
// them instead of counting, and need not walk the mark index again.
const std::optional<KeptCounts>& CountsKeptAtCheck();
// Whether the files the check let open are as they were last committed.
bool SetAsCommittedAtCheck();
// Whether the check found the .TAG sound (or vouched for it): the open need
// not look at it again.
bool MarksCheckedAtCheck();

// After the set is open, before its new log is made: makes the changes the
// last program noted in the set's log and did not bring to disk, as they
// were meant (the log found by CheckBeforeOpening).
void ReplayChangesLeft();

// A line for the console after the screen is given back ("" when none).
const std::string& RepairExitNote();

}  // namespace browse
