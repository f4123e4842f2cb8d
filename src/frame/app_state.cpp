/*
 * Holds the one AppState and resets it field by field, so references into it, such as CurrentCard,
 * stay valid.
 */
#include "frame/app_state.h"

namespace shell {

AppState g_app;

void ResetAppState() {
  g_app.settings = Profile{};
  g_app.MenuHotColour = 4;
  g_app.CurrentCard.Clear();
  g_app.LastDeletedCard = std::make_unique<Card>();
  g_app.MenuHelpTable = std::make_unique<HelpTable>();
  g_app.ExitRequested = false;
  g_app.ProgressDone = 0;
  g_app.ProgressTotal = 1;
}

}  // namespace shell
