/*
 * Pads, cuts, strips and converts short texts byte by byte, which fits code page 437, where one
 * byte is one screen column. The functions keep no state and return new strings. Number reading
 * goes through ParseDecimal, which reports where it failed: TextNumber turns a failure into 0,
 * LenientNumber deletes that character and tries again.
 */
#include "ui/text_helpers.h"

#include <charconv>

#include "platform/cp437.h"

namespace ui {

std::string JustifyLeft(std::string_view text, int width, char fill) {
  if (width <= 0) return {};
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), fill);
  return out;
}

std::string JustifyRight(std::string_view text, int width, char fill) {
  if (width <= 0) return {};
  auto w = static_cast<std::size_t>(width);
  // Too long a text keeps its beginning here too: abcdef cut to 3 gives abc.
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), fill) + std::string(text);
}

std::string JustifyCentre(std::string_view text, int width, char fill) {
  if (width <= 0) return {};
  auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  // An odd rest goes to the right: ab in 5 columns gets 1 blank before and 2 after.
  std::size_t left = (w - text.size()) / 2;
  std::string out(left, fill);
  out += text;
  out.resize(w, fill);
  return out;
}

std::string RepeatChar(char ch, int count) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), ch) : std::string();
}

std::string UpperText(std::string_view text) { return cp437::UpperCase(text); }

std::string LowerText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

std::string StripChar(std::string_view text, char mode, char ch) {
  mode = cp437::Upper(mode);
  if (mode == 'A') {
    std::string out;
    for (char c : text)
      if (c != ch) out.push_back(c);
    return out;
  }
  // b and e bound what is kept; an unknown mode moves neither, so the text comes back whole.
  std::size_t b = 0, e = text.size();
  if (mode == 'L' || mode == 'B')
    while (b < e && text[b] == ch) ++b;
  if (mode == 'R' || mode == 'B')
    while (e > b && text[e - 1] == ch) --e;
  return std::string(text.substr(b, e - b));
}

std::string NumberText(long n) { return std::to_string(n); }

namespace {
// Parses the whole text; the index of the first bad character, or npos.
std::size_t ParseDecimal(std::string_view text, long& value) {
  value = 0;
  if (text.empty()) return 0;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    i = 1;
    if (text.size() == 1) return 1;
  }
  long v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return i;
    // Tested before multiplying, so v cannot overflow: with v = 214748364 a 7 passes, an 8 does
    // not. The sign is not considered, so -2147483648 is refused too.
    if (v > (2147483647L - (c - '0')) / 10) return i;  // beyond 32 bits
    v = v * 10 + (c - '0');
  }
  value = negative ? -v : v;
  return std::string_view::npos;
}
}  // namespace

long TextNumber(std::string_view text) {
  long v = 0;
  return ParseDecimal(text, v) == std::string_view::npos ? v : 0;
}

long LenientNumber(std::string_view text) {
  std::string s(text);
  long v = 0;
  while (!s.empty()) {
    std::size_t bad = ParseDecimal(s, v);
    if (bad == std::string_view::npos) return v;
    // A lone sign fails at index 1, past its end, so the last character goes instead. One
    // character less each round ends the loop.
    s.erase(bad >= s.size() ? s.size() - 1 : bad, 1);
  }
  return 0;
}

char FirstCapital(std::string_view text, int& position) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') {
      position = static_cast<int>(i) + 1;
      return text[i];
    }
  }
  position = 0;
  return 0;
}

}  // namespace ui
