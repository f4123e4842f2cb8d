// The printer driver editor: three screens on the loaded driver, then the
// question whether to save it.
//
// 1. General data (window 11-65 x 5-21): the name ("NNNNNNNN"; Esc ends the
//    editor unchanged; a name of an existing driver file loads that file),
//    then output 1-4, start column, page length (0 becomes 1), perforation.
// 2. Control codes (window 3-69 x 2-24): one row per entry, label at column
//    1, dot at 22, code k at 4k + 22.  The cursor walks label, dot and codes
//    1-9 of each row.  A code typed means: 0 no code here, the row ends;
//    1-255 that code; 256-998 the code 0; 999 this and the later codes
//    cleared, the row ends.  Up goes back (from the label to the previous
//    row's last code); Esc or leaving row 21 ends the screen.
// 3. Translation table (window 3-69 x 4-21): character 16d + e at column
//    4d + 1, row e + 1, its value at 4d + 2; every value edited in turn,
//    stored as its low byte.
// Then "Codes in \"NAME.PRN\"speichern?": "Ja" saves, anything else loads the
// file again to drop the changes; the output is opened again.
#pragma once

#include <cstdint>
#include <string_view>

#include "print/printer_driver.h"

namespace print {

void EditDriver(std::string_view name);

// One code typed at position k (1-9) of an entry; true when the row ends.
bool StoreCode(DotCommand& entry, int k, int value);

}  // namespace print
