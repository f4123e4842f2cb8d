/*
 * Writes hints on the footer row and can put the row's earlier content back. FooterFlash has to
 * come before FooterRestore, and there is one buffer, so a second flash replaces what the first
 * one saved.
 */
#include "ui/footer_line.h"

#include "platform/cp437.h"
#include "ui/message_window.h"
#include "ui/text_helpers.h"

namespace ui {

void FooterLine::Init(int arow, int acolumn, int awidth, int afg, int abg) {
  row = static_cast<std::uint8_t>(arow);
  column = static_cast<std::uint8_t>(acolumn);
  width = static_cast<std::uint8_t>(awidth);
  SetColours(afg, abg);
}

void FooterLine::SetColours(int afg, int abg) {
  if (DisplayType() == 0) {
    fg = 0;
    bg = 7;
  } else {
    fg = static_cast<std::uint8_t>(afg);
    bg = static_cast<std::uint8_t>(abg);
  }
}

void FooterLine::FooterText(std::string_view text) {
  if (text.empty()) text = defaultText;
  WriteAt(column, row, fg, bg, JustifyCentre(text, width));
}

void FooterLine::FooterFlash(std::string_view text) {
  if (savedRow.capacity() == 0) savedRow.reserve(80);
  savedRow = SaveRect(1, row, 80, row);
  FooterText(text);
}

void FooterLine::FooterRestore() {
  // Does nothing before the first flash; the buffer is kept afterwards, so a repeated restore
  // writes the same row.
  if (!savedRow.empty()) RestoreRect(1, row, 80, row, savedRow);
}

void FooterLine::PressAnyKey() {
  FooterFlash("Mit einer [Taste] bestätigen"_cp);
  WaitForKey();
  FooterRestore();
}

}  // namespace ui
