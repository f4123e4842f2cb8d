#include "platform/screen_grid.h"

#include "platform/cp437.h"

namespace platform {

ScreenGrid g_screen;

void ResetScreenGrid() { g_screen = ScreenGrid{}; }

char32_t ShownCharacter(const Cell& cell) { return cell.glyph != 0 ? cell.glyph : cp437::kToUnicode[cell.ch]; }

bool ShowableInOneCell(char32_t cp) {
  return (cp >= 0x00A0 && cp <= 0x02FF) ||  // Latin-1 and the extended Latin letters
         (cp >= 0x0370 && cp <= 0x052F) ||  // Greek, Cyrillic
         (cp >= 0x1E00 && cp <= 0x1EFF) ||  // more Latin letters with marks
         (cp >= 0x20A0 && cp <= 0x20C0) ||  // currency signs
         (cp >= 0x2100 && cp <= 0x214F);    // letter-like symbols
}

}  // namespace platform
