// The output channel of the loaded driver and the line filter every printed
// line passes through.
//
// PrintLine(text):
//   1. every byte 0 removed; while the printer is out of paper or off line
//      the printer-error window waits, and after an abort nothing is written;
//   2. a line starting with a form feed (12) is the single byte 12;
//   3. otherwise startColumn blanks, then the text translated through
//      charTable, walked with a pending string p: a character below 32 is
//      written as p + codes of entry 16 + the character + codes of entry 17;
//      other characters join p, and as soon as p holds the dot of an active
//      entry (the last such entry of 1-21 wins) whose codes are not empty,
//      the dot's three characters are replaced by the codes and p written;
//   4. the rest of p and CR LF.
// Dot commands are found in upper case only, after translation, also inside
// words; one with no codes (destination 3, no driver, none entered) stays as
// typed.  Write errors are dropped after each line: the status check is what
// stops a job.
#pragma once

#include <string>
#include <string_view>

namespace print {

// Closes the output if open; an empty driver name makes the destination 1;
// opens "LPT1", "LPT2", or NAME.TXT / NAME.ASC in the current directory
// (created empty).  A file that cannot be created shows the disk error
// window.
void OpenOutput();
void CloseOutput();
// The end of a print job (the spooler gets the collected bytes); a job the
// spooler refuses is reported in OkBox.
void EndPrintJob();

// The entry's codes; empty for destination 3 or when no driver is loaded.
std::string CodesOf(int entry);

void PrintLine(std::string_view text);
// Byte 12 when the printer is ready.
void FormFeed();
// Bytes as they are, when the printer is ready (the card layouts' Elite codes).
void PrintCodes(std::string_view codes);

}  // namespace print
