/*
 * Runs the picker as a loop of listings: PickFile calls RunListing, which reads the current
 * directory once, opens a window and handles keys until a file is chosen, the user gives up or a
 * directory is entered. Entering a directory changes the program's current directory and ends that
 * listing, so the next pass reads the new one with the same mask. The highlight and the top row
 * are 1-based numbers held by RunListing; MovePickerHighlight and PickerTopRow compute their next
 * values without touching the screen. Layout and colours come from the shared Picker settings.
 */
#include "ui/file_picker.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/runtime_error.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace ui {
namespace {

constexpr char kEscAnswer = 27;
constexpr char kLeftPointer = 16;   // ►
constexpr char kRightPointer = 17;  // ◄
constexpr int kCtrlA = 1, kCtrlY = 25;

bool Hidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

// The name in the 12 name columns.
std::string ShownName(std::string_view name) {
  if (static_cast<int>(name.size()) > kPickerNameWidth)
    return std::string(name.substr(0, kPickerNameWidth - 1)) + "~";
  return JustifyLeft(name, kPickerNameWidth);
}

// The lower bound is applied last, so a count of 0 would still give 1; MovePickerHighlight returns
// early for an empty list.
int Clamp(int value, int count) { return std::max(1, std::min(value, count)); }

// The grid inside the picker's window.
class PickerWindow {
 public:
  PickerWindow(const PickerSettings& p, const std::vector<PickerEntry>& entries)
      : p_(p), entries_(entries) {}

  void Open(std::string_view title) {
    OpenWindow(p_.x1, p_.y1, p_.x2, p_.y2, p_.fileFg, p_.listBg, p_.style, title, true, p_.shadow);
    CursorOff();
  }

  void Draw(int current, int top) {
    const int inX = p_.x1 + 1, inY = p_.y1 + 1;
    // The whole inside is cleared first, because a last page with few entries would otherwise keep
    // cells of the page shown before.
    ClearRect(inX, inY, p_.x2 - 1, p_.y2 - 1, p_.fileFg, p_.listBg);
    // With 4 columns, 9 rows and top 5 the first entry is 17 and the last 52, cut to 50 when there
    // are 50 entries.
    const int first = (top - 1) * p_.columns + 1;
    const int last = std::min(Count(), first + p_.columns * p_.rows - 1);
    for (int i = first; i <= last; ++i) {
      const PickerEntry& e = entries_[static_cast<std::size_t>(i - 1)];
      const int col = inX + kPickerCellWidth * ((i - 1) % p_.columns);
      const int row = inY + (i - 1) / p_.columns - (top - 1);
      if (i == current) {
        // The pointers take the places of the prefix and the closing blank, so the highlighted
        // cell is also 14 columns wide and covers the same area.
        std::string text(1, kLeftPointer);
        text += ShownName(e.name);
        text += kRightPointer;
        WriteAt(col, row, p_.selFg, p_.selBg, text);
      } else {
        WriteAt(col, row, e.isDirectory ? p_.dirFg : p_.fileFg, p_.listBg, PickerCellText(e));
      }
    }
  }

  void ShowNoFiles() {
    const int row = (p_.y1 + p_.y2) / 2;
    WriteCentred(p_.x1 + 1, p_.x2 - 1, row, p_.fileFg, p_.listBg, "Keine Dateien - Taste drücken!"_cp);
  }

  int Count() const { return static_cast<int>(entries_.size()); }

  // The entry whose cell the last left click hit, 0 for none.
  int Clicked(int top) const {
    // Repeats the cell geometry of Draw; the two must change together, and top must be the value
    // last drawn, or clicks hit the wrong entry.
    const int inX = p_.x1 + 1, inY = p_.y1 + 1;
    const int first = (top - 1) * p_.columns + 1;
    const int last = std::min(Count(), first + p_.columns * p_.rows - 1);
    for (int i = first; i <= last; ++i) {
      const int col = inX + kPickerCellWidth * ((i - 1) % p_.columns);
      const int row = inY + (i - 1) / p_.columns - (top - 1);
      if (ClickedAt(col, col + kPickerNameWidth + 1, row)) return i;
    }
    return 0;
  }

 private:
  // Both are references, so the settings and the entry list must outlive the window object.
  const PickerSettings& p_;
  const std::vector<PickerEntry>& entries_;
};

// Into the directory ("." is the root); false when it cannot be entered
// (no access, or a name that has no code page 437 form).
bool ChangeInto(const PickerEntry& dir) {
  // A "?" may stand for a character lost in the conversion to code page 437, so the name on disk
  // is unknown; a real "?" in a name is refused as well.
  if (dir.name.find_first_of("\\?") != std::string::npos) return false;
  const std::string target = dir.name == "." ? std::string("/") : dir.name;
  return platform::ChangeDirectory(target) == 0;
}

enum class Outcome { Chosen, Cancelled, EnteredDirectory };

// One listing of the current directory, run until a file is chosen, Esc is
// pressed or a directory is entered.
Outcome RunListing(std::string_view mask, std::string& chosen) {
  const PickerSettings& p = Picker;
  const std::vector<PickerEntry> entries = ListPickerEntries(mask, p.showDirs);
  PickerWindow window(p, entries);
  // The columns between the two frame corners: 68 - 10 - 1 = 57 with the default window.
  const int titleRoom = p.x2 - p.x1 - 1;
  window.Open(PickerTitle(platform::CurrentDirectory(), titleRoom));
  if (entries.empty()) {
    window.ShowNoFiles();
    WaitForKey();
    CloseWindow();
    return Outcome::Cancelled;
  }

  int current = 1, top = 1;
  for (;;) {
    // Adjusted before each drawing, so the key branches below only have to change current.
    top = PickerTopRow(top, current, p.columns, p.rows);
    window.Draw(current, top);
    int key = ReadKeyCode();
    if (key >= 'a' && key <= 'z') key -= 32;
    if (key == kKeyEsc || key == kMouseCancel) {
      CloseWindow();
      return Outcome::Cancelled;
    }
    if (key == kMouseClick) {  // chooses the entry clicked; elsewhere nothing
      const int clicked = window.Clicked(top);
      if (clicked == 0) continue;
      current = clicked;
      // A click that hits goes on as Enter on that entry, so files and directories need no
      // handling of their own for the mouse.
      key = kKeyEnter;
    }
    if (key == kKeyEnter) {
      const PickerEntry& picked = entries[static_cast<std::size_t>(current - 1)];
      if (!picked.isDirectory) {
        CloseWindow();
        chosen = picked.name;
        return Outcome::Chosen;
      }
      // The window closes only after the change has worked; on failure the loop goes on with the
      // same entries and highlight.
      if (ChangeInto(picked)) {
        CloseWindow();
        return Outcome::EnteredDirectory;
      }
      ErrorTone();
    } else if (key >= 'A' && key <= 'Z') {
      // The search starts at the first entry each time, so pressing the same letter again does not
      // step on. Files sort before directories, so a file wins over a directory with the same
      // first letter.
      auto it = std::find_if(entries.begin(), entries.end(), [key](const PickerEntry& e) {
        return !e.name.empty() && cp437::Upper(e.name[0]) == key;
      });
      if (it != entries.end()) current = static_cast<int>(it - entries.begin()) + 1;
    } else if (key >= kCtrlA && key <= kCtrlY) {
      if (p.allowDrives) ErrorTone();  // there are no drive letters here
    } else {
      current = MovePickerHighlight(current, key, window.Count(), p.columns, p.rows);
    }
  }
}

}  // namespace

// Overwrites the colours and layout too, so SetPickerColours has to come after it. It must also
// run before the directory is changed, because the present one is recorded as the start.
void ResetPicker(PickerSettings& picker) {
  picker = PickerSettings{};
  picker.StartDirectory = platform::CurrentDirectory();
}

void SetPickerColours(PickerSettings& picker, int msgFore, int msgBack, bool mono) {
  if (mono) {
    picker.fileFg = 7, picker.dirFg = 15, picker.listBg = 0, picker.selFg = 0, picker.selBg = 7;
    return;
  }
  picker.fileFg = static_cast<std::uint8_t>(msgFore);
  picker.dirFg = 15;
  picker.listBg = static_cast<std::uint8_t>(msgBack);
  picker.selFg = 14;
  picker.selBg = 0;
}

// The prefix decides the order: a blank (32) sorts before "\" (92), which puts files ahead of
// directories.
std::string PickerEntry::SortText() const { return (isDirectory ? "\\" : " ") + name; }

std::vector<PickerEntry> ListPickerEntries(std::string_view mask, bool showDirs) {
  std::vector<PickerEntry> out;
  if (showDirs) {
    // Added directly, since Hidden would reject both names in the loop below.
    out.push_back({".", true});
    out.push_back({"..", true});
    for (const platform::DirEntry& d : platform::FindFiles("*.*", true)) {
      if (out.size() >= kPickerMaxEntries) break;
      if (d.isDirectory && !Hidden(d.name)) out.push_back({d.name, true});
    }
  }
  for (const platform::DirEntry& f : platform::FindFiles(mask)) {
    // The limit is applied before the sort, so the files dropped are the last ones FindFiles
    // delivers. Directories have taken their places already: 3 of them leave room for 252 files.
    if (out.size() >= kPickerMaxEntries) break;
    if (!Hidden(f.name)) out.push_back({f.name, false});
  }
  // Compares bytes, so capitals precede small letters and "ZETA.ZKX" comes before "adr.zkx".
  std::sort(out.begin(), out.end(),
            [](const PickerEntry& a, const PickerEntry& b) { return a.SortText() < b.SortText(); });
  return out;
}

std::string PickerCellText(const PickerEntry& entry) {
  std::string text(1, entry.isDirectory ? '\\' : ' ');
  text += ShownName(entry.name);
  text += ' ';
  return text;
}

std::string PickerTitle(std::string_view directory, int room) {
  std::string title(directory);
  if (title.empty() || title.back() != '/') title += '/';
  // At least one character of the path then remains behind the two dots, and the length passed to
  // substr cannot go wrong.
  if (room < 3) room = 3;
  if (static_cast<int>(title.size()) > room)
    title = ".." + title.substr(title.size() - static_cast<std::size_t>(room - 2));
  return title;
}

int MovePickerHighlight(int current, int key, int count, int columns, int rows) {
  if (count <= 0) return current;
  const int page = columns * rows;
  // The first entry of the highlight's row: for entry 6 in 4 columns, 5 / 4 * 4 + 1 = 5.
  const int rowStart = (current - 1) / columns * columns + 1;
  switch (key) {
    case kKeyLeft:
      return Clamp(current - 1, count);
    case kKeyRight:
      return Clamp(current + 1, count);
    case kMouseLeft:
      // Sideways mouse movement stays in the row, while the arrow keys run on into the
      // neighbouring row.
      return current > rowStart ? current - 1 : current;
    case kMouseRight:
      // The second test is for a short last row: entry 50 of 50 is not at the row's end (52), yet
      // nothing follows it.
      return current < rowStart + columns - 1 && current < count ? current + 1 : current;
    case kKeyUp:
    case kMouseUp:
      return Clamp(current - columns, count);
    case kKeyDown:
    case kMouseDown:
      return Clamp(current + columns, count);
    case kKeyPgUp:
      return Clamp(current - page, count);
    case kKeyPgDn:
      return Clamp(current + page, count);
    case kKeyHome:
      return 1;
    case kKeyEnd:
      return count;
    default:
      return current;
  }
}

int PickerTopRow(int top, int current, int columns, int rows) {
  const int row = (current - 1) / columns + 1;
  if (row < top) return row;
  // With 9 rows from top 1, grid row 13 is below the view, so the top becomes 13 - 9 + 1 = 5 and
  // row 13 is the last one shown.
  if (row >= top + rows) return row - rows + 1;
  return top;
}

std::string PickFile(std::string_view mask) {
  std::string chosen;
  for (;;) {
    switch (RunListing(mask, chosen)) {
      case Outcome::Chosen:
        return chosen;
      case Outcome::Cancelled:
        return std::string(1, kEscAnswer);
      case Outcome::EnteredDirectory:
        break;
    }
  }
}

std::string PickAny() { return PickFile("*.*"); }

void BackToStartDirectory() {
  // An empty path means that no start directory was recorded; the current one is then kept.
  if (Picker.StartDirectory.empty()) return;
  if (int rc = platform::ChangeDirectory(Picker.StartDirectory); rc != 0) platform::RunTimeError(rc);
}

bool PickCancelled(std::string_view picked) { return picked.size() == 1 && picked[0] == kEscAnswer; }

}  // namespace ui
