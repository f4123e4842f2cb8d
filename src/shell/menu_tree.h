// The menu bar of kartei: the menu definition, the help line of every menu
// and item, and the entries that show the settings.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace shell {

enum MenuNumber : int {
  kMenuFile = 1,
  kMenuCard = 2,
  kMenuSearch = 3,
  kMenuMark = 4,
  kMenuPrint = 5,
  kMenuForm = 6,
  kMenuConfig = 7,
};

// Menu definition entries (entry 0 is the first title).
struct MenuTreeState {
  std::vector<std::string> definition;
};
extern MenuTreeState g_menuTree;

// Fills the menu definition and the menu help table.
void BuildMenus();
std::span<const std::string> MenuDefinition();
// The definition entry of item `item` (1-based) of menu `menu`.
std::string& MenuItemEntry(int menu, int item);

// Check marks and values of the Config items, and the date at column 73 of
// the bar while the clock is off.
void RefreshSetupEntries();
// "Verwenden" / "Wählen" of the form menu after the template state.
void RefreshFormEntries();

}  // namespace shell
