/*
 * Carries print output from the loaded driver to its destination. OpenOutput picks the port or
 * file, StartPrintJob sends the opening codes, PrintLine, PrintCodes and FormFeed write while the
 * printer is ready, and EndPrintJob delivers the job and reports the result. They share the
 * driver, OutputOpen and OutputError in g_print. OutputError matters only for the file
 * destinations 3 and 4, and OutputFileUsable and OutputFileProblem are built on it.
 */
#include "print/output_filter.h"

#include "frame/footer.h"
#include "platform/cp437.h"
#include "platform/file_error_text.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/printer_port.h"
#include "print/driver_file.h"
#include "print/print_state.h"
#include "print/printer_status.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"

namespace print {
namespace {

void Write(std::string_view bytes) { platform::WritePrinterBytes(bytes); }

bool ToFile() { return g_print.Driver.destination == 3 || g_print.Driver.destination == 4; }

std::string Refusal(const std::string& file) {
  return std::string("An der Stelle der Druckdatei "_cp) + file +
         std::string(" steht ein symbolischer Verweis oder keine gewöhnliche Datei; sie wird nicht beschrieben."_cp);
}

// The file as the footer names it: with its directory when that fits.
std::string Written(const std::string& file) {
  std::string dir = platform::CurrentDirectory();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::string text = "Ausdruck in Datei " + dir + file + " geschrieben";
  // The fixed words take 30 characters, which leaves 28 for directory and file: with PROBE.ASC the
  // directory may have 19, its final slash included. The short form is not measured again.
  constexpr std::size_t kFooterText = 58;
  return text.size() <= kFooterText ? text : "Ausdruck in Datei " + file + " geschrieben";
}

}  // namespace

std::string OutputFileName(const PrinterDriver& d) {
  return cp437::UpperCase(d.name) + (d.destination == 3 ? ".TXT" : ".ASC");
}

void OpenOutput() {
  // An output left open by the previous driver is closed before the state below is set anew.
  CloseOutput();
  PrinterDriver& d = g_print.Driver;
  if (d.name.empty()) d.destination = 1;
  // Set before the open is tried, so CloseOutput also calls ClosePrinterOutput after a refusal or
  // a failed open.
  g_print.OutputOpen = true;
  g_print.OutputError = 0;
  if (ToFile() && platform::NamesAPath(d.name)) {
    g_print.OutputError = platform::kPrinterFileRefused;
    ui::OkBox.ShowOkWrapped(DriverNameRefusal(d.name));
    return;
  }
  const std::string file = ToFile() ? OutputFileName(d) : std::string();
  const int rc = platform::OpenPrinterOutput(d.destination, file);
  // A failed printer port leaves OutputError at 0; its error is only shown in the window below.
  if (ToFile()) g_print.OutputError = rc;
  if (rc == platform::kPrinterFileRefused)
    ui::OkBox.ShowOkWrapped(Refusal(file));
  else if (rc != 0)
    ui::ReportDiskError();
}

void CloseOutput() {
  if (!g_print.OutputOpen) return;
  platform::ClosePrinterOutput();
  g_print.OutputOpen = false;
}

bool OutputFileUsable() { return !ToFile() || g_print.OutputError == 0; }

std::string OutputFileProblem() {
  const PrinterDriver& d = g_print.Driver;
  const std::string file = OutputFileName(d);
  std::string why;
  // Tested before the error code because OpenOutput stores kPrinterFileRefused for a bad driver
  // name too, and the message about a symbolic link would then be wrong.
  if (platform::NamesAPath(d.name))
    why = "der Druckertreibername führt aus dem Verzeichnis hinaus"_cp;
  else if (g_print.OutputError == platform::kPrinterFileRefused)
    why = "an ihrer Stelle steht ein symbolischer Verweis oder keine gewöhnliche Datei"_cp;
  else
    why = platform::FileErrorReason(g_print.OutputError);
  return std::string("In die Druckdatei "_cp) + file + std::string(" kann nicht gedruckt werden: "_cp) + why +
         std::string(". Anderen Drucker wählen: Config > Drucker."_cp);
}

void StartPrintJob() { PrintCodes(CodesOf(kEntryNormal)); }

void EndPrintJob() {
  const int failed = platform::FailedPrinterWrites();
  const int rc = platform::EndPrinterJob();
  if (!ToFile()) {
    if (rc != 0) ui::OkBox.ShowOk("Der Druckauftrag wurde vom Drucksystem nicht angenommen"_cp);
    return;
  }
  if (!OutputFileUsable()) return;  // nothing was printed; the job said why
  const std::string file = OutputFileName(g_print.Driver);
  const std::string beside = platform::PrinterFileBeside(file);
  // The worst outcome is tested first: lost lines are mentioned only when the file itself was put
  // in place, and the footer note appears only when nothing failed.
  if (rc == platform::kPrinterFileRefused) {
    ui::OkBox.ShowOkWrapped(Refusal(file) + std::string(" Der Ausdruck steht in "_cp) + beside + ".");
  } else if (rc != 0) {
    ui::OkBox.ShowOkWrapped(std::string("Der Ausdruck konnte nicht nach "_cp) + file + std::string(" geschrieben werden ("_cp) +
                            platform::FileErrorReason(rc) + std::string("); er steht in "_cp) + beside + ".");
  } else if (failed > 0) {
    ui::OkBox.ShowOkWrapped(std::string("Der Ausdruck in Datei "_cp) + file + std::string(" ist unvollständig: "_cp) +
                            std::to_string(failed) +
                            (failed == 1 ? " Zeile konnte" : " Zeilen konnten") + " nicht geschrieben werden.");
  } else {
    shell::ShowFooterNote(Written(file));
  }
}

std::string CodesOf(int entry) {
  const PrinterDriver& d = g_print.Driver;
  if (d.destination == 3 || d.name.empty()) return "";
  const DotCommand& e = d.Entry(entry);
  // Only the first codeCount entries of the array count; with a count of 0 the result is empty,
  // and PrintLine leaves the dot command in the text.
  return std::string(e.codes.begin(), e.codes.begin() + e.codeCount);
}

void PrintLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text)
    if (c != '\0') line += c;
  if (!PrinterReady()) return;
  // Whatever follows a leading form feed is dropped, and neither startColumn nor CR LF is added.
  if (!line.empty() && line[0] == '\f') {
    Write("\f");
    return;
  }
  const PrinterDriver& d = g_print.Driver;
  std::string out(d.startColumn, ' ');
  std::string p;
  for (char raw : line) {
    // The cast keeps the index within 0 to 255, as char may be signed.
    const char c = static_cast<char>(d.charTable[static_cast<std::uint8_t>(raw)]);
    // Compared unsigned: "ä" is 132 in code page 437, which as a signed char would be -124 and
    // pass for a control character.
    if (static_cast<std::uint8_t>(c) < 32) {
      // p is written out and emptied here, so a dot command cannot span a control character.
      out += p + CodesOf(kEntryControlOn) + c + CodesOf(kEntryControlOff);
      p.clear();
    } else {
      p += c;
    }
    std::string codes;
    // The loop has no early exit, so a later matching entry overwrites the codes of an earlier
    // one.
    for (int n = 1; n <= kCommandCount; ++n) {
      const DotCommand& e = d.Entry(n);
      if (e.Active() && p.find(e.dot) != std::string::npos) codes = CodesOf(n);
    }
    if (!codes.empty()) {
      // p is tested after each character, so the dot that brought the codes stands at its end.
      // With ".BF" active, "abc.BFdef" reaches p = "abc.BF", is cut to "abc", and "abc" plus the
      // codes moves to out before "d" is read.
      p.erase(p.size() - 3);
      out += p + codes;
      p.clear();
    }
  }
  out += p;
  out += "\r\n";
  // Text, codes and line end go out in a single call, so one call stands for one printed line.
  Write(out);
}

void FormFeed() {
  if (PrinterReady()) Write("\f");
}

void PrintCodes(std::string_view codes) {
  if (PrinterReady()) Write(codes);
}

}  // namespace print
