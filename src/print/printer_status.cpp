/*
 * Decides whether a job may print, and holds it in an error window while the printer reports a
 * fault. PrinterReady polls PrinterStatus until the fault clears or the user gives up. Giving up
 * sets g_print.PrintAborted, which makes later calls return false at once until the switch is
 * reset.
 */
#include "print/printer_status.h"

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/key_input.h"
#include "platform/printer_port.h"
#include "print/card_layouts.h"
#include "print/output_filter.h"
#include "print/print_state.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/message_window.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace print {
namespace {

constexpr int kPollMs = 100;

void ShowCause(ui::MessageWindow& w, int status) {
  w.SetLine(1, PrinterErrorText(status));
  const int inside = w.x2 - w.x1 - 1;
  ui::WriteCharsAt(w.x1 + 1, w.y1 + 2, ui::JustifyCentre(w.lines[1], inside));
}

}  // namespace

int PrinterStatus() {
  const PrinterDriver& d = g_print.Driver;
  // Files and /NOSTAT count as ready without asking the port. Otherwise destination 1 is port 0.
  if (d.destination == 3 || d.destination == 4 || g_print.NoStatus) return platform::kPrinterReady;
  return platform::PrinterPortStatus(d.destination - 1);
}

bool StatusShowsError(int status) {
  return (status & (platform::kPrinterPaperOut | platform::kPrinterOffLine)) != 0;
}

std::string PrinterErrorText(int status) {
  // Paper out is named first when both bits are set.
  if (status & platform::kPrinterPaperOut) return "\"Drucker hat kein Papier mehr\"";
  if (status & platform::kPrinterOffLine) return "\"Drucker ist Off-Line geschaltet\"";
  return "Fehlernummer: " + std::to_string(status);
}

bool PrinterReady() {
  if (g_print.PrintAborted) return false;
  if (!OutputFileUsable()) {  // told once per job
    g_print.PrintAborted = true;
    ui::OkBox.ShowOkWrapped(OutputFileProblem());
    return false;
  }
  int status = PrinterStatus();
  if (!StatusShowsError(status)) return true;
  ui::MessageWindow w;
  w.SetColours(14, 4);
  w.style = 1;
  w.margin = 0;
  w.centred = true;
  w.shadow = true;
  w.title = "M/ Druckerfehler ";
  w.SetLine(0, " ");
  // Holds the row that ShowCause fills.
  w.SetLine(1, " ");
  int line = 2;
  if (platform::CurrentPrinterChannel() == platform::PrinterChannel::Nowhere) {
    // Neither a port device nor the spooler: waiting cannot help.
    w.SetLine(line++, "Kein Druckeranschluß, kein Drucksystem (lp):"_cp);
    w.SetLine(line++, "Druck in eine Datei wählen: Config > Drucker"_cp);
  }
  w.SetLine(line++, RuleLine(47));
  w.SetLine(line, "Fehler beheben oder mit [ESC] abbrechen");
  w.Show("");
  do {
    // Drawn again on each pass, since the cause can change while the window is open. Keys other
    // than ESC or a mouse cancel just lead to the next poll.
    ShowCause(w, status);
    if (ui::KeyOrClickWaiting()) {
      const int key = ui::ReadKeyCode();
      if (key == ui::kKeyEsc || key == ui::kMouseCancel) g_print.PrintAborted = true;
    } else {
      platform::FlushScreen();
      platform::TheInput().Wait(kPollMs);
    }
    status = PrinterStatus();
  } while (StatusShowsError(status) && !g_print.PrintAborted);
  w.Hide();
  return !g_print.PrintAborted;
}

}  // namespace print
