// Code page 437 inside the program, UTF-8 outside.
//
// Texts of the system are written as ordinary UTF-8 literals and turned into
// code page 437 at compile time:  "Löschen"_cp  is a std::string_view of the
// code page 437 bytes.  A character that code page 437 lacks is a compile error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// Unicode code point of every code page 437 byte (codes 1-31 and 127 are the
// symbols a PC shows for them; 0 stays 0).
inline constexpr char32_t kToUnicode[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Code page 437 byte of a code point, -1 when there is none.  Control
// characters below 32 map to themselves, so "\r\n" stays as it is.
constexpr int FromUnicode(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (int i = 1; i < 256; ++i) {
    if (i >= 0x20 && i < 0x7F) continue;
    if (kToUnicode[i] == cp) return i;
  }
  return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i.  Returns 0xFFFD for a
// malformed sequence (and advances by one byte).
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(len);
  return cp;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  consteval Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <std::size_t N>
struct Cp437Text {
  char bytes[N]{};
  std::size_t length = 0;
  constexpr std::string_view view() const { return {bytes, length}; }
};

void CompileTimeError_CharacterNotInCodePage437();

template <std::size_t N>
consteval Cp437Text<N> ToCp437(const Utf8Literal<N>& lit) {
  Cp437Text<N> out;
  std::string_view s(lit.text, N - 1);
  std::size_t i = 0;
  while (i < s.size()) {
    int c = FromUnicode(DecodeUtf8(s, i));
    if (c < 0) CompileTimeError_CharacterNotInCodePage437();
    out.bytes[out.length++] = static_cast<char>(c);
  }
  return out;
}

template <Utf8Literal L>
inline constexpr auto kConverted = ToCp437(L);

// Runtime conversions (used only where text leaves or enters the program).
std::string ToUtf8(std::string_view cp437Text);
std::string FromUtf8(std::string_view utf8Text, char replacement = '?');
void AppendUtf8(std::string& out, char32_t cp);

// Strict check of UTF-8 fed in pieces (a sequence may span two pieces):
// overlong forms, surrogates and code points above U+10FFFF are invalid.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  // Every sequence so far well formed, and none left open.
  bool Valid() const { return !bad_ && need_ == 0; }
  // A byte above 127 was seen.
  bool HighBytes() const { return high_; }

 private:
  int need_ = 0;  // continuation bytes still expected
  unsigned char lo_ = 0x80, hi_ = 0xBF;  // range of the next continuation byte
  bool bad_ = false, high_ = false;
};

// Upper-casing of the system: only a-z change.
constexpr char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string UpperCase(std::string_view s);

}  // namespace cp437

// "Löschen"_cp : the code page 437 form of a UTF-8 literal, fixed at compile time.
template <cp437::Utf8Literal L>
constexpr std::string_view operator""_cp() {
  return cp437::kConverted<L>.view();
}
