/*
 * Judges whether bytes are UTF-8 and converts text between code page 437, Windows-1252 and UTF-8.
 * JudgeUtf8 gives the verdict on one run of bytes and JoinUtf8 combines verdicts, which lets
 * JudgeMappedFile go through a large file in parts. The conversions work character by character
 * and replace what has no counterpart instead of dropping it.
 */
#include "tools/common/text_encoding.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/mapped_file.h"

bool LooksLikeUtf8(std::string_view bytes) { return JudgeUtf8(bytes) == Utf8Verdict::Utf8; }

// NotUtf8 outweighs Utf8, and Utf8 outweighs Ascii. Ascii changes nothing when joined, which makes
// it the right starting value for a running verdict.
Utf8Verdict JoinUtf8(Utf8Verdict a, Utf8Verdict b) {
  if (a == Utf8Verdict::NotUtf8 || b == Utf8Verdict::NotUtf8) return Utf8Verdict::NotUtf8;
  return a == Utf8Verdict::Utf8 || b == Utf8Verdict::Utf8 ? Utf8Verdict::Utf8 : Utf8Verdict::Ascii;
}

Utf8Verdict JudgeUtf8(std::string_view bytes) {
  bool multiByte = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    const char32_t cp = cp437::DecodeUtf8(bytes, i);
    // U+FFFD is what the decoder returns for bytes it cannot read, but a file may also hold it as
    // a real character. The real one is EF BF BD, so a length of 3 and a first byte of EF tell it
    // apart.
    const std::size_t len = i - start;
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    const bool valid = cp != 0xFFFD || (len == 3 && b0 == 0xEF);
    // Each length has a smallest value it may encode: C0 AF stands for 0x2F in two bytes, below
    // 0x80, and is refused; ED A0 80 gives 0xD800, a surrogate.
    if (!valid || (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return Utf8Verdict::NotUtf8;
    multiByte = true;
  }
  return multiByte ? Utf8Verdict::Utf8 : Utf8Verdict::Ascii;
}

Utf8Verdict JudgeMappedFile(const platform::MappedFile& file, bool endAtCtrlZ) {
  const std::string_view bytes(reinterpret_cast<const char*>(file.Data()), static_cast<std::size_t>(file.Size()));
  // Parts end before a byte below 0x80, so no character is split; the pages
  // of each part are given back after it.
  constexpr std::size_t kPart = std::size_t{16} << 20;
  Utf8Verdict verdict = Utf8Verdict::Ascii;
  // Stops at the first part that is not UTF-8, since no later part can change that verdict. An
  // empty file skips the loop and stays Ascii.
  for (std::size_t at = 0; at < bytes.size() && verdict != Utf8Verdict::NotUtf8;) {
    // A part is 16 MiB or a little more: if the cut would fall between C3 and BC, the end moves on
    // past BC to the next byte below 0x80.
    std::size_t end = std::min(bytes.size(), at + kPart);
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80) ++end;
    std::string_view part = bytes.substr(at, end - at);
    // Ctrl+Z is itself below 0x80, so it cannot lie inside a valid character, and cutting there
    // splits none. Moving to the end of the file then leaves the loop.
    const std::size_t stop = endAtCtrlZ ? part.find('\x1A') : std::string_view::npos;
    if (stop != std::string_view::npos) part = part.substr(0, stop);
    verdict = JoinUtf8(verdict, JudgeUtf8(part));
    file.DropResidentPages();
    at = stop != std::string_view::npos ? bytes.size() : end;
  }
  return verdict;
}

std::string Windows1252ToUtf8(std::string_view text) {
  // 0x80-0x9F; 0 where the code page defines nothing.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      // 0x80 takes entry 0, the euro sign; 0x81 finds 0 and becomes U+FFFD.
      const char16_t cp = kHigh[b - 0x80];
      cp437::AppendUtf8(out, cp != 0 ? cp : 0xFFFD);
    } else {
      cp437::AppendUtf8(out, b);  // Latin-1 from 0xA0 on
    }
  }
  return out;
}

std::string CardTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // Printable ASCII is the same in both encodings, and a zero byte is passed through. The other
    // bytes go through the table, so byte 10 leaves as a symbol and cannot break the line being
    // written.
    if (b == 0 || (b >= 0x20 && b < 0x7F))
      out += ch;
    else
      cp437::AppendUtf8(out, cp437::kToUnicode[b]);
  }
  return out;
}

std::string CardTextFromUtf8(std::string_view text, std::int64_t& unmapped) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // DecodeUtf8 moves i past what it read, which is what drives the loop. Each decoded character
    // gives exactly one byte, so the result's size is its length in characters.
    const int c = cp437::FromUnicode(cp437::DecodeUtf8(text, i));
    if (c < 0) {
      out += '?';
      // Added to and not reset, so one counter can run over all fields of a file.
      ++unmapped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string UnmappedCharactersText(std::int64_t unmapped) {
  if (unmapped == 0) return {};
  return std::string("Warnung: "_cp) + std::to_string(unmapped) +
         std::string(unmapped == 1 ? " Zeichen ohne Entsprechung in Codepage 437 wurde durch \"?\" ersetzt."_cp
                                   : " Zeichen ohne Entsprechung in Codepage 437 wurden durch \"?\" ersetzt."_cp);
}
