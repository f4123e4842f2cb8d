// The choice bar: one row of up to 12 short choices ("Ja/Nein/"); the arrows
// or the mouse move the highlight, Enter picks it, a first letter picks its
// choice at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

class ChoiceBar {
 public:
  static constexpr int kMaxItems = 12;
  static constexpr std::size_t kItemLength = 20;
  static constexpr std::size_t kTextLength = 80;

  void Create(int column, int row, int gap, int startChoice, bool clearLine, bool centred,
              std::string_view choiceText);
  // On a monochrome display the colours stay 7/0, 15/0 and 0/7.
  void SetColours(int fg, int bg, int hotFg, int hotBg, int selFg, int selBg);
  // The column is replaced by the centred one when the bar is centred.
  void SetPlace(int column, int row);
  void SetChoices(std::string_view text);
  int Count() const;
  int BarWidth() const;
  // Runs the bar; the number of the chosen item (1-based).  Sets
  // FieldExitCode and chosenLetter.
  int Run();
  char RunLetter() const { return chosenLetter; }

  std::uint8_t fg = 14, bg = 1, hotFg = 11, hotBg = 1, selFg = 0, selBg = 7;
  bool clearLine = false;
  bool centred = false;
  std::uint8_t gap = 1;
  std::uint8_t column = 1, row = 1;
  std::string choiceText;
  std::array<std::string, kMaxItems> items;
  int current = 1, previous = 1;
  char chosenLetter = 0;
  bool mouseWasOn = false;

 private:
  int Offset(int item) const;  // o(i): start of item i relative to the bar
  void DrawItem(int item, bool highlighted);
  void DrawAll();
};

}  // namespace ui
