// kartrest: the console dialogue around the rebuild of a card file set
// (restore/set_rebuild.h): the introduction, the question for the name, a
// line per step and the closing text.
#pragma once

#include <string_view>

// The whole dialogue of the program: the introduction, the question for the
// file name (read from the console), the restore and the closing text.  The
// exit status: ToolSucceeded when the set was restored, else the failure's
// ToolExitCode.
int RunRestoreDialogue();

// The restore of the card file named by the input (its extension removed),
// from the existence check on; writes its progress to the console.  The exit
// status as above.
int RestoreCardFile(std::string_view input);
