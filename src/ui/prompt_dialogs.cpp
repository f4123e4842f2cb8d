#include "ui/prompt_dialogs.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/entry_fields.h"
#include "ui/field_exit_code.h"
#include "ui/picture_input.h"
#include "ui/screen_kit.h"

namespace ui {

InputWindow InputBox;
ChoiceWindow ChoiceDialog;

namespace {

constexpr int kChoicePauseMs = 250;
constexpr int kChoiceGap = 2;
constexpr int kItemFg = 14, kHotFg = 11, kSelFg = 0, kSelBg = 7;

// Style 1, margin 1, centred lines, the message colours and the shadow.
void MakePromptWindow(MessageWindow& w) {
  const DialogSettings& s = g_dialogSettings;
  w.Init(1, 1, 80, 25, s.MsgwFore, s.MsgwBack, kFrameSingle, "", true, s.ShadowOn);
  w.SetColours(s.MsgwFore, s.MsgwBack);
  w.margin = 1;
  w.centred = true;
}

void MakeChoiceBar(ChoiceBar& bar) { bar.Create(1, 1, kChoiceGap, 0, false, true, "Ja/Nein/"_cp); }

}  // namespace

int InputWindow::Width() const {
  return std::max(MessageWindow::Width(), static_cast<int>(Picture.size()) + 2);
}

int ChoiceWindow::Width() const { return std::max(MessageWindow::Width(), bar.BarWidth() + 2); }

void CreatePromptDialogs() {
  ChoiceDialog = ChoiceWindow{};
  MakePromptWindow(ChoiceDialog);
  MakeChoiceBar(ChoiceDialog.bar);
  InputBox = InputWindow{};
  MakePromptWindow(InputBox);
  // The callbacks name the global objects instead of capturing them, so they still reach the
  // windows after those have been assigned afresh.
  AddDialogFollower({[] {
                       const DialogSettings& s = g_dialogSettings;
                       ChoiceDialog.SetColours(s.MsgwFore, s.MsgwBack);
                       InputBox.SetColours(s.MsgwFore, s.MsgwBack);
                     },
                     [](bool on) {
                       ChoiceDialog.SetShadow(on);
                       InputBox.SetShadow(on);
                     }});
}

void ReleasePromptDialogs() {
  ChoiceDialog = ChoiceWindow{};
  InputBox = InputWindow{};
}

void AskText(std::string_view prompt, std::string_view picture, std::string& value) {
  const std::string kept = value;
  if (!picture.empty()) InputBox.Picture.assign(picture.substr(0, InputWindow::kPictureMax));
  // Keeps the caller's remembered pair: a field of its own may run inside.
  const FieldColourPair outerSaved = g_fields.savedColours;
  SetFieldColours(InputBox.fg, InputBox.fieldBg);

  InputBox.SetLine(0, prompt);
  InputBox.Show("");
  const int w = InputBox.Width();
  const int p = static_cast<int>(InputBox.Picture.size());
  const int innerRow = InputBox.LineCount() + 2;
  // Centres the field: w 17 and p 8 give 8 + 1 - 4 = 5, so with x1 at 31 it starts in column 36.
  const int innerCol = w / 2 + 1 - p / 2;
  MoveCursor(InputBox.x1 + innerCol, InputBox.y1 + innerRow);
  PictureInput(InputBox.Picture, value);
  if (FieldExitCode == kExitEsc) value = kept;

  InputBox.Hide();
  // Order matters: this undoes the SetFieldColours above, and then the caller's remembered pair
  // goes back so that its own later RestoreFieldColours still works.
  RestoreFieldColours();
  g_fields.savedColours = outerSaved;
}

std::string AskTextEmpty(std::string_view prompt, std::string_view picture) {
  std::string value;
  AskText(prompt, picture, value);
  return value;
}

int AskChoice(std::string_view question, int startItem) {
  if (ChoiceDialog.bar.Count() == 0) MakeChoiceBar(ChoiceDialog.bar);  // not created yet
  ChoiceDialog.bar.current = startItem;
  return AskChoice(question);
}

int AskChoice(std::string_view question) {
  if (ChoiceDialog.bar.Count() == 0) MakeChoiceBar(ChoiceDialog.bar);  // not created yet
  ChoiceDialog.SetLine(0, question);
  ChoiceDialog.Show("");
  ChoiceBar& bar = ChoiceDialog.bar;
  bar.SetColours(kItemFg, ChoiceDialog.bg, kHotFg, ChoiceDialog.bg, kSelFg, kSelBg);
  // The last inner row, kept free by the two extra rows in Height.
  bar.SetPlace(1, ChoiceDialog.y2 - 1);
  const int chosen = bar.Run();
  // Leaves the chosen item visible for a moment before the window goes.
  platform::SleepMs(kChoicePauseMs);
  ChoiceDialog.Hide();
  return chosen;
}

}  // namespace ui
