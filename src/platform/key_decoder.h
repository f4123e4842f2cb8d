// Turns the bytes a terminal sends into PC keys and mouse events: xterm and
// tmux/screen forms (CSI 1;5D, CSI 15;5~, SS3 P), the Linux console (ESC [[A),
// rxvt (ESC Od, CSI 17^, CSI 34~), ESC + letter for Alt, ESC + DEL or BS for
// Alt+Backspace, SGR (1006) and X10 mouse reports, UTF-8 characters that
// code page 437 has.  Typographic characters it lacks arrive as their plain
// form (PlainEquivalent); any other character it lacks is an Unstorable
// input, which the input back ends queue in its place among the keys
// (KeyStroke::refused).
#pragma once

#include <array>
#include <deque>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_input.h"

namespace platform {

struct DecodedInput {
  enum class Kind : std::uint8_t { Key, MouseDown, MouseUp, WheelStep, Unstorable };
  Kind kind = Kind::Key;
  KeyStroke key{};
  MouseButton button = MouseButton::Left;
  Wheel wheel = Wheel::None;
  int col = 1, row = 1;
  char32_t codePoint = 0;  // Unstorable: the character typed
};

// PC scan codes of the extended keys the decoder produces.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
inline constexpr std::uint8_t kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
                              kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
                              kCtrlPgDn = 118, kCtrlHome = 119, kCtrlPgUp = 132;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kAltBackspace = 14;
// Scan code of Alt + the letter (A-Z, either case) or digit; 0 for others.
std::uint8_t AltScan(char c);
}  // namespace scan

// The plain character of a typographic one code page 437 lacks: the low and
// curly double quotes (and single guillemets) give ", the single quotes ',
// dashes, hyphens and the minus sign -.  0 for other characters.
char PlainEquivalent(char32_t cp);

class KeyDecoder {
 public:
  // Decoded inputs kept until they are read.
  static constexpr std::size_t kMaxPending = 4096;
  // Feeds one byte; complete inputs become available through Next.
  void Feed(std::uint8_t byte);
  void Feed(std::string_view bytes) {
    for (char c : bytes) Feed(static_cast<std::uint8_t>(c));
  }
  // True while the start of a sequence is held (the caller waits a moment
  // for the rest, then calls Expire).
  bool Holding() const { return length_ > 0; }
  // No more bytes came: what is held counts as complete (a lone ESC is Esc).
  void Expire();
  bool Next(DecodedInput& out);
  void Clear();

 private:
  enum class Result : std::uint8_t { Incomplete, Done };
  Result Parse(bool final);
  Result ParseCsi(bool final);
  void Emit(const DecodedInput& in);
  void EmitKey(std::uint8_t ch, std::uint8_t scan = 0);
  void Consume(std::size_t n);

  std::array<std::uint8_t, 32> buf_{};
  std::size_t length_ = 0;
  std::deque<DecodedInput> out_;
};

}  // namespace platform
