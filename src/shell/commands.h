// What each menu selection and each hot key of the menu bar does.
#pragma once

#include <functional>

namespace shell {

// Runs the command of a (menu, item) selection.
void RunCommand(int menu, int item);
// The menu engine's key hook: the hot keys of the menu bar.
void HotKeyHook(int key, int menu, int item);
// After every command: the open set brought up to date on disk (committed
// too when FlushAfterWrite is on).
void FinishCommand();
// The Config menu's commands (items 1-14).
void RunSetupCommand(int item);

}  // namespace shell
