// Choosing the printer driver: the menu command and the load at start-up.
#pragma once

#include <string>
#include <string_view>

namespace print {

// Start-up: the default driver, the output opened, "/NOSTAT" noted.
void StartPrinting(bool noStatus);
// Start-up step: the driver named in the profile loaded; when that fails,
// "Druckerdatei " + name + " konnte nicht geladen werden".
void LoadProfileDriver(std::string_view name);

// The file picker over "*.PRN" (footer "Bitte wählen Sie eine Drucker-Datei
// aus. [ESC] für Textdrucker").  A current directory without driver files
// shows the directory of the sample drivers instead.  Esc or a failed load
// go back to the default driver on LPT1, each with its message; a loaded
// driver is named in "Steuercodes \"NAME\" geladen".
void SelectDriver();

// The first of the data directories that holds "*.PRN" files, "" when none.
std::string SampleDriverDirectory();

}  // namespace print
