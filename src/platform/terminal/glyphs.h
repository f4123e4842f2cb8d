// How a code page 437 character is drawn when the terminal's character set
// (its locale, when that is not UTF-8) lacks it: frames, shades, arrows and
// the few symbols of the VT100 line-drawing set as the terminal's own
// line-drawing characters (terminfo acs); everything else as the ASCII
// character that comes closest in one cell (ä as a, ß as s, ½ as %), so no
// character is left out.  The files keep code page 437; this is only the
// screen.
#pragma once

#include <cstdint>

namespace platform::terminal {

struct Fallback {
  char lineDrawing;  // VT100 letter of the acs character ('q' ─, 'l' ┌, 'a' ▒, ...), 0 when none
  char ascii;        // printable ASCII, 32-126
};

Fallback FallbackOf(std::uint8_t cp437Byte);

}  // namespace platform::terminal
