/*
 * Bytes gather in a small buffer, and after each one the parser is run until what is left is only
 * the start of a longer sequence or nothing. Finished inputs go to a queue that the caller empties
 * with Next, so one byte may yield no input, one or several. A lone ESC and a cut-off UTF-8
 * character look like unfinished starts, so the caller has to call Expire after a short wait to
 * settle them. Recognised sequences pass through the scan-code helpers, where 0 means no such key.
 */
#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace platform {

namespace scan {
// The letter table is in alphabetical order, indexed by distance from A. The digits run from 120
// for 1 to 128 for 9, and 0 follows as 129, as it stands after 9 on the keyboard.
std::uint8_t AltScan(char c) {
  static constexpr std::uint8_t kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  return 0;
}
}  // namespace scan

namespace {

constexpr std::uint8_t kEsc = 27;

// The bits match an xterm modifier parameter less one: parameter 5 becomes 4, which is Ctrl, and 6
// becomes 5, Ctrl with Shift. XtermMods relies on these values.
enum Mod : int { kShift = 1, kAlt = 2, kCtrl = 4 };

// The cursor block and editing keys: scan codes plain, with Ctrl, with Alt.
struct NavKey {
  std::uint8_t plain, ctrl, alt;
};
constexpr NavKey kHomeKey{scan::kHome, scan::kCtrlHome, 151};
constexpr NavKey kUpKey{scan::kUp, 141, 152};
constexpr NavKey kPgUpKey{scan::kPgUp, scan::kCtrlPgUp, 153};
constexpr NavKey kLeftKey{scan::kLeft, scan::kCtrlLeft, 155};
constexpr NavKey kRightKey{scan::kRight, scan::kCtrlRight, 157};
constexpr NavKey kEndKey{scan::kEnd, scan::kCtrlEnd, 159};
constexpr NavKey kDownKey{scan::kDown, 145, 160};
constexpr NavKey kPgDnKey{scan::kPgDn, scan::kCtrlPgDn, 161};
constexpr NavKey kInsKey{scan::kIns, 146, 162};
constexpr NavKey kDelKey{scan::kDel, 147, 163};

// Ctrl wins over Alt, and Shift has no code of its own here, so Shift+Left comes out as plain
// Left.
std::uint8_t NavScan(const NavKey& k, int mods) {
  if (mods & kCtrl) return k.ctrl;
  if (mods & kAlt) return k.alt;
  return k.plain;
}

// Function key n (1-12) with modifiers.
std::uint8_t FunctionScan(int n, int mods) {
  // The codes of F11 and F12 alternate, so each modifier moves the base by an even step: F11 is
  // 133, with Shift 135, with Ctrl 137, with Alt 139, and F12 takes the number after each.
  if (n >= 11) {
    int base = n == 11 ? scan::kF11 : scan::kF12;
    if (mods & kCtrl) return static_cast<std::uint8_t>(base + 4);
    if (mods & kAlt) return static_cast<std::uint8_t>(base + 6);
    if (mods & kShift) return static_cast<std::uint8_t>(base + 2);
    return static_cast<std::uint8_t>(base);
  }
  // F1 to F10 form an unbroken run for each modifier: Ctrl+F5 has i = 4 and gives 94 + 4 = 98.
  int i = n - 1;
  if (mods & kCtrl) return static_cast<std::uint8_t>(scan::kCtrlF1 + i);
  if (mods & kAlt) return static_cast<std::uint8_t>(scan::kAltF1 + i);
  if (mods & kShift) return static_cast<std::uint8_t>(scan::kShiftF1 + i);
  return static_cast<std::uint8_t>(scan::kF1 + i);
}

// The number of a "CSI n ~" key: scan code, or 0 for an unknown number.
std::uint8_t TildeScan(int n, int mods) {
  switch (n) {
    case 1: case 7: return NavScan(kHomeKey, mods);
    case 2: return NavScan(kInsKey, mods);
    case 3: return NavScan(kDelKey, mods);
    case 4: case 8: return NavScan(kEndKey, mods);
    case 5: return NavScan(kPgUpKey, mods);
    case 6: return NavScan(kPgDnKey, mods);
    // The numbers skip 16 and 22, so the amount subtracted changes at each gap: 15 is F5, 17 is
    // F6.
    case 11: case 12: case 13: case 14: case 15: return FunctionScan(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return FunctionScan(n - 11, mods);
    case 23: return FunctionScan(11, mods);
    case 24: return FunctionScan(12, mods);
    // rxvt and the Linux console send Shift+F3 ... Shift+F10 as F13 ... F20.
    case 25: case 26: return FunctionScan(n - 22, mods | kShift);
    // The gaps at 27 and 30 shift the offset again: 28 is Shift+F5, and 34 is Shift+F10, 84 + 9 =
    // 93.
    case 28: case 29: return FunctionScan(n - 23, mods | kShift);
    case 31: case 32: case 33: case 34: return FunctionScan(n - 24, mods | kShift);
    default: return 0;
  }
}

// Final letter of CSI/SS3 cursor keys: scan code or 0.
std::uint8_t LetterScan(std::uint8_t f, int mods) {
  switch (f) {
    case 'A': return NavScan(kUpKey, mods);
    case 'B': return NavScan(kDownKey, mods);
    case 'C': return NavScan(kRightKey, mods);
    case 'D': return NavScan(kLeftKey, mods);
    case 'H': return NavScan(kHomeKey, mods);
    case 'F': return NavScan(kEndKey, mods);
    case 'E': return 76;  // keypad 5
    case 'P': return FunctionScan(1, mods);
    case 'Q': return FunctionScan(2, mods);
    case 'R': return FunctionScan(3, mods);
    case 'S': return FunctionScan(4, mods);
    default: return 0;
  }
}

// Modifier bits of an xterm parameter (2 Shift, 3 Alt, 5 Ctrl, ...).
int XtermMods(int param) { return param > 1 ? param - 1 : 0; }

bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

void KeyDecoder::Clear() {
  length_ = 0;
  out_.clear();
}

// When the queue is full the newcomer is dropped, so what was queued earlier keeps its order.
void KeyDecoder::Emit(const DecodedInput& in) {
  // Typed or pasted text is kept however long; only input that nobody
  // reads for a long time is dropped.
  if (out_.size() >= kMaxPending) return;
  out_.push_back(in);
}

// An extended key carries ch 0 and its scan code; a plain character carries its code and scan 0.
void KeyDecoder::EmitKey(std::uint8_t ch, std::uint8_t scanCode) {
  DecodedInput in;
  in.key = {ch, scanCode};
  Emit(in);
}

// Hands out the oldest input first and leaves the argument untouched when there is none.
bool KeyDecoder::Next(DecodedInput& out) {
  if (out_.empty()) return false;
  out = out_.front();
  out_.pop_front();
  return true;
}

// Moves the remaining bytes to the front. The count must not exceed length_, which is unsigned and
// would wrap around.
void KeyDecoder::Consume(std::size_t n) {
  for (std::size_t i = n; i < length_; ++i) buf_[i - n] = buf_[i];
  length_ -= n;
}

void KeyDecoder::Feed(std::uint8_t byte) {
  // Tested before the byte is stored, so the index stays inside the buffer. The new byte then
  // starts afresh.
  if (length_ == buf_.size()) {
    Consume(length_);  // an overlong sequence: forget it
  }
  buf_[length_++] = byte;
  // One byte can settle two inputs: a blank after a held ESC first yields Esc, then the blank on
  // the next round. Each Done has consumed at least one byte, so the loop ends.
  while (length_ > 0 && Parse(false) == Result::Done) {
  }
}

// With final set, Parse never answers Incomplete and takes at least one byte each round, so the
// buffer is empty afterwards.
void KeyDecoder::Expire() {
  while (length_ > 0) Parse(true);
}

// Consulted only after code page 437 has refused the character, so the double guillemets it does
// contain keep their own codes.
char PlainEquivalent(char32_t cp) {
  switch (cp) {
    case 0x201C: case 0x201D: case 0x201E: case 0x201F:  // “ ” „ ‟
    case 0x2033:                                         // ″
      return '"';
    case 0x2018: case 0x2019: case 0x201A: case 0x201B:  // ‘ ’ ‚ ‛
    case 0x2039: case 0x203A: case 0x2032:               // ‹ › ′
      return '\'';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013:  // hyphens, figure dash, –
    case 0x2014: case 0x2015: case 0x2212:               // — ― minus
      return '-';
    default:
      return 0;
  }
}

// Parses what the buffer starts with.  With `final`, no more bytes will come,
// so an incomplete start is taken as it stands.
KeyDecoder::Result KeyDecoder::Parse(bool final) {
  // Needs at least one held byte; both callers check length_ first.
  const std::uint8_t b0 = buf_[0];
  const std::size_t n = length_;

  if (b0 != kEsc) {
    if (b0 == 0x7F || b0 == 0x08) {
      EmitKey(8);
      Consume(1);
    } else if (b0 < 0x80) {
      if (b0 != 0) EmitKey(b0);  // NUL (Ctrl+Space) has no PC key
      Consume(1);
    } else {
      // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, two bytes; 0xE2 >> 4 is 14,
      // three; 0xF0 >> 3 is 30, four. A stray continuation byte or 0xFF gives 0 and is dropped
      // alone.
      int len = (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
      if (len == 0) {
        Consume(1);
        return Result::Done;
      }
      if (n < static_cast<std::size_t>(len)) {
        if (!final) return Result::Incomplete;
        Consume(n);
        return Result::Done;
      }
      std::size_t i = 0;
      std::string_view s(reinterpret_cast<const char*>(buf_.data()), static_cast<std::size_t>(len));
      char32_t cp = cp437::DecodeUtf8(s, i);
      // Dropping one byte rather than the whole length lets an ordinary key that follows a broken
      // lead byte be read on its own.
      if (i != static_cast<std::size_t>(len)) {  // malformed: drop the lead byte
        Consume(1);
        return Result::Done;
      }
      int c = cp437::FromUnicode(cp);
      if (c <= 0) c = static_cast<unsigned char>(PlainEquivalent(cp));
      if (c > 0) {
        EmitKey(static_cast<std::uint8_t>(c));
      } else {
        // The refusal is queued like a key, so the reader meets it at the place where the
        // character was typed.
        DecodedInput refused;
        refused.kind = DecodedInput::Kind::Unstorable;
        refused.codePoint = cp;
        Emit(refused);
      }
      Consume(static_cast<std::size_t>(len));
    }
    return Result::Done;
  }

  // ESC ...
  if (n == 1) {
    // An Esc key press and the start of a sequence look the same here; only the next byte or
    // Expire decides.
    if (!final) return Result::Incomplete;
    EmitKey(kEsc);
    Consume(1);
    return Result::Done;
  }
  const std::uint8_t b1 = buf_[1];
  if (b1 == '[') return ParseCsi(final);

  if (b1 == 'O') {  // SS3
    std::size_t i = 2;
    int mod = 0;
    // A semicolon restarts the number, so the last one counts: both ESC O 5 P and ESC O 1;5 P give
    // 5, which is Ctrl+F1.
    while (i < n && (IsDigit(buf_[i]) || buf_[i] == ';')) {
      if (IsDigit(buf_[i])) mod = mod * 10 + (buf_[i] - '0');
      if (buf_[i] == ';') mod = 0;
      ++i;
    }
    if (i == n) {
      if (!final) return Result::Incomplete;
      if (n == 2) {  // ESC O alone: Alt+O
        EmitKey(0, scan::AltScan('O'));
      }
      Consume(n);
      return Result::Done;
    }
    const std::uint8_t f = buf_[i];
    // The final byte was saved above because Consume overwrites the front of the buffer.
    Consume(i + 1);
    std::uint8_t sc = 0;
    if (f >= 'a' && f <= 'd') {  // rxvt Ctrl+arrows
      sc = LetterScan(static_cast<std::uint8_t>(f - 'a' + 'A'), kCtrl);
    } else if (f == 'M') {
      EmitKey(13);
      return Result::Done;
    } else if (f >= 'j' && f <= 'y') {  // keypad in application mode
      // The final letters j to y run parallel to these sixteen characters: k is offset 1, the plus
      // sign, and p is offset 6, the digit 0.
      static constexpr char kPad[] = "*+,-./0123456789";
      EmitKey(static_cast<std::uint8_t>(kPad[f - 'j']));
      return Result::Done;
    } else {
      sc = LetterScan(f, XtermMods(mod));
    }
    if (sc) EmitKey(0, sc);
    return Result::Done;
  }

  // AltScan knows neither byte, so without this test the pair would come out as Esc followed by
  // Backspace.
  if (b1 == 0x7F || b1 == 0x08) {  // Alt+Backspace, whichever byte Backspace sends
    EmitKey(0, scan::kAltBackspace);
    Consume(2);
    return Result::Done;
  }
  // The letter O and the bracket were taken above as sequence starts, so Alt+O is recognised only
  // when Expire finds nothing behind it.
  if (std::uint8_t alt = scan::AltScan(static_cast<char>(b1)); alt != 0) {
    EmitKey(0, alt);
    Consume(2);
    return Result::Done;
  }
  // ESC followed by anything else: Esc, and the rest is read on its own.
  EmitKey(kEsc);
  // Only the ESC goes, so ESC ESC [ A still gives Esc and then Up.
  Consume(1);
  return Result::Done;
}

// ESC [ ...: cursor and function keys, mouse reports.
KeyDecoder::Result KeyDecoder::ParseCsi(bool final) {
  const std::size_t n = length_;
  if (n == 2 && !final) return Result::Incomplete;
  if (n == 2) {  // ESC [ and nothing more: Esc, then "["
    EmitKey(kEsc);
    Consume(1);
    return Result::Done;
  }
  const std::uint8_t b2 = buf_[2];
  if (b2 == '[') {  // Linux console F1-F5: ESC [ [ A ... E
    if (n < 4) {
      if (!final) return Result::Incomplete;
      Consume(n);
      return Result::Done;
    }
    if (buf_[3] >= 'A' && buf_[3] <= 'E') EmitKey(0, FunctionScan(buf_[3] - 'A' + 1, 0));
    Consume(4);
    return Result::Done;
  }
  if (b2 == 'M') {  // X10 mouse: ESC [ M b x y
    // The three bytes after M are raw values that may look like digits or letters, so they are
    // counted instead of searched for a final byte.
    if (n < 6) {
      if (!final) return Result::Incomplete;
      Consume(n);
      return Result::Done;
    }
    int b = buf_[3] - 32, col = buf_[4] - 32, row = buf_[5] - 32;
    DecodedInput in;
    in.col = col;
    in.row = row;
    // Bit 64 marks the wheel, with the lowest bit giving the direction: 64 is up, 65 is down. Bit
    // 32 marks motion, which yields no event.
    if (b & 64) {
      in.kind = DecodedInput::Kind::WheelStep;
      in.wheel = (b & 1) ? Wheel::Down : Wheel::Up;
      Emit(in);
    } else if (!(b & 32)) {
      // An X10 release does not say which button was let go, so both are reported up.
      if ((b & 3) == 3) {
        in.kind = DecodedInput::Kind::MouseUp;
        in.button = MouseButton::Left;
        Emit(in);
        in.button = MouseButton::Right;
        Emit(in);
      } else if ((b & 3) != 1) {
        // The low two bits are 0 for left and 2 for right; 1, the middle button, is ignored.
        // Masking with 3 also hides the modifier bits, so Ctrl+click counts as a click.
        in.kind = DecodedInput::Kind::MouseDown;
        in.button = (b & 3) == 0 ? MouseButton::Left : MouseButton::Right;
        Emit(in);
      }
    }
    Consume(6);
    return Result::Done;
  }
  // CSI [<] params final
  std::size_t i = 2;
  bool sgrMouse = false;
  if (b2 == '<') {
    sgrMouse = true;
    ++i;
  }
  int params[4] = {0, 0, 0, 0};
  int count = 0;
  bool any = false;
  for (; i < n; ++i) {
    std::uint8_t b = buf_[i];
    if (IsDigit(b)) {
      // The limit stops growth at 99999, so long digit strings cannot overflow, and digits past
      // the fourth parameter are skipped.
      if (count < 4 && params[count] < 10000) params[count] = params[count] * 10 + (b - '0');
      any = true;
    } else if (b == ';') {
      if (count < 4) ++count;
    } else {
      break;
    }
  }
  if (i == n) {
    if (!final) return Result::Incomplete;
    Consume(n);
    return Result::Done;
  }
  // Until here count is the number of semicolons; adding one makes it the number of parameters, so
  // 1;5 gives 2. With no digit at all it stays as it is.
  if (any) ++count;
  const std::uint8_t f = buf_[i];
  Consume(i + 1);
  if (sgrMouse) {
    if ((f != 'M' && f != 'm') || count < 3) return Result::Done;
    int b = params[0];
    DecodedInput in;
    in.col = params[1];
    in.row = params[2];
    if (b & 64) {
      if (f == 'M') {
        in.kind = DecodedInput::Kind::WheelStep;
        in.wheel = (b & 1) ? Wheel::Down : Wheel::Up;
        Emit(in);
      }
    } else if (!(b & 32) && (b & 3) != 1 && (b & 3) != 3) {
      // Unlike X10, this form names the button on release too and tells the two apart by the final
      // letter, so one event is enough.
      in.kind = f == 'M' ? DecodedInput::Kind::MouseDown : DecodedInput::Kind::MouseUp;
      in.button = (b & 3) == 0 ? MouseButton::Left : MouseButton::Right;
      Emit(in);
    }
    return Result::Done;
  }
  std::uint8_t sc = 0;
  switch (f) {
    case '~':
      sc = TildeScan(params[0], XtermMods(params[1]));
      break;
    case '$':  // rxvt: Shift
      sc = TildeScan(params[0], kShift);
      break;
    case '^':  // rxvt: Ctrl
      sc = TildeScan(params[0], kCtrl);
      break;
    case '@':  // rxvt: Ctrl+Shift
      // The scan helpers test Ctrl before Shift, so this gives the same code as Ctrl alone.
      sc = TildeScan(params[0], kCtrl | kShift);
      break;
    case 'Z':
      sc = scan::kShiftTab;
      break;
    case 'a': case 'b': case 'c': case 'd':  // rxvt Shift+arrows
      sc = LetterScan(static_cast<std::uint8_t>(f - 'a' + 'A'), kShift);
      break;
    // The number of parameters tells the forms apart: 1;5D takes 5 from the second, 5D from the
    // first, and both become 4, Ctrl+Left.
    default:
      // CSI 1;5D (xterm), or CSI 5D (older forms with the modifier alone)
      sc = LetterScan(f, XtermMods(count >= 2 ? params[1] : params[0]));
      break;
  }
  // An unknown key has been consumed already and disappears without an input.
  if (sc) EmitKey(0, sc);
  return Result::Done;
}

}  // namespace platform
