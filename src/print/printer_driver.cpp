/*
 * Converts a driver between the struct and its fixed-size file record, and supplies the defaults.
 * PackDriver and UnpackWith use the same offsets in opposite directions, so a change of layout has
 * to be made in both. The two public readers share UnpackWith and differ in the number of entries,
 * which also moves the table. They index the bytes directly: the caller must pass at least 1004
 * bytes, or 829 for the old form.
 */
#include "print/printer_driver.h"

#include <algorithm>

#include "platform/cp437.h"

namespace print {
namespace {

constexpr std::size_t kHeaderSize = 13;
constexpr std::size_t kEntrySize = 35;
// A string takes its length byte plus its maximum: 0 + 1 + 3 = 4, then 4 + 1 + 20 = 25. Nine codes
// lead to 34, and the count byte completes the 35.
constexpr std::size_t kDotAt = 0, kLabelAt = 4, kCodesAt = 25, kCountAt = 34;

struct DefaultText {
  std::string_view dot, label;
};
// The position is the entry number less one. .BA and .EA must stay at 16 and 17, because PrintLine
// fetches those entries by number.
const DefaultText kDefaults[kCommandCount] = {
    {".BN", "Normale Schrift"},      {".BE", "Elite ein"},
    {".EE", "Elite aus"},            {".BG", "Doppeldruck ein"},
    {".EG", "Doppeldruck aus"},      {".BS", "Schmal ein"},
    {".ES", "Schmal aus"},           {".BF", "Fett ein"},
    {".EF", "Fett aus"},             {".BD", "Doppelt Breit ein"},
    {".ED", "Doppelt Breit aus"},    {".BI", "Kursiv ein"},
    {".EI", "Kursiv aus"},           {".BU", "Unterstreichen ein"},
    {".EU", "Unterstreichen aus"},   {".BA", "\"ASCII < 32\" ein"},
    {".EA", "\"ASCII < 32\" aus"},   {".  ", "frei"},
    {".  ", "frei"},                 {".  ", "frei"},
    {".  ", "frei"},
};

// Text beyond max is cut and the length byte holds the cut length. The bytes behind the text are
// left alone; they are 0 because PackDriver starts from a zeroed record.
void PutString(std::string& out, std::size_t at, std::string_view text, std::size_t max) {
  const std::size_t n = std::min(text.size(), max);
  out[at] = static_cast<char>(n);
  std::copy_n(text.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

std::string GetString(std::string_view in, std::size_t at, std::size_t max) {
  // A length byte of 200 with max 8 gives 8, so the read stays inside the field.
  const std::size_t n = std::min<std::size_t>(static_cast<std::uint8_t>(in[at]), max);
  return std::string(in.substr(at + 1, n));
}

void PackEntry(std::string& out, std::size_t at, const DotCommand& e) {
  PutString(out, at + kDotAt, e.dot, 3);
  PutString(out, at + kLabelAt, e.label, kMaxLabel);
  for (int i = 0; i < kMaxCodes; ++i) out[at + kCodesAt + static_cast<std::size_t>(i)] = static_cast<char>(e.codes[static_cast<std::size_t>(i)]);
  out[at + kCountAt] = static_cast<char>(std::min<int>(e.codeCount, kMaxCodes));
}

DotCommand UnpackEntry(std::string_view in, std::size_t at) {
  DotCommand e;
  e.dot = GetString(in, at + kDotAt, 3);
  e.label = GetString(in, at + kLabelAt, kMaxLabel);
  for (int i = 0; i < kMaxCodes; ++i) e.codes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(in[at + kCodesAt + static_cast<std::size_t>(i)]);
  // Without the inner cast a byte of 200 would be -56 where char is signed; min would keep it and
  // the count would end up as 200, not 9.
  e.codeCount = static_cast<std::uint8_t>(std::min<int>(static_cast<std::uint8_t>(in[at + kCountAt]), kMaxCodes));
  return e;
}

PrinterDriver UnpackWith(std::string_view in, int entries) {
  PrinterDriver d;
  // Fills the entries a shorter record does not hold.
  ResetDriver(d);
  d.name = GetString(in, 0, kMaxDriverName);
  d.destination = static_cast<std::uint8_t>(in[9]);
  d.pageLength = static_cast<std::uint8_t>(in[10]);
  d.startColumn = static_cast<std::uint8_t>(in[11]);
  d.perforation = static_cast<std::uint8_t>(in[12]);
  for (int n = 1; n <= entries; ++n) d.Entry(n) = UnpackEntry(in, kHeaderSize + kEntrySize * static_cast<std::size_t>(n - 1));
  // 13 + 35 * 21 = 748 for the present form and 13 + 35 * 16 = 573 for the old one.
  const std::size_t table = kHeaderSize + kEntrySize * static_cast<std::size_t>(entries);
  for (std::size_t i = 0; i < 256; ++i) d.charTable[i] = static_cast<std::uint8_t>(in[table + i]);
  return d;
}

}  // namespace

// Blanks at the end do not count: ".  " has length 1 and ".B " length 2, so both are inactive,
// while ".BF" is active.
bool DotCommand::Active() const {
  std::size_t n = dot.size();
  while (n > 0 && dot[n - 1] == ' ') --n;
  return n >= 3;
}

DotCommand DefaultEntry(int n) {
  DotCommand e;
  const DefaultText& t = kDefaults[n - 1];
  e.dot = std::string(t.dot);
  e.label = cp437::FromUtf8(t.label);
  return e;
}

void ResetDriver(PrinterDriver& d) {
  d.name.clear();
  d.destination = 1;
  d.pageLength = 72;
  d.startColumn = 0;
  d.perforation = 6;
  for (int n = 1; n <= kCommandCount; ++n) d.Entry(n) = DefaultEntry(n);
  // Identity, since a table left at zero would turn each printed character into byte 0.
  for (std::size_t i = 0; i < 256; ++i) d.charTable[i] = static_cast<std::uint8_t>(i);
}

std::string PackDriver(const PrinterDriver& d) {
  std::string out(kDriverFileSize, '\0');
  PutString(out, 0, d.name, kMaxDriverName);
  out[9] = static_cast<char>(d.destination);
  out[10] = static_cast<char>(d.pageLength);
  out[11] = static_cast<char>(d.startColumn);
  out[12] = static_cast<char>(d.perforation);
  for (int n = 1; n <= kCommandCount; ++n) PackEntry(out, kHeaderSize + kEntrySize * static_cast<std::size_t>(n - 1), d.Entry(n));
  const std::size_t table = kHeaderSize + kEntrySize * kCommandCount;
  for (std::size_t i = 0; i < 256; ++i) out[table + i] = static_cast<char>(d.charTable[i]);
  return out;
}

PrinterDriver UnpackDriver(std::string_view bytes) { return UnpackWith(bytes, kCommandCount); }

PrinterDriver UnpackOldDriver(std::string_view bytes) {
  PrinterDriver d = UnpackWith(bytes, kOldCommandCount);
  for (int n = 1; n <= kOldCommandCount; ++n) d.Entry(n).label = DefaultEntry(n).label;
  // Starts at 16, not 17, so the old sixteenth entry is dropped whole. Its codes would otherwise
  // be sent before each control character.
  for (int n = kOldCommandCount; n <= kCommandCount; ++n) d.Entry(n) = DefaultEntry(n);
  return d;
}

}  // namespace print
