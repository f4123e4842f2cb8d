// The global state of kartei that every command shares: the settings, the
// current card, the copy of the card deleted last, the menu help lines and
// the progress counters.  One instance, alive from start-up to exit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cards/card.h"
#include "frame/profile.h"

namespace shell {

inline constexpr int kHelpMenus = 7;
inline constexpr int kHelpEntries = 18;  // entry 0: the menu title; 1-17 the items
inline constexpr int kMaxHelpLine = 59;
using HelpTable = std::array<std::array<std::string, kHelpEntries>, kHelpMenus + 1>;

struct AppState {
  Profile settings;               // WorkFileName and StartCardTitle included
  std::uint8_t MenuHotColour = 4;  // hot letters of the menus (15 after /MONO)
  Card CurrentCard;
  std::unique_ptr<Card> LastDeletedCard;  // allocated at start-up
  std::unique_ptr<HelpTable> MenuHelpTable;  // menus 1-7, entries 0-17
  bool ExitRequested = false;
  // The profile's key click was on and is kept there, although no tone
  // can be played here (the click itself stays off).
  bool KeyClickKept = false;
  std::int32_t ProgressDone = 0;
  std::int32_t ProgressTotal = 1;
};
extern AppState g_app;

// Fresh state with default settings, the two heap blocks allocated.
void ResetAppState();

inline std::string& WorkFileName = g_app.settings.WorkFileName;
inline std::string& StartCardTitle = g_app.settings.StartCardTitle;
inline Card& CurrentCard = g_app.CurrentCard;
inline bool& ExitRequested = g_app.ExitRequested;

}  // namespace shell
