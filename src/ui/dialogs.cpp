/*
 * Owns the shared dialog objects and spreads colour and shadow settings to them. CreateDialogs
 * builds the objects from g_dialogSettings and then applies the settings; later changes go through
 * ApplyDialogColours and ApplyShadow. Windows from elsewhere take part through a list of
 * callbacks, which the two Apply functions call after their own objects and ReleaseDialogs
 * empties.
 */
#include "ui/dialogs.h"

#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"

namespace ui {

DialogSettings g_dialogSettings;
OkWindow OkBox;
MessageWindow MsgBox;
FooterLine Footer;
ChoiceBar SearchBar;
OkWindow DiskErrorBox;
PickerSettings Picker;

namespace {

std::vector<DialogFollower>& Followers() {
  // A local static is built on first use, so followers can be added even while other global
  // objects are still being constructed.
  static std::vector<DialogFollower> followers;
  return followers;
}

// Style 1, margin 1, centred lines, message colours, shadow.
void MakeMessageWindow(MessageWindow& w) {
  // Starts from a fresh window, so nothing from an earlier CreateDialogs call remains.
  w = MessageWindow{};
  w.Init(1, 1, 80, 25, 15, 3, kFrameSingle, "", true, true);
  w.margin = 1;
  w.centred = true;
}

// The four lines with a bullet are padded to 32 characters; as the window centres its lines, equal
// lengths keep the bullets in one column.
void FillDiskErrorLines() {
  static constexpr std::string_view kLines[] = {
      "ACHTUNG: Fehler beim Zugriff auf Disk/Platte"_cp,
      " "_cp,
      "o Diskette ist schreibgeschützt "_cp,
      "o Diskette / Platte ist voll    "_cp,
      "o Laufwerk ist nicht geschlossen"_cp,
      "o Diskette / Platte ist defekt  "_cp,
      " "_cp,
      "Fehler beheben und noch einmal versuchen"_cp,
  };
  int i = 0;
  for (std::string_view l : kLines) DiskErrorBox.SetLine(i++, l);
}

}  // namespace

// FooterRow has to be set before this call, because ApplyDialogColours changes colours but does
// not move the footer or the search bar. Applying comes last, since it replaces the colours the
// objects were created with.
void CreateDialogs() {
  const DialogSettings& s = g_dialogSettings;
  Footer = FooterLine{};
  Footer.Init(s.FooterRow, 1, 80, s.FussFore, s.FussBack);
  MakeMessageWindow(OkBox);
  MakeMessageWindow(MsgBox);
  SearchBar = ChoiceBar{};
  SearchBar.Create(1, s.FooterRow, 3, 1, true, true, "Weitersuchen/Abbrechen/Drucken/"_cp);
  MakeMessageWindow(DiskErrorBox);
  FillDiskErrorLines();
  ResetPicker(Picker);
  CreatePromptDialogs();
  ApplyDialogColours();
  ApplyShadow(s.ShadowOn);
}

void ReleaseDialogs() {
  OkBox = OkWindow{};
  MsgBox = MessageWindow{};
  Footer = FooterLine{};
  SearchBar = ChoiceBar{};
  DiskErrorBox = OkWindow{};
  Picker = PickerSettings{};
  ReleasePromptDialogs();
  // After this the Apply functions no longer call into windows that registered earlier.
  Followers().clear();
}

void ApplyDialogColours() {
  DialogSettings& s = g_dialogSettings;
  if (DisplayType() == 0) {
    // The change is made in the shared settings themselves, so code that reads them later gets the
    // monochrome pair as well.
    s.MsgwFore = 0;
    s.MsgwBack = 7;
  }
  for (MessageWindow* w : {static_cast<MessageWindow*>(&OkBox), &MsgBox,
                           static_cast<MessageWindow*>(&DiskErrorBox)})
    w->SetColours(s.MsgwFore, s.MsgwBack);
  Footer.SetColours(s.FussFore, s.FussBack);
  SearchBar.SetColours(s.FussFore, s.FussBack, s.MenuHotColour, s.FussBack, 15, 0);
  SetPickerColours(Picker, s.MsgwFore, s.MsgwBack, DisplayType() == 0);
  // A follower may leave one callback empty; calling an empty std::function would throw.
  for (auto& f : Followers())
    if (f.colours) f.colours();
}

void ApplyShadow(bool on) {
  // Stored as well as passed on, because PickColours reads the flag when it opens its window.
  g_dialogSettings.ShadowOn = on;
  OkBox.SetShadow(on);
  MsgBox.SetShadow(on);
  DiskErrorBox.SetShadow(on);
  Picker.shadow = on;
  for (auto& f : Followers())
    if (f.shadow) f.shadow(on);
}

// Adding a follower does not call it; it gets the settings at the next Apply call.
void AddDialogFollower(DialogFollower follower) { Followers().push_back(std::move(follower)); }

}  // namespace ui
