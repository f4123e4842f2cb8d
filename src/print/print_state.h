// The single-instance state of printing: the loaded driver and where its file
// was found, the page line counter of the card jobs and the two switches of
// a job (aborted by the user, status never asked).
#pragma once

#include <cstdint>
#include <string>

#include "print/printer_driver.h"

namespace print {

struct PrintState {
  PrinterDriver Driver;         // empty name: no driver loaded
  std::string DriverDirectory;  // where its file was found; "" the current one
  bool OutputOpen = false;
  // Why the output file of destination 3 or 4 did not open (0: it did;
  // platform::kPrinterFileRefused: a link or no regular file at its name).
  int OutputError = 0;
  std::int16_t LineOnPage = 1;
  bool PrintAborted = false;  // the user gave up in the printer-error window
  bool NoStatus = false;      // "/NOSTAT": the printer status is never asked
};
extern PrintState g_print;

// Fresh state: the default driver, nothing open, the switches off.
void ResetPrintState();

}  // namespace print
