// The two small modal dialogs every command uses: InputBox (a prompt and one
// entry field under it) and ChoiceDialog (a question and the choice bar
// "Ja/Nein/").  One instance of each lives from start-up to exit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/choice_bar.h"
#include "ui/message_window.h"

namespace ui {

class InputWindow : public MessageWindow {
 public:
  static constexpr std::size_t kPictureMax = 255;

  // A blank row and the field row under the text.
  int Height() const override { return LineCount() + 2; }
  // Wide enough for the field and a column on each side.
  int Width() const override;

  std::string Picture;       // kept from the last call that passed one
  std::uint8_t fieldBg = 7;  // light grey
};

class ChoiceWindow : public MessageWindow {
 public:
  static constexpr int kYes = 1;
  static constexpr int kNo = 2;

  // A blank row and the bar row under the question: on a window of the
  // question's height alone the bar would cover the question.
  int Height() const override { return LineCount() + 2; }
  int Width() const override;

  ChoiceBar bar;  // keeps its highlighted item from one run to the next
};

extern InputWindow InputBox;
extern ChoiceWindow ChoiceDialog;

// Builds both instances afresh in the dialog colours and shadow setting and
// lets them follow later changes of those (CreateDialogs does it).
void CreatePromptDialogs();
void ReleasePromptDialogs();

// The prompt and the value edited under the picture (an empty picture keeps
// the previous one).  FieldExitCode as the field left it; after Esc (1) the
// value is the one passed in.
void AskText(std::string_view prompt, std::string_view picture, std::string& value);
// AskText with an empty start value.
std::string AskTextEmpty(std::string_view prompt, std::string_view picture);
// The question and "Ja/Nein/": 1 "Ja", 2 "Nein".  FieldExitCode 0 chosen,
// 1 cancelled (the highlighted item is returned), 2 left with Up.
int AskChoice(std::string_view question);
// The same with the highlight on startItem first (kNo for a question whose
// "Ja" loses something); the bar remembers where it ended as before.
int AskChoice(std::string_view question, int startItem);

}  // namespace ui
