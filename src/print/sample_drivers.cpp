/*
 * Builds three ready-made printer drivers in memory. Each builder starts from what ResetDriver
 * leaves and then sets the name, the destination and whatever differs. SetCodes and SetEsc fill
 * the byte sequence of a numbered dot command, and Map redirects characters of the code page to
 * the printer's own places.
 */
#include "print/sample_drivers.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/cp437.h"

namespace print {
namespace {

constexpr std::uint8_t kEsc = 27;

// Takes numeric bytes, so a parameter can be a real 0 or 1 and not the digit. A 0 does not end the
// sequence; codeCount alone gives its length, and the list must fit into codes.
void SetCodes(PrinterDriver& d, int entry, std::initializer_list<std::uint8_t> codes) {
  DotCommand& e = d.Entry(entry);
  std::size_t i = 0;
  for (std::uint8_t c : codes) e.codes[i++] = c;
  e.codeCount = static_cast<std::uint8_t>(codes.size());
}

// An escape sequence written as text after ESC: Esc("(s3B").
std::vector<std::uint8_t> Esc(std::string_view rest) {
  std::vector<std::uint8_t> v{kEsc};
  for (char c : rest) v.push_back(static_cast<std::uint8_t>(c));
  return v;
}

void SetEsc(PrinterDriver& d, int entry, std::string_view rest) {
  DotCommand& e = d.Entry(entry);
  const std::vector<std::uint8_t> v = Esc(rest);
  for (std::size_t i = 0; i < v.size(); ++i) e.codes[i] = v[i];
  e.codeCount = static_cast<std::uint8_t>(v.size());
}

// Each text must convert to one code page byte, since only the first is used. For "ä" that is 132,
// so the ESC/P driver gets charTable[132] = 123.
void Map(PrinterDriver& d, std::initializer_list<std::pair<std::string_view, std::uint8_t>> pairs) {
  for (const auto& [utf8, to] : pairs) {
    const std::string ch = cp437::FromUtf8(utf8);
    d.charTable[static_cast<std::uint8_t>(ch[0])] = to;
  }
}

PrinterDriver TextDriver() {
  PrinterDriver d;
  ResetDriver(d);
  d.name = "TEXT";
  d.destination = 3;
  return d;
}

PrinterDriver EscPDriver() {
  PrinterDriver d;
  ResetDriver(d);
  d.name = "ESCP";
  d.destination = 1;
  SetCodes(d, 1, {kEsc, 'R', 2, kEsc, 'P', kEsc, 'F', kEsc, '5'});  // German set, pica, bold and italic off
  SetCodes(d, 2, {kEsc, 'R', 2, kEsc, 'M'});                          // German set, elite
  SetEsc(d, 3, "P");
  SetEsc(d, 4, "G");
  SetEsc(d, 5, "H");
  SetCodes(d, 6, {15});
  SetCodes(d, 7, {18});
  SetEsc(d, 8, "E");
  SetEsc(d, 9, "F");
  SetCodes(d, 10, {kEsc, 'W', 1});
  SetCodes(d, 11, {kEsc, 'W', 0});
  SetEsc(d, 12, "4");
  SetEsc(d, 13, "5");
  SetCodes(d, 14, {kEsc, '-', 1});
  SetCodes(d, 15, {kEsc, '-', 0});
  Map(d, {{"ä", 123}, {"ö", 124}, {"ü", 125}, {"Ä", 91}, {"Ö", 92}, {"Ü", 93}, {"ß", 126}, {"§", 64}});
  return d;
}

PrinterDriver PclDriver() {
  PrinterDriver d;
  ResetDriver(d);
  d.name = "PCL";
  d.destination = 1;
  d.pageLength = 60;
  d.perforation = 0;
  // The small "s" after the first 0 keeps the sequence open, so "0B" shares the "(s" prefix: the
  // same as "(s0S" followed by "(s0B".
  SetEsc(d, 1, "(s0s0B");  // upright, medium
  SetEsc(d, 2, "(s12H");
  SetEsc(d, 3, "(s10H");
  SetEsc(d, 4, "(s3B");
  SetEsc(d, 5, "(s0B");
  SetEsc(d, 6, "(s16.67H");
  SetEsc(d, 7, "(s10H");
  SetEsc(d, 8, "(s3B");
  SetEsc(d, 9, "(s0B");
  SetEsc(d, 10, "(s5H");
  SetEsc(d, 11, "(s10H");
  SetEsc(d, 12, "(s1S");
  SetEsc(d, 13, "(s0S");
  SetEsc(d, 14, "&d0D");
  SetEsc(d, 15, "&d@");
  Map(d, {{"ä", 204}, {"ö", 206}, {"ü", 207}, {"Ä", 216}, {"Ö", 218}, {"Ü", 219}, {"ß", 222}, {"§", 189}});
  return d;
}

}  // namespace

std::vector<PrinterDriver> SampleDrivers() { return {TextDriver(), EscPDriver(), PclDriver()}; }

}  // namespace print
