/*
 * Converts between code page 437 and UTF-8 at run time and checks UTF-8 strictly. Both directions
 * go through Unicode code points and share the table in the header.
 */
#include "platform/cp437.h"

namespace cp437 {

// Picks the sequence length by size and puts six bits in each continuation byte. U+00F6 becomes C3
// B6.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    // Control characters in console text (CR, LF, ESC, BEL) keep their meaning.
    if (b < 0x20)
      out += ch;
    else
      AppendUtf8(out, kToUnicode[b]);
  }
  return out;
}

std::string FromUtf8(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // DecodeUtf8 advances i by at least one byte, which ends the loop. Its 0xFFFD for malformed
    // input is not in the table and so becomes the replacement too.
    int c = FromUnicode(DecodeUtf8(text, i));
    out += c < 0 ? replacement : static_cast<char>(c);
  }
  return out;
}

void Utf8Check::Feed(std::string_view bytes) {
  for (char ch : bytes) {
    if (bad_) return;
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80) high_ = true;
    // The sequence state lives in the members, so a piece may end anywhere inside a character.
    if (need_ > 0) {
      if (b < lo_ || b > hi_) bad_ = true;
      --need_;
      // Just the first continuation byte can have a narrowed range; the full 80-BF applies again
      // after it.
      lo_ = 0x80;
      hi_ = 0xBF;
      continue;
    }
    if (b < 0x80) continue;
    // C0 and C1 could start only overlong forms, so they fall through to the invalid case.
    if (b >= 0xC2 && b <= 0xDF) {
      need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 2;
      if (b == 0xE0) lo_ = 0xA0;  // no overlong form
      if (b == 0xED) hi_ = 0x9F;  // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
      need_ = 3;
      if (b == 0xF0) lo_ = 0x90;
      if (b == 0xF4) hi_ = 0x8F;  // nothing above U+10FFFF
    } else {
      bad_ = true;
    }
  }
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Upper(c);
  return out;
}

}  // namespace cp437
