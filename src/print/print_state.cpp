/*
 * Holds the one shared print state and puts it back to its defaults.
 */
#include "print/print_state.h"

namespace print {

PrintState g_print;

void ResetPrintState() {
  g_print = PrintState{};
  // PrintState{} alone leaves charTable all zero and the entries without dots.
  ResetDriver(g_print.Driver);
}

}  // namespace print
