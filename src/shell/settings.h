// The settings at run time: the profile read at start-up and written at
// exit, the command-line colour schemes, and handing the colours to the
// dialogs, the footer and the menus.
#pragma once

#include <string_view>

namespace shell {

// Reads baseName + ".PRO" over the current settings (a missing file keeps
// them; a failed read shows the disk error window), then applies them.
void ReadProfile(std::string_view baseName);
// "Erstelle Profildatei..." in the footer, then the file; the disk error
// window when it cannot be written.
void WriteProfile(std::string_view baseName);
// The file alone; false when it cannot be written.  The profile names the
// set of shell/profile_work_file.h, and keeps a key click that was on where
// no tone can be played.
bool StoreProfile(std::string_view baseName);
// The Config item "Tastenklick".
void ToggleKeyClick();

// Passes the colour and shadow settings to the dialogs, the footer and the
// menu engine.
void ApplySettings();

// Rows 2-24 filled with BackChar in the background colours.
void PaintBackground();
// The clock in the menu colours, started when the setting is on.
void StartClockAsSet();

enum class ColourScheme { Colour, Mono };
void ApplyColourScheme(ColourScheme scheme);

}  // namespace shell
