/*
 * Keeps one row of short choices, draws it and runs the keyboard and mouse loop that picks one.
 * The text is split at slashes into item slots, and the widths of the filled slots decide the
 * centred column, the drawing positions and the cells a click may hit. Create has to come before
 * Run, since it also records whether the mouse pointer was visible. Run reports the choice in
 * three ways: the returned number, FieldExitCode and the stored letter. The highlight outlives
 * Run, so a second run starts where the last one ended unless Create is called again.
 */
#include "ui/choice_bar.h"

#include "platform/cp437.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace ui {

// The flags and the gap go in before SetChoices and SetPlace, because both depend on them through
// BarWidth. A startChoice of 0 or less means the first item; too large a value is cut down later,
// in Run.
void ChoiceBar::Create(int acolumn, int arow, int agap, int startChoice, bool aclearLine,
                       bool acentred, std::string_view text) {
  SetColours(14, 1, 11, 1, 0, 7);
  clearLine = aclearLine;
  centred = acentred;
  gap = static_cast<std::uint8_t>(agap);
  current = previous = startChoice > 0 ? startChoice : 1;
  chosenLetter = 0;
  mouseWasOn = g_keyReader.MouseVisible;
  SetChoices(text);
  SetPlace(acolumn, arow);
}

void ChoiceBar::SetColours(int afg, int abg, int ahotFg, int ahotBg, int aselFg, int aselBg) {
  if (DisplayType() == 0) {
    afg = 7, abg = 0, ahotFg = 15, ahotBg = 0, aselFg = 0, aselBg = 7;
  }
  fg = static_cast<std::uint8_t>(afg);
  bg = static_cast<std::uint8_t>(abg);
  hotFg = static_cast<std::uint8_t>(ahotFg);
  hotBg = static_cast<std::uint8_t>(ahotBg);
  selFg = static_cast<std::uint8_t>(aselFg);
  selBg = static_cast<std::uint8_t>(aselBg);
}

void ChoiceBar::SetPlace(int acolumn, int arow) {
  // The first item's leading blank is drawn at column + 1, so a bar 40 wide gets column 20 and
  // fills columns 21 to 60 of an 80-column row.
  if (centred) acolumn = 40 - BarWidth() / 2;
  column = static_cast<std::uint8_t>(acolumn);
  row = static_cast<std::uint8_t>(arow);
}

void ChoiceBar::SetChoices(std::string_view text) {
  choiceText = std::string(text.substr(0, kTextLength));
  for (auto& it : items) it.clear();
  // A view into choiceText, so choiceText must not change while the loop runs.
  std::string_view rest = choiceText;
  int n = 0;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view item = rest.substr(0, slash);
    std::string& slot = items[static_cast<std::size_t>(n < kMaxItems ? n : kMaxItems - 1)];
    slot = std::string(item.substr(0, kItemLength));
    // Run compares the upper-cased key with this character, so the stored first letter must be
    // upper case too.
    if (!slot.empty()) slot[0] = cp437::Upper(slot[0]);
    if (n < kMaxItems) ++n;
    // Reached when the last item has no closing slash; with "Ja/Nein/" the loop ends on the empty
    // rest instead.
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // New texts change the width, so the centred column is worked out again; the row is kept.
  if (centred) SetPlace(column, row);
}

int ChoiceBar::Count() const {
  int n = 0;
  for (const auto& it : items)
    if (!it.empty()) ++n;
  return n;
}

int ChoiceBar::BarWidth() const {
  int w = 0;
  for (const auto& it : items)
    if (!it.empty()) w += static_cast<int>(it.size()) + 2;
  int n = Count();
  return n > 0 ? w + gap * (n - 1) : 0;
}

// Gives the place of the item's first letter, not of the blank before it. "Ja/Nein/" with gap 1
// gives 2 for Ja and 2 + 2 + 2 + 1 = 7 for Nein.
int ChoiceBar::Offset(int item) const {
  int o = 2;
  for (int i = 1; i < item; ++i) o += static_cast<int>(items[static_cast<std::size_t>(i - 1)].size()) + 2 + gap;
  return o;
}

void ChoiceBar::DrawItem(int item, bool highlighted) {
  // Run can ask for item 0 after Left on a bar without items; this check keeps the index in range.
  if (item < 1 || item > kMaxItems) return;
  const std::string& text = items[static_cast<std::size_t>(item - 1)];
  if (text.empty()) return;
  const int o = Offset(item);
  std::string cell = " " + text + " ";
  if (highlighted) {
    WriteAt(column + o - 1, row, selFg, selBg, cell);
  } else {
    WriteAt(column + o - 1, row, fg, bg, cell);
    WriteAt(column + o, row, hotFg, hotBg, std::string_view(text).substr(0, 1));
  }
}

void ChoiceBar::DrawAll() {
  MouseHide();
  // Covers columns 2 to 79; the two edge cells of the row keep their content.
  if (clearLine) WriteAt(2, row, fg, bg, std::string(78, ' '));
  for (int i = 1; i <= kMaxItems; ++i) DrawItem(i, false);
}

int ChoiceBar::Run() {
  DrawAll();
  const int count = Count();
  // SetChoices leaves current alone, so it may point past a shorter list. With no items it becomes
  // 0 here and 1 on the next line.
  if (current > count) current = count;
  if (current < 1) current = 1;
  DrawItem(current, true);
  previous = current;
  bool done = false;
  while (!done) {
    int code = ReadKeyCode();
    switch (code) {
      case kKeyEnter: case kKeyDown:
        FieldExitCode = kExitDone;
        done = true;
        break;
      case kMouseClick:  // chooses the item clicked; a click beside the bar does nothing
        for (int i = 1; i <= count; ++i) {
          const int o = Offset(i);
          // The hit range includes the blanks on both sides but not the gap: Eins at column 10
          // answers to columns 11 to 16.
          if (ClickedAt(column + o - 1, column + o + static_cast<int>(items[static_cast<std::size_t>(i - 1)].size()), row)) {
            current = i;
            FieldExitCode = kExitDone;
            done = true;
          }
        }
        break;
      case kKeyEsc: case kMouseCancel: case kKeyF10:
        // The highlighted item is still returned after Esc, so a caller must look at FieldExitCode
        // to tell a cancel from a choice.
        FieldExitCode = kExitEsc;
        done = true;
        break;
      case kKeyUp:
        FieldExitCode = kExitUp;
        done = true;
        break;
      case kKeyLeft:
        // The arrow keys wrap around at both ends, while the mouse movements below stop there.
        current = current > 1 ? current - 1 : count;
        break;
      case kKeyRight:
        current = current < count ? current + 1 : 1;
        break;
      case kMouseLeft:
        if (current > 1) --current;
        break;
      case kMouseRight:
        if (current < count) ++current;
        break;
      default:
        if (code >= 32 && code <= 125) {
          char letter = cp437::Upper(static_cast<char>(code));
          int match = 0;
          for (int i = 1; i <= kMaxItems; ++i) {
            const std::string& it = items[static_cast<std::size_t>(i - 1)];
            // The search goes on after a hit, so the last of several items with the same letter
            // wins.
            if (!it.empty() && it[0] == letter) match = i;
          }
          if (match) {
            current = match;
            FieldExitCode = kExitDone;
            done = true;
          } else {
            ErrorTone();
          }
        }
        break;
    }
    // Also runs when a letter or click has just ended the loop, so the chosen item is left
    // highlighted on the screen.
    if (current != previous) {
      MouseHide();
      DrawItem(previous, false);
      DrawItem(current, true);
      previous = current;
    }
  }
  if (mouseWasOn) MouseShow();
  // The guard covers current being 0, which Left produces on an empty bar; the letter is then 0.
  const std::string& it = items[static_cast<std::size_t>(current > 0 ? current - 1 : 0)];
  chosenLetter = it.empty() ? 0 : it[0];
  return current;
}

}  // namespace ui
