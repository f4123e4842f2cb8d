// The footer line: one-line hints on the footer row, centred in its width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/screen_kit.h"

namespace ui {

class FooterLine {
 public:
  void Init(int row, int column, int width, int fg, int bg);
  // On a monochrome display the footer is 0 on 7 whatever is asked.
  void SetColours(int fg, int bg);
  // Text (or defaultText when empty) centred in the width, padded with
  // blanks, in the footer colours; nothing is saved.
  void FooterText(std::string_view text);
  // Saves the footer row (columns 1-80), then FooterText.
  void FooterFlash(std::string_view text);
  // Puts the saved row back.
  void FooterRestore();
  // "Mit einer [Taste] bestätigen" until a key is pressed.
  void PressAnyKey();

  std::uint8_t row = 25, column = 1, width = 80;
  std::uint8_t fg = 0, bg = 7;
  std::string defaultText;  // up to 80 characters
  ScreenBuffer savedRow;
};

}  // namespace ui
