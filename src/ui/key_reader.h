// The key reader: every key the program reads comes from ReadKeyCode.  It
// turns keyboard and mouse input into one-byte key codes (ui/key_codes.h),
// starts the screen saver after SaverDelay idle seconds and on Ctrl+X, runs
// the calendar hot key Ctrl+F6, and holds the error tone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

struct KeyReaderState {
  bool MousePresent = false;
  int MouseThresholdX = 7;
  bool LastKeyTyped = false;
  std::string DroppedKeys = std::string(1, '\0');  // up to 8 characters
  bool SaverEnabled = true;
  int SaverDelay = 60;  // seconds
  std::function<void()> SaverHook;     // the screen saver (accessories)
  std::function<void()> CalendarHook;  // the calendar (accessories)
  bool CalendarEnabled = false;
  bool CalendarBusy = false;
  // Runs on every pass of the wait.
  std::function<void()> IdleHook;
  // Runs at the start of every read, before anything is shown or waited
  // for: what the program did so far is finished first (the card file set
  // on disk), so a message or question never comes before its work is.
  std::function<void()> BeforeWait;
  // The clock: while set, runs on every pass of the wait, and the wait wakes
  // at every full second of the time of day.  Without it the wait sleeps
  // until input comes or the screen saver is due.
  std::function<void()> ClockHook;
  bool MouseVisible = false;
  // The text cell of the last left click (kMouseClick), for the lists and
  // menus that choose what was clicked.
  int ClickCol = 0, ClickRow = 0;
  // The code ReadKeyCode returned last (how a field was left: Alt+X ends
  // the memo as Enter does).
  int LastCode = 0;
  // True while the program is being ended from outside with work still open:
  // every read then gives Esc at once, so each dialog closes the way Esc
  // closes it.  It may end the program itself once nothing is open.
  std::function<bool()> Leaving;
};
extern KeyReaderState g_keyReader;

inline bool& MousePresent = g_keyReader.MousePresent;
inline bool& LastKeyTyped = g_keyReader.LastKeyTyped;
inline std::string& DroppedKeys = g_keyReader.DroppedKeys;
inline bool& SaverEnabled = g_keyReader.SaverEnabled;
inline int& SaverDelay = g_keyReader.SaverDelay;

// Fresh state; MousePresent from the input back end.
void StartKeyReader();

int ReadKeyCode();
bool KeyOrClickWaiting();
// The letter of an Alt+letter code, 0 for any other code.
char AltLetter(int code);
void FlushKeys();
void ErrorTone();

void MouseShow();
void MouseHide();
void MouseRead(int& buttons, int& col, int& row);
void MouseMove(int col, int row);

// Whether the last left click hit the cells col1..col2 of the row.
bool ClickedAt(int col1, int col2, int row);

}  // namespace ui
