/*
 * Moves settings between the profile file, g_app.settings and the parts that use them. Reading
 * fills the settings and pushes them out to dialogs and menus; storing first collects the live
 * pull-down colours and the set to name, then writes a copy. A colour scheme has to be applied
 * after the profile is read, or the read would replace its values.
 */
#include "shell/settings.h"

#include "accessories/clock.h"
#include "accessories/key_click.h"
#include "forms/card_window.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "frame/menu_engine.h"
#include "frame/profile.h"
#include "shell/profile_work_file.h"
#include "ui/dialogs.h"
#include "ui/entry_fields.h"
#include "ui/error_handlers.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"

namespace shell {

void ApplySettings() {
  Profile& p = g_app.settings;
  // Display type 0 overrides colours only on the way out: a footer of 14 on 1 is passed on as 0 on
  // 7, while p keeps 14 and 1.
  bool mono = ui::DisplayType() == 0;
  ui::DialogSettings& d = ui::g_dialogSettings;
  d.MsgwFore = p.MsgwFore;
  d.MsgwBack = p.MsgwBack;
  d.FussFore = mono ? 0 : p.FussFore;
  d.FussBack = mono ? 7 : p.FussBack;
  d.HelpFore = p.HelpFore;
  d.HelpBack = mono ? 0 : p.HelpBack;
  d.MenuHotColour = g_app.MenuHotColour;
  d.ShadowOn = p.ShadowOn;
  ui::ApplyDialogColours();
  ui::ApplyShadow(p.ShadowOn);
  MenuColours mc;
  mc.normalFore = mono ? 0 : p.PullFore;
  mc.normalBack = mono ? 7 : p.PullBack;
  mc.hotFore = g_app.MenuHotColour;
  mc.titleHighlightBack = 0;
  mc.highlightFore = 15;
  mc.itemHighlightBack = 0;
  mc.frameFore = 0;
  SetMenuColours(mc);
  SetMenuShadow(p.ShadowOn);
  ui::SaverEnabled = p.SaverEnabled;
}

void ReadProfile(std::string_view baseName) {
  ProfileIo r = ReadProfileFile(baseName, g_app.settings);
  g_app.settings.WorkFileName = cp437::UpperCase(g_app.settings.WorkFileName);
  if (r == ProfileIo::Failed) ui::ReportDiskError();
  // Runs after a failed read too, so the profile state starts from whatever the settings then
  // hold.
  StartProfileWorkFile(g_app.settings.WorkFileName, g_app.settings.StartCardTitle);
  // Where no tones can be played the click stays off, without a word; the
  // profile keeps it on for a terminal that can play it.
  const bool clickWanted = g_app.settings.KeyClickOn;
  accessories::SetClick(clickWanted, accessories::ClickNotice::Quiet);
  g_app.settings.KeyClickOn = accessories::ClickState();
  // Remembers a click that was wanted but refused. Wanted true and state false give KeyClickOn
  // false and KeyClickKept true, which StoreProfile joins to true again.
  g_app.KeyClickKept = clickWanted && !g_app.settings.KeyClickOn;
  ApplySettings();
  if (!g_app.settings.RefusedWorkFile.empty())
    ui::OkBox.ShowOkWrapped(std::string("Der Kartenname \""_cp) + g_app.settings.RefusedWorkFile +
                            std::string("\" aus ZMKARTEI.PRO ist kein einfacher Dateiname und wird nicht verwendet; es gilt \""_cp) +
                            g_app.settings.WorkFileName + "\".");
}

void PaintBackground() {
  const Profile& p = g_app.settings;
  bool mono = ui::DisplayType() == 0;
  ui::FillRect(1, 2, 80, 24, p.BackChar, mono ? 15 : p.BackFore, mono ? 7 : p.BackBack);
}

void StartClockAsSet() {
  // Takes the colours from the menu bar, so ApplySettings must have run before.
  accessories::SetClockColour(g_menuBar.colours.normalFore, g_menuBar.colours.normalBack);
  if (g_app.settings.ClockOn) accessories::ClockInstall();
}

bool StoreProfile(std::string_view baseName) {
  Profile& p = g_app.settings;
  p.PullFore = g_menuBar.colours.normalFore;
  p.PullBack = g_menuBar.colours.normalBack;
  // Brings name and cardTitle up to date before they are read below.
  NoteWorkFile();
  // The name and click meant for the file go into a copy, so the running settings keep the actual
  // state.
  Profile out = p;
  out.WorkFileName = g_profileWorkFile.name;
  out.KeyClickOn = p.KeyClickOn || g_app.KeyClickKept;
  return WriteProfileFile(baseName, out, g_profileWorkFile.cardTitle) == ProfileIo::Ok;
}

void WriteProfile(std::string_view baseName) {
  ui::Footer.FooterText("Erstelle Profildatei...");
  if (!StoreProfile(baseName)) ui::ReportDiskError();
}

void ToggleKeyClick() {
  const bool before = accessories::ClickState();
  accessories::SetClick(!before);
  g_app.settings.KeyClickOn = accessories::ClickState();
  // Switched as asked: the profile follows what is shown.  A click refused
  // here ("Nur bei AT möglich!") keeps the profile's setting.
  if (g_app.settings.KeyClickOn != before) g_app.KeyClickKept = false;
}

// Overwrites the settings themselves, so the scheme's colours also reach the profile at the next
// store. Called for both schemes in turn, the later one wins.
void ApplyColourScheme(ColourScheme scheme) {
  Profile& p = g_app.settings;
  p.FussFore = 0;
  p.FussBack = 7;
  p.PullFore = 0;
  p.PullBack = 7;
  if (scheme == ColourScheme::Colour) {
    g_app.MenuHotColour = 4;
    p.BackFore = 9;
    p.BackBack = 1;
    p.HelpFore = 15;
    p.HelpBack = 3;
    p.MsgwFore = 15;
    p.MsgwBack = 3;
    p.ShadowOn = true;
  } else {
    g_app.MenuHotColour = 15;
    p.BackFore = 0;
    p.BackBack = 0;
    p.HelpFore = 0;
    p.HelpBack = 7;
    p.MsgwFore = 15;
    p.MsgwBack = 0;
    p.ShadowOn = false;
    // Only this branch touches the card window; the colour scheme leaves its colours as they are.
    forms::SetCardWindowColours(7, 0);
  }
  ui::SetFieldColours(0, 7);
  ApplySettings();
}

}  // namespace shell
