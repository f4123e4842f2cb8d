/*
 * Translates text through the loaded driver and passes the bytes on to the printer port or file.
 * OpenOutput settles where they go from g_print.Driver, while PrintLine and CodesOf read the
 * driver afresh on each call, so a changed destination reaches the port with the next OpenOutput.
 * PrintLine, FormFeed and PrintCodes ask PrinterReady before they write.
 */
#include "print/output_filter.h"

#include "platform/cp437.h"
#include "platform/printer_port.h"
#include "print/print_state.h"
#include "print/printer_status.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"

namespace print {
namespace {

std::string OutputFileName(const PrinterDriver& d) {
  return cp437::UpperCase(d.name) + (d.destination == 3 ? ".TXT" : ".ASC");
}

void Write(std::string_view bytes) { platform::WritePrinterBytes(bytes); }

}  // namespace

void OpenOutput() {
  CloseOutput();
  PrinterDriver& d = g_print.Driver;
  // With an empty name, destinations 3 and 4 would open a bare ".TXT" or ".ASC".
  if (d.name.empty()) d.destination = 1;
  const bool toFile = d.destination == 3 || d.destination == 4;
  const int rc = platform::OpenPrinterOutput(d.destination, toFile ? OutputFileName(d) : std::string());
  // Set before rc is looked at, so the next CloseOutput also closes after a failed open.
  g_print.OutputOpen = true;
  if (rc != 0) ui::ReportDiskError();
}

void CloseOutput() {
  if (!g_print.OutputOpen) return;
  platform::ClosePrinterOutput();
  g_print.OutputOpen = false;
}

void EndPrintJob() {
  if (platform::EndPrinterJob() != 0) ui::OkBox.ShowOk("Der Druckauftrag wurde vom Drucksystem nicht angenommen"_cp);
}

std::string CodesOf(int entry) {
  const PrinterDriver& d = g_print.Driver;
  if (d.destination == 3 || d.name.empty()) return "";
  const DotCommand& e = d.Entry(entry);
  return std::string(e.codes.begin(), e.codes.begin() + e.codeCount);
}

void PrintLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (char c : text)
    if (c != '\0') line += c;
  if (!PrinterReady()) return;
  // The raw byte is tested, before charTable, so a character that translates to 12 is handled as a
  // control character below.
  if (!line.empty() && line[0] == '\f') {
    Write("\f");
    return;
  }
  const PrinterDriver& d = g_print.Driver;
  std::string out(d.startColumn, ' ');
  std::string p;
  for (char raw : line) {
    const char c = static_cast<char>(d.charTable[static_cast<std::uint8_t>(raw)]);
    if (static_cast<std::uint8_t>(c) < 32) {
      out += p + CodesOf(kEntryControlOn) + c + CodesOf(kEntryControlOff);
      p.clear();
    } else {
      p += c;
    }
    std::string codes;
    for (int n = 1; n <= kCommandCount; ++n) {
      const DotCommand& e = d.Entry(n);
      if (e.Active() && p.find(e.dot) != std::string::npos) codes = CodesOf(n);
    }
    if (!codes.empty()) {
      // p is searched after each added character, so the dot is still its last three: "x.BF"
      // leaves "x", and the codes follow.
      p.erase(p.size() - 3);
      out += p + codes;
      p.clear();
    }
  }
  out += p;
  out += "\r\n";
  Write(out);
}

void FormFeed() {
  if (PrinterReady()) Write("\f");
}

void PrintCodes(std::string_view codes) {
  if (PrinterReady()) Write(codes);
}

}  // namespace print
