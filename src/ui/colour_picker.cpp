/*
 * Lets the user step through 16 foreground and 16 background colours and shows the result in a
 * sample box. PickColours works on copies in an array indexed by item, redraws the items, palettes
 * and sample before it reads a key, and writes the copies back only when the user keeps them. The
 * drawing helpers take the corner from g_colourPicker and the window colours from the shared
 * dialog settings, so both must be set before the picker opens.
 */
#include "ui/colour_picker.h"

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace ui {

ColourPicker g_colourPicker;

namespace {

// The saved width reaches to the end of the sample box: it starts 34 columns in and is 19 wide,
// which makes 53.
constexpr int kWidth = 31, kHeight = 9, kSavedWidth = 53;
constexpr int kPaletteCol = 13, kSampleCol = 34;
constexpr int kColours = 16;
constexpr char kBlock = '\xFE', kMarker = 25;
constexpr std::string_view kItems[] = {"Vordergrund", "Hintergrund", "Ende & Farben sichern"};
// Counted from 1, so that an item gives both its row (ItemRow) and its index in the value array of
// PickColours.
enum Item { kFore = 1, kBack = 2, kEnd = 3 };

struct PickerColours {
  int windowFg, windowBg, menuFg, menuBg, highFg, highBg, hot;
};

PickerColours Colours() {
  if (DisplayType() == 0) return {7, 0, 15, 0, 0, 7, 15};
  const DialogSettings& s = g_dialogSettings;
  // The highlight swaps the message colours: with 15 on 3 the current item appears as 3 on 15.
  return {s.MsgwFore, s.MsgwBack, s.MsgwFore, s.MsgwBack, s.MsgwBack, s.MsgwFore, s.MenuHotColour};
}

// With the corner at row 13 the items stand in rows 15, 17 and 19; the rows between hold the
// markers.
int ItemRow(int item) { return g_colourPicker.row + 2 * item; }

void DrawItems(int current) {
  const PickerColours c = Colours();
  const int x = g_colourPicker.col + 1;
  for (int item = kFore; item <= kEnd; ++item) {
    std::string_view text = kItems[item - 1];
    if (item == current) {
      WriteAt(x, ItemRow(item), c.highFg, c.highBg, text);
    } else {
      WriteAt(x, ItemRow(item), c.menuFg, c.menuBg, text);
      // Overwrites the first letter of the text just drawn, so it has to come second.
      WriteAt(x, ItemRow(item), c.hot, c.menuBg, text.substr(0, 1));
    }
  }
}

void DrawPalettes(int fg, int bg) {
  const PickerColours c = Colours();
  const int x = g_colourPicker.col + kPaletteCol;
  // The length 1 is needed because a single character has no terminating zero.
  const std::string_view block(&kBlock, 1), marker(&kMarker, 1);
  for (int i = 0; i < kColours; ++i) {
    WriteAt(x + i, ItemRow(kFore), i, c.menuBg, block);
    WriteAt(x + i, ItemRow(kBack), i == 8 ? 7 : c.menuFg, i, block);
    // Writing a blank over the other 15 places removes the marker of the previous value.
    WriteAt(x + i, ItemRow(kFore) - 1, c.windowFg, c.windowBg, i == fg ? marker : " ");
    WriteAt(x + i, ItemRow(kBack) - 1, c.windowFg, c.windowBg, i == bg ? marker : " ");
  }
}

void DrawSample(int fg, int bg) {
  const int x = g_colourPicker.col + kSampleCol, y = g_colourPicker.row + 2;
  char fore[8], back[8];
  std::snprintf(fore, sizeof fore, "%02d", fg);
  std::snprintf(back, sizeof back, "%02d", bg);
  WriteAt(x, y, fg, bg, "╒═════════════════╕"_cp);
  // Label, two digits and closing border add up to 19 cells, the width of the frame lines; the
  // %02d above keeps that true for values below 10.
  auto line = [](std::string_view label, const char* value) {
    std::string text(label);
    text += value;
    text += " │"_cp;
    return text;
  };
  WriteAt(x, y + 1, fg, bg, line("│ Vordergrund: "_cp, fore));
  WriteAt(x, y + 2, fg, bg, line("│ Hintergrund: "_cp, back));
  WriteAt(x, y + 3, fg, bg, "╘═════════════════╛"_cp);
}

}  // namespace

void ResetColourPicker() { g_colourPicker = ColourPicker{}; }

void PickColours(std::uint8_t& fg, std::uint8_t& bg, std::string_view name) {
  // This changes the caller's variables at once, so a value above 15 stays corrected even when the
  // user cancels.
  if (fg > 15) fg = 7;
  if (bg > 15) bg = 0;
  const ColourPicker& p = g_colourPicker;
  const PickerColours c = Colours();
  // 0x11 and 0x10 are the CP437 arrow heads that enclose the name.
  std::string title = "M/\x11";
  title.append(name);
  title += '\x10';
  // The sample box lies outside the visible window. This wider blank window beneath it covers
  // those columns, so that closing it brings the old screen back.
  OpenWindow(p.col, p.row, p.col + kSavedWidth - 1, p.row + kHeight - 1, 0, 0, kFrameBlank, "", false, false);
  OpenWindow(p.col, p.row, p.col + kWidth - 1, p.row + kHeight - 1, c.windowFg, c.windowBg,
             kFrameDoubleHorizontal, title, true, g_dialogSettings.ShadowOn);
  CursorOff();
  // Index 0 is a filler, because the items count from 1.
  int value[3] = {0, fg, bg};
  int item = kFore;
  bool keep = false;
  for (bool open = true; open;) {
    DrawItems(item);
    DrawPalettes(value[kFore], value[kBack]);
    DrawSample(value[kFore], value[kBack]);
    const int key = ReadKeyCode();
    switch (key) {
      case kKeyEnter:
      case kMouseClick:
        if (item == kEnd) {
          keep = true;
          open = false;
        } else {
          // Enter moves down one item, so three of them from the top end the dialog and keep the
          // colours.
          ++item;
        }
        break;
      case kKeyEsc:
      case kMouseCancel:
        open = false;
        break;
      case 'E':
      case 'e':  // the hot letter of "Ende & Farben sichern"
        keep = true;
        open = false;
        break;
      case 'V':
      case 'v':
        item = kFore;
        break;
      case 'H':
      case 'h':
        item = kBack;
        break;
      case kKeyDown:
      case kMouseDown:
        item = item % 3 + 1;
        break;
      case kKeyUp:
      case kMouseUp:
        // Steps back with wrap-around: 1 gives 2 % 3 + 1 = 3, and 3 gives 4 % 3 + 1 = 2.
        item = (item + 1) % 3 + 1;
        break;
      case kKeyLeft:
      case kMouseLeft:
      case kKeyRight:
      case kMouseRight:
        if (item == kEnd) {
          ErrorTone();
        } else {
          // Going left adds 15 instead of subtracting 1, which keeps the remainder from turning
          // negative: (0 + 15) % 16 = 15.
          const int step = (key == kKeyRight || key == kMouseRight) ? 1 : kColours - 1;
          value[item] = (value[item] + step) % kColours;
        }
        break;
      default:
        ErrorTone();
        break;
    }
  }
  // One call for each window opened above, the framed one first.
  CloseWindow();
  CloseWindow();
  if (keep) {
    fg = static_cast<std::uint8_t>(value[kFore]);
    bg = static_cast<std::uint8_t>(value[kBack]);
  }
}

}  // namespace ui
