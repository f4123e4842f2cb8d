#include "forms/card_window.h"

#include <string>

#include "editor/show_text.h"
#include "editor/text_editor.h"
#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/entry_fields.h"
#include "ui/field_exit_code.h"
#include "ui/memo_editor.h"
#include "ui/picture_input.h"
#include "ui/screen_kit.h"

namespace forms {

CardWindowState g_cardWindow;

namespace {

constexpr int kX1 = 4, kY1 = 3, kX2 = 75, kY2 = 22;
constexpr int kMarkCol = 6, kMarkRow = 4;
constexpr int kTitleCol = 6, kTitleRow = 5;
constexpr int kSeparatorCol = 5, kSeparatorRow = 6;
constexpr int kFieldFore = 0, kFieldBack = 7;

void DrawSeparator() {
  std::string line;
  line.reserve(70 * 3);
  for (int i = 0; i < 70; ++i) line.append("─"_cp);
  ui::WriteAt(kSeparatorCol, kSeparatorRow, g_cardWindow.fore, g_cardWindow.back, line);
}

void DrawTitle(const Card& card) {
  ui::ClearRect(kTitleCol, kTitleRow, kTitleCol + MaxTitleLength - 1, kTitleRow, kFieldFore, kFieldBack);
  std::string_view title = card.Title;
  ui::WriteAt(kTitleCol, kTitleRow, kFieldFore, kFieldBack, title.substr(0, MaxTitleLength));
}

void DrawMark(const Card& card) {
  ui::ClearRect(kMarkCol, kMarkRow, kMarkCol, kMarkRow, kFieldFore, kFieldBack);
  std::string_view mark = card.Mark;
  ui::WriteAt(kMarkCol, kMarkRow, kFieldFore, kFieldBack, mark.substr(0, 1));
}

void PadContentLines(Card& card) {
  for (int i = 1; i <= 15; ++i) {
    std::string& line = card.Lines[static_cast<std::size_t>(i)];
    if (line.size() < static_cast<std::size_t>(MaxLineLength)) line.resize(MaxLineLength, ' ');
  }
}

void EditTitle(Card& card) {
  static const std::string picture(MaxTitleLength, 'X');
  ui::MoveCursor(kTitleCol, kTitleRow);
  ui::PictureInput(picture, card.Title);
  DrawTitle(card);
}

void EditMark(Card& card) {
  ui::MoveCursor(kMarkCol, kMarkRow);
  ui::PictureInput("X", card.Mark);
  DrawMark(card);
}

}  // namespace

void ResetCardWindow() {
  g_cardWindow = CardWindowState{};
  if (ui::DisplayType() == 0) SetCardWindowColours(7, 0);
  ui::g_memo.content.MemoWordWrap = true;
  ui::g_memo.content.MemoEnterEnds = true;
  ui::g_memo.content.MemoUpDownLeaves = true;
}

void SetCardWindowColours(int fg, int bg) {
  g_cardWindow.fore = static_cast<std::uint8_t>(fg);
  g_cardWindow.back = static_cast<std::uint8_t>(bg);
}

void BlankCard(Card& card) {
  card.Title.clear();
  for (int i = 1; i <= 15; ++i) card.Lines[static_cast<std::size_t>(i)].assign(MaxLineLength, ' ');
  card.Mark.clear();
}

void OpenCardWindow(const Card& card) {
  ui::OpenWindow(kX1, kY1, kX2, kY2, g_cardWindow.fore, g_cardWindow.back, ui::kFrameSingle, "", true,
                 ui::g_dialogSettings.ShadowOn);
  g_cardWindow.open = true;
  DrawSeparator();
  ShowCardParts(card, {kPartTitle, kPartContent, kPartMark});
}

void CloseCardWindow() {
  if (!g_cardWindow.open) return;
  ui::CloseWindow();
  g_cardWindow.open = false;
}

void ShowCardParts(const Card& card, std::initializer_list<int> parts) {
  for (int part : parts) {
    switch (part) {
      case kPartTitle:
        DrawTitle(card);
        break;
      case kPartMark:
        DrawMark(card);
        break;
      case kPartContent:
        editor::ShowText(card.Lines, 1);
        break;
      default:
        break;
    }
  }
}

void EditCardParts(Card& card, std::initializer_list<int> parts) {
  PadContentLines(card);
  ui::SetFieldColours(kFieldFore, kFieldBack);
  const int* codes = parts.begin();
  const std::size_t count = parts.size();
  std::size_t k = 0;
  while (k < count) {
    switch (codes[k]) {
      case kPartTitle:
        EditTitle(card);
        break;
      case kPartMark:
        EditMark(card);
        break;
      case kPartContent:
        editor::SetEditorFrameColours(g_cardWindow.fore, g_cardWindow.back);
        editor::EditText(card.Lines);
        // Leaving the editor (Esc included) never ends the list.
        ui::FieldExitCode = ui::kExitDone;
        break;
      default:
        break;
    }
    if (ui::FieldExitCode == ui::kExitEsc) break;
    if (ui::FieldExitCode == ui::kExitUp) {
      if (k > 0) --k;
    } else {
      ++k;
    }
  }
  ui::RestoreFieldColours();
  PadContentLines(card);
}

}  // namespace forms
