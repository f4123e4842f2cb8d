// The printer's readiness: the status byte and the "Druckerfehler" window
// that waits while the printer is out of paper or off line.
//
// The window (yellow on red, 7 on 0 on a monochrome display; frame 1, no
// margin, centred lines, shadow, title "M/ Druckerfehler "): " ", the cause,
// 47 x "─", "Fehler beheben oder mit [ESC] abbrechen".  The cause is
// "\"Drucker hat kein Papier mehr\"" (bit 32), "\"Drucker ist Off-Line
// geschaltet\"" (bit 8) or "Fehlernummer: " + the status.  It stays until the
// status clears or Esc sets PrintAborted.
#pragma once

#include <string>

namespace print {

// 144 for destinations 3 and 4 and after "/NOSTAT" (the port is not asked);
// otherwise the status of port destination - 1.
int PrinterStatus();
// True when the status shows paper out (32) or an error (8).
bool StatusShowsError(int status);
// False at once after an abort, and (with the message why, then as after
// an abort) when the output file of destination 3 or 4 could not be opened;
// else waits in the window while the status shows an error; true when the
// printer is ready.  Without a port device and spooler the window also says
// so and points to Config > Drucker.
bool PrinterReady();

// The window's cause line for a status.
std::string PrinterErrorText(int status);

}  // namespace print
