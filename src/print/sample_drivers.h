// The sample drivers that come with the program (data/*.PRN, written by
// make_sample_drivers):
//   TEXT  plain text into TEXT.TXT (destination 3), no codes;
//   ESCP  9/24-pin and compatible printers on LPT1 (ESC/P): every dot command
//         filled in; ".BN" and ".BE" also select the German character set
//         (".BN" goes in front of every print job, so a title list, which
//         sends no ".BE", prints its umlauts right too), and charTable maps
//         the code page 437 umlauts, "ß" and "§" to its
//         places ("ä" 123, "ö" 124, "ü" 125, "Ä" 91, "Ö" 92, "Ü" 93,
//         "ß" 126, "§" 64);
//   PCL   laser printers on LPT1 (PCL): the dot commands as font selections,
//         charTable mapping the umlauts, "ß" and "§" to the printer's default
//         symbol set (Roman-8), 60 lines a page.
#pragma once

#include <vector>

#include "print/printer_driver.h"

namespace print {

std::vector<PrinterDriver> SampleDrivers();

}  // namespace print
