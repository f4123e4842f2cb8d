/*
 * Converts card text between code page 437 and UTF-8 and judges whether bytes are UTF-8. The
 * judging has three results instead of two, so that a long text can be judged in parts and the
 * results joined. The two conversions work character by character and share no state; the count of
 * replaced characters belongs to the caller.
 */
#include "tools/common/text_encoding.h"

#include "platform/cp437.h"

bool LooksLikeUtf8(std::string_view bytes) { return JudgeUtf8(bytes) == Utf8Verdict::Utf8; }

// NotUtf8 outweighs Utf8, and Utf8 outweighs Ascii, so Ascii is the neutral value to start from.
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
    // DecodeUtf8 moves i forward. A result of 0xFFFD counts as an error unless three bytes
    // beginning with EF were used, the regular encoding of that character.
    const char32_t cp = cp437::DecodeUtf8(bytes, i);
    const std::size_t len = i - start;
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    const bool valid = cp != 0xFFFD || (len == 3 && b0 == 0xEF);
    // C0 AF, for example, would give 0x2F from two bytes, but two-byte forms begin at 0x80.
    if (!valid || (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return Utf8Verdict::NotUtf8;
    multiByte = true;
  }
  return multiByte ? Utf8Verdict::Utf8 : Utf8Verdict::Ascii;
}

std::string CardTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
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
    const int c = cp437::FromUnicode(cp437::DecodeUtf8(text, i));
    if (c < 0) {
      out += '?';
      // The count is added to and never reset here, so one variable can sum over many fields.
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
