// The pull-down menu engine: a menu bar on one screen row with a pull-down
// menu under each title, built from definition strings and run with keyboard
// and mouse until an item is chosen or a hook ends the run.
//
// Definition: entries read in order; "\Title" starts a menu, any other entry
// is an item of the menu started last, "\\" ends the definition.  The hot
// letter of a title or item is its first capital letter A-Z.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace shell {

inline constexpr int kMaxMenus = 8;
inline constexpr int kMaxMenuItems = 18;
inline constexpr int kMaxMenuEntries = 150;
inline constexpr int kMaxMenuText = 30;

struct MenuColours {
  std::uint8_t normalFore = 7, normalBack = 4;
  std::uint8_t hotFore = 15;
  std::uint8_t titleHighlightBack = 2;
  std::uint8_t highlightFore = 14;
  std::uint8_t itemHighlightBack = 2;
  std::uint8_t frameFore = 3;
};

struct MenuEntry {
  std::string title;
  std::array<std::string, kMaxMenuItems + 1> items;  // items[1..itemCount]
  int itemCount = 0;
  int width = 0;       // length of the longest item
  int remembered = 1;  // item highlighted when the pull-down was last closed
};

using ItemChangedHook = std::function<void(int menu, int item)>;
using MenuKeyHook = std::function<void(int key, int menu, int item)>;

struct MenuBarState {
  std::array<MenuEntry, kMaxMenus + 1> menus;  // menus[1..MenuCount]
  int MenuCount = 0;
  int CurrentMenu = 1;
  int CurrentItem = 0;  // 0: only the title is highlighted

  int barCol = 1, barRow = 1;
  int frameStyle = 1;
  int gap = 2;
  bool EscEndsRun = true;
  bool shadow = false;
  bool NoItemFill = false;
  bool SeparatorAt72 = false;
  MenuColours colours;

  ItemChangedHook itemChanged;
  MenuKeyHook keyHook;
  // Gives the terminal back before a definition error is written, so the
  // line stays readable after the program ended.
  std::function<void()> beforeErrorLine;

  bool PullDownOpen = false;   // the user has the pull-downs dropped
  bool PullDownHidden = true;  // the pull-down is not on screen
  bool RunFinished = false;
  bool hiddenByCall = false;   // HidePullDown took it off the screen
  int lastDrawnMenu = 0;
  int drawnWidth = 0;          // size of the pull-down on screen
  int drawnItems = 0;
  bool clearTable = false;
};
extern MenuBarState g_menuBar;

// Fresh engine state as at program start (colours for the display type).
void ResetMenuEngine();

// Menu definition errors end the program: a line break and "PullDown-Error "
// with the number on standard output, exit code 0.
enum MenuError : int {
  kMenuErrorNoFirstMenu = 1,
  kMenuErrorShortTitle = 2,
  kMenuErrorTooManyMenus = 3,
  kMenuErrorTooManyItems = 4,
  kMenuErrorNoEnd = 5,
  kMenuErrorBarTooWide = 7,
};

void LoadMenuDefinition(std::span<const std::string> definition);
void DrawMenuBar(bool force);
// Loads, draws and runs the menu; returns with CurrentMenu and CurrentItem
// set, or with exitFlag set (Esc on the bar while EscEndsRun).
void RunMenu(std::span<const std::string> definition, bool& exitFlag);

void OpenPullDown();
void ClosePullDown();
// After the definition was loaded again: the pull-down on screen shows the
// current item texts (in place, or reopened when its width changed).
void RedrawPullDownItems();
// Takes the pull-down off the screen if it is there; ShowPullDownAgain brings
// back only what HidePullDown took away.
void HidePullDown();
void ShowPullDownAgain();
// Ends the running menu with this selection.
void SelectAndFinish(int menu, int item);
void CloseIfOpen();
void ResetRemembered();
void SetMenuColours(const MenuColours& colours);
void SetMenuShadow(bool on);

// True while the pull-down of the current menu is on screen.
bool PullDownOnScreen();
// Position of the hot letter (first capital A-Z) in text, -1 when none.
int HotLetterPos(std::string_view text);

}  // namespace shell
