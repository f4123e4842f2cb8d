// kartrest: the console dialogue around the rebuild of a card file set
// (restore/set_rebuild.h): the introduction, the question for the name, a
// line per step and the closing text, all on standard error.  Every failure
// is a German sentence naming the file and the cause.
#pragma once

#include <string_view>

// The whole dialogue of the program without a name on the command line: the
// introduction, the question for the file name (read from standard input),
// the restore and the closing text.  The exit status: ToolSucceeded when the
// set was restored, else the failure's ToolExitCode.
int RunRestoreDialogue();

// The run for a name given on the command line: no introduction and no
// question, the restore and the closing text.  The exit status as above.
int RestoreNamedCardFile(std::string_view name);

// The restore of the card file named by the input (its extension removed),
// from the checks of the name and the files on; writes its progress to
// standard error.  The exit status as above.
int RestoreCardFile(std::string_view input);
