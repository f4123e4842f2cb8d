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

#include "print/printer_driver.h"

namespace print {

// Closes the output if open; an empty driver name makes the destination 1;
// opens "LPT1", "LPT2", or NAME.TXT / NAME.ASC in the current directory
// (created empty; written beside it and put in place at the end of each
// job, platform/printer_port.h).  A file that cannot be created shows the
// disk error window; a symbolic link at its name is refused with a message
// naming the file, and so is a driver name that would lead out of the
// directory.
void OpenOutput();
void CloseOutput();
// The start of a print job: the codes of entry 1 (".BN", normal print),
// which the sample drivers also use to select their character set.
void StartPrintJob();
// The end of a print job: the spooler gets the collected bytes (a job it
// refuses is reported in OkBox); a file is put in place and named in the
// footer ("Ausdruck in Datei ... geschrieben"), or the message says why not
// and where the output is.
void EndPrintJob();
// For destinations 3 and 4: whether the output file is open; when not, the
// message that says why (code page 437).
bool OutputFileUsable();
std::string OutputFileProblem();
// The name of the output file of destinations 3 and 4 (NAME.TXT, NAME.ASC).
std::string OutputFileName(const PrinterDriver& d);

// The entry's codes; empty for destination 3 or when no driver is loaded.
std::string CodesOf(int entry);

void PrintLine(std::string_view text);
// Byte 12 when the printer is ready.
void FormFeed();
// Bytes as they are, when the printer is ready (the card layouts' Elite codes).
void PrintCodes(std::string_view codes);

}  // namespace print
