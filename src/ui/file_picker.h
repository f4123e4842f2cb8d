// The file picker: the entries of the current directory that match a mask,
// in a framed grid; the user picks one with the arrows, the mouse or the
// first letter of a name, and may walk into subdirectories when they are
// listed.  It is how card files, printer drivers and block files are chosen.
//
// Listing: with showDirs, every subdirectory and "." and ".." as "\" + name;
// then every file matching the mask (case-blind: "*.ZKX" lists adr.zkx) as
// " " + name; at most 255 entries in all, sorted by that text, so files come
// first and "." and ".." follow the last file.  Hidden entries (a name
// starting with ".") are left out.
//
// Grid: `columns` x `rows` cells of 14 columns inside the window; entry i
// (1-based) sits in grid row (i - 1) / columns + 1, counted from the first
// visible row, at inside column 14 * ((i - 1) % columns) + 1.  A name is shown
// in 12 columns (a longer one as its first 11 characters and "~"); the
// highlighted entry is drawn as character 16, the 12 name columns and
// character 17.  The window title is the current directory ending in "/",
// cut at the left with ".." when it does not fit the frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr int kPickerMaxEntries = 255;
inline constexpr int kPickerCellWidth = 14;
inline constexpr int kPickerNameWidth = 12;

struct PickerSettings {
  bool showDirs = false;     // list subdirectories too
  bool allowDrives = false;  // Ctrl+letter switches drive (there are none here)
  std::uint8_t dirFg = 15, fileFg = 15, listBg = 3;
  std::uint8_t selFg = 14, selBg = 0;
  int x1 = 10, y1 = 8, x2 = 68, y2 = 18;
  int columns = 4, rows = 9;
  int style = 1;
  bool shadow = true;
  std::string StartDirectory;  // the current directory at program start
};

// Defaults, StartDirectory := the current directory.
void ResetPicker(PickerSettings& picker);
// The colour rules: files in the message foreground, directories white, on
// the message background, the highlight yellow on black; on a monochrome
// display files 7, directories 15 on 0 and the highlight 0 on 7.
void SetPickerColours(PickerSettings& picker, int msgFore, int msgBack, bool mono);

struct PickerEntry {
  std::string name;  // as on disk, code page 437 ("?" where it has no character)
  bool isDirectory = false;
  // "\" + name for a directory, " " + name for a file.
  std::string SortText() const;
};

// The entries of the current directory as listed above.
std::vector<PickerEntry> ListPickerEntries(std::string_view mask, bool showDirs);
// The 14 columns of an entry: prefix, 12 name columns, a blank.
std::string PickerCellText(const PickerEntry& entry);
// The current directory ending in "/", at most room characters ("..", then
// the end of the path, when it is longer).
std::string PickerTitle(std::string_view directory, int room);

// The highlight after a key: the arrows, the mouse moves, PgUp/PgDn (a page
// is rows x columns entries), Home and End, all kept within 1..count.  Keys
// that do not move it return current.
int MovePickerHighlight(int current, int key, int count, int columns, int rows);
// The first visible grid row, changed as little as keeps the highlight's row
// among the `rows` visible ones.
int PickerTopRow(int top, int current, int columns, int rows);

// The chosen name (the whole name, unpadded), or the single character 27
// after Esc or when nothing matched.  The current directory may have changed
// (walking into subdirectories); callers go back with BackToStartDirectory.
// Enter on a directory that cannot be entered (no access) sounds the error
// tone and the listing stays.
std::string PickFile(std::string_view mask);
// PickFile("*.*").
std::string PickAny();
// Back to the directory the program started in (a failure is a run-time
// error).
void BackToStartDirectory();

// True when a PickFile result is the Esc answer.
bool PickCancelled(std::string_view picked);

}  // namespace ui
