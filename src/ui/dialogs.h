// The dialog objects the whole program shares, and the colour settings they
// follow.  The shell fills g_dialogSettings from the profile and calls
// ApplyDialogColours / ApplyShadow; windows of other parts (pull-downs, ...)
// join through AddDialogFollower.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/choice_bar.h"
#include "ui/file_picker.h"
#include "ui/footer_line.h"
#include "ui/message_window.h"

namespace ui {

// Profile colours and switches the dialogs use, with the profile's defaults.
struct DialogSettings {
  std::uint8_t MsgwFore = 15, MsgwBack = 3;  // message windows, dialogs, lists
  std::uint8_t FussFore = 0, FussBack = 7;   // footer
  std::uint8_t HelpFore = 15, HelpBack = 3;  // help viewer
  std::uint8_t MenuHotColour = 4;            // hot letters of the menus
  bool ShadowOn = true;
  std::uint8_t FooterRow = 25;
};
extern DialogSettings g_dialogSettings;

extern OkWindow OkBox;         // single messages
extern MessageWindow MsgBox;   // notes shown while something runs
extern FooterLine Footer;      // hints on the footer row
extern ChoiceBar SearchBar;    // "Weitersuchen/Abbrechen/Drucken/" in the footer
extern OkWindow DiskErrorBox;  // the disk error window
extern PickerSettings Picker;  // the file picker's settings

// Creates the instances (in start-up order), then applies colours and shadow.
void CreateDialogs();
// Empties the instances at exit.
void ReleaseDialogs();

// Re-reads the colour settings into every instance; on a monochrome display
// the message colours are set to 0 on 7 first.
void ApplyDialogColours();
// Sets the shadow flag of every instance (and of the followers).
void ApplyShadow(bool on);

// Windows of other parts that follow the settings: colours() is called by
// ApplyDialogColours, shadow(on) by ApplyShadow.
struct DialogFollower {
  std::function<void()> colours;
  std::function<void(bool)> shadow;
};
void AddDialogFollower(DialogFollower follower);

}  // namespace ui
