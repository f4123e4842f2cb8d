// Orderly failure screens: the disk error window, and the exit handler that
// shows a run-time error ("Laufzeitfehler: ...", "Nicht genügend freier
// Speicher!") in the OK box before the program ends.
#pragma once

#include <string_view>

namespace ui {

// The eight lines of DiskErrorBox, confirmed with a key; the caller then
// abandons the failed operation and the program goes on.
void ReportDiskError();

// Shows the text of a run-time error in OkBox, then clears the whole screen
// and shows the normal cursor (the run-time error handler then ends the
// program with exit code 0).
void ExitHandler(std::string_view cp437Text);

// Makes ExitHandler the presenter of platform::RunTimeError.
void InstallExitHandler();

}  // namespace ui
