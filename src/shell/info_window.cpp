/*
 * Opens a window, writes sixteen stored lines into it, holds it with the footer's key prompt and
 * closes it again. Hide turns each line into complemented code page 437 bytes at compile time, and
 * WriteRevealed inverts them back one line at a time on the way to the screen. The version and, on
 * request, the free memory then go over blanks left in those lines, so texts and position
 * constants have to change together.
 */
#include "shell/info_window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "platform/cp437.h"
#include "platform/memory_info.h"
#include "ui/dialogs.h"
#include "ui/screen_kit.h"

namespace shell {
namespace {

constexpr std::size_t kLineBytes = 40;

// One text line as stored: complemented code page 437 bytes.
struct HiddenLine {
  std::array<unsigned char, kLineBytes> bytes{};
  std::size_t length = 0;
};

// Evaluated by the compiler only: a line longer than kLineBytes after conversion stops the build.
// The letter Z, 0x5A, is stored as 0xA5.
template <cp437::Utf8Literal L>
consteval HiddenLine Hide() {
  constexpr auto plain = cp437::ToCp437(L);
  static_assert(plain.length <= kLineBytes);
  HiddenLine h;
  for (std::size_t i = 0; i < plain.length; ++i)
    h.bytes[i] = static_cast<unsigned char>(~static_cast<unsigned char>(plain.bytes[i]));
  h.length = plain.length;
  return h;
}

// 16 lines, 34 columns each; the version goes after "Version " on line 3,
// the free memory at the start of the gap on line 15.
constexpr HiddenLine kInfoText[] = {
    Hide<"╔════════════════════════════════╗">(),
    Hide<"║         Zettelmeister          ║">(),
    Hide<"║         Version                ║">(),
    Hide<"║                                ║">(),
    Hide<"║  Karteikasten für Adressen,    ║">(),
    Hide<"║  Bücher, Rezepte und Notizen:  ║">(),
    Hide<"║  Karten anlegen, suchen,       ║">(),
    Hide<"║  markieren und drucken.        ║">(),
    Hide<"║                                ║">(),
    Hide<"║  Bedienung über die Menüleiste ║">(),
    Hide<"║  oder die Funktionstasten,     ║">(),
    Hide<"║  Hilfe jederzeit mit F1.       ║">(),
    Hide<"║                                ║">(),
    Hide<"║                                ║">(),
    Hide<"║                                ║">(),
    Hide<"╚════════════════════════════════╝">(),
};

constexpr HiddenLine kClosingText[] = {
    Hide<"╔════════════════════════════════╗">(),
    Hide<"║         Zettelmeister          ║">(),
    Hide<"║         Version                ║">(),
    Hide<"║                                ║">(),
    Hide<"║  Die Kartei ist geschlossen,   ║">(),
    Hide<"║  alle Karten sind gespeichert. ║">(),
    Hide<"║                                ║">(),
    Hide<"║  Ihre Einstellungen werden in  ║">(),
    Hide<"║  der Profildatei ZMKARTEI.PRO  ║">(),
    Hide<"║  festgehalten.                 ║">(),
    Hide<"║                                ║">(),
    Hide<"║       Auf Wiedersehen!         ║">(),
    Hide<"║                                ║">(),
    Hide<"║                                ║">(),
    Hide<"║                                ║">(),
    Hide<"╚════════════════════════════════╝">(),
};

constexpr int kX1 = 20, kY1 = 4, kX2 = 56, kY2 = 21;
// Sixteen lines from row 5 end on row 20 and 34 columns from column 22 end on column 55, one short
// of the window's far corner.
constexpr int kTextCol = 22, kTextRow = 5;
// Index 2 is the third line; "Version " ends 18 columns into it, so the number starts at column 40
// in both texts.
constexpr int kVersionLine = 2, kVersionCol = kTextCol + 18;

void WriteRevealed(int col, int row, const HiddenLine& line) {
  std::array<char, kLineBytes> plain{};
  for (std::size_t i = 0; i < line.length; ++i) plain[i] = static_cast<char>(~line.bytes[i]);
  ui::WriteCharsAt(col, row, std::string_view(plain.data(), line.length));
}

void ShowTextWindow(std::span<const HiddenLine> text, bool withMemory) {
  ui::OpenWindow(kX1, kY1, kX2, kY2, ui::OkBox.fg, ui::OkBox.bg, ui::kFrameBlank, "", true,
                 ui::g_dialogSettings.ShadowOn);
  for (std::size_t i = 0; i < text.size(); ++i) WriteRevealed(kTextCol, kTextRow + static_cast<int>(i), text[i]);
  // Comes after the loop, because the stored line has blanks here that would wipe the version out.
  ui::WriteCharsAt(kVersionCol, kTextRow + kVersionLine, kVersion);
  if (withMemory) {
    char line[64];
    // Padded to six places, so that 5 + 6 + 23 columns make the full 34 and the right border stays
    // in line.
    std::snprintf(line, sizeof line, "%6lld", static_cast<long long>(FreeMemoryShown()));
    std::string memory;
    memory += "║    "_cp;
    memory.append(line);
    memory.append(" Bytes RAM frei       ║"_cp);
    ui::WriteCharsAt(kTextCol, kTextRow + static_cast<int>(text.size()) - 2, memory);
  }
  ui::Footer.PressAnyKey();
  ui::CloseWindow();
}

}  // namespace

// The cap holds the number to six digits and lies above the 100000 below which RunKartei warns, so
// it cannot hide or cause that warning.
std::int64_t FreeMemoryShown() {
  return std::min<std::int64_t>(platform::FreeMemoryBytes(), 999999);
}

void ShowInfoWindow() { ShowTextWindow(kInfoText, true); }

void ShowClosingWindow() { ShowTextWindow(kClosingText, false); }

}  // namespace shell
