/*
 * Draws a card in its framed window and lets the user edit it part by part. ShowCardParts and
 * EditCardParts both take a list of part codes; the content goes through the form template while
 * FormInUse is set and through the text editor otherwise. Editing is steered by ui::FieldExitCode,
 * which each input leaves behind: EditFormFields reads it to move between fields, and
 * EditCardParts then reads it to go on, go back or stop. Colours and the open flag are shared in
 * g_cardWindow.
 */
#include "forms/card_window.h"

#include <string>

#include "editor/show_text.h"
#include "editor/text_editor.h"
#include "forms/form_template.h"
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

constexpr int kContentCol = 6, kContentRow = 7;
constexpr int kFormTitleCol = 32;

// count x "─" on the separator row from column col.
void DrawSeparatorPiece(int col, int count) {
  static const std::string line(70, "─"_cp[0]);
  ui::WriteAt(col, kSeparatorRow, g_cardWindow.fore, g_cardWindow.back,
              std::string_view(line).substr(0, static_cast<std::size_t>(count)));
}

void DrawSeparator() { DrawSeparatorPiece(kSeparatorCol, 70); }

void DrawTitle(const Card& card) {
  // Cleared over the full width first, so that a shorter title leaves nothing of a longer one
  // behind.
  ui::ClearRect(kTitleCol, kTitleRow, kTitleCol + MaxTitleLength - 1, kTitleRow, kFieldFore, kFieldBack);
  std::string_view title = card.Title;
  ui::WriteAt(kTitleCol, kTitleRow, kFieldFore, kFieldBack, title.substr(0, MaxTitleLength));
}

void DrawMark(const Card& card) {
  ui::ClearRect(kMarkCol, kMarkRow, kMarkCol, kMarkRow, kFieldFore, kFieldBack);
  std::string_view mark = card.Mark;
  ui::WriteAt(kMarkCol, kMarkRow, kFieldFore, kFieldBack, mark.substr(0, 1));
}

// Only lengthens: a line already longer than MaxLineLength keeps its text. EditFormFields relies
// on the padding, because std::string::replace throws when its start lies beyond the end of the
// line.
void PadContentLines(Card& card) {
  for (int i = 1; i <= 15; ++i) {
    std::string& line = card.Lines[static_cast<std::size_t>(i)];
    if (line.size() < static_cast<std::size_t>(MaxLineLength)) line.resize(MaxLineLength, ' ');
  }
}

// The field's value: n characters of content line r from column c, blanks
// where the line is shorter.
void TakeFieldValue(const Card& card, const FormField& f, std::string& value) {
  const std::string& line = card.Lines[f.row];
  value.assign(f.length, ' ');
  // The size check keeps copy from throwing on a start beyond the end. For column 10, length 5 and
  // a line of 12 characters, three characters are copied and two blanks remain.
  if (line.size() >= f.col) line.copy(value.data(), f.length, f.col - 1u);
}

void DrawFieldValue(const Card& card, const FormField& f) {
  static std::string value;
  TakeFieldValue(card, f, value);
  // Field positions count from 1 within the content, so row 1, column 1 is drawn at screen column
  // 6, row 7.
  ui::WriteAt(f.col + kContentCol - 1, f.row + kContentRow - 1, kFieldFore, kFieldBack, value);
}

// The content through the template: the mask in the card window colours
// and the field values on light grey, or, for a template without fields,
// the card's own lines 1-15 on light grey.
void DrawFormContent(const Card& card) {
  const bool withFields = TemplateHasFields();
  const ui::TextWindow& tw = ui::CurrentTextWindow();
  // The memo window is placed relative to the current text window, so the screen position is
  // converted: in a window starting at column 5, row 4, the content's column 6 and row 7 become 2
  // and 4.
  const int left = kContentCol - tw.x1 + 1, top = kContentRow - tw.y1 + 1;
  ui::MemoSetWindow(left, top, left + kTemplateColumns - 1, top + kTemplateRows - 1,
                    withFields ? g_cardWindow.fore : kFieldFore, withFields ? g_cardWindow.back : kFieldBack);
  if (withFields) {
    ui::MemoLoad(reinterpret_cast<const std::uint8_t*>(g_formTemplate.FormMask.data()), kTemplateColumns,
                 static_cast<int>(sizeof g_formTemplate.FormMask));
  } else {
    for (int r = 1; r <= kTemplateRows; ++r) ui::SetMemoLine(r, card.Lines[static_cast<std::size_t>(r)]);
  }
  ui::MemoRedraw();
  for (const FormField& f : g_formTemplate.FormFields) {
    // Column 0 marks the first unused entry and ends the list.
    if (f.col == 0) break;
    DrawFieldValue(card, f);
  }
}

// The content part through the template: one field after the other.
void EditFormFields(Card& card) {
  static const std::string kTitle(" Formulareditor ");
  static std::string value, picture;
  ui::WriteAt(kFormTitleCol, kSeparatorRow, g_cardWindow.fore, g_cardWindow.back, kTitle);
  DrawFormContent(card);
  const int count = TemplateFieldCount();
  int f = 0;
  while (f < count) {
    const FormField& field = g_formTemplate.FormFields[static_cast<std::size_t>(f)];
    // Read from the card again on each visit, so going back to a field shows what was entered
    // there before.
    TakeFieldValue(card, field, value);
    picture.assign(field.length, 'X');
    ui::MoveCursor(field.col + kContentCol - 1, field.row + kContentRow - 1);
    ui::PictureInput(picture, value);
    // Brought to exactly the field's length, so that the replace below keeps the line's length.
    // With a shorter value such as "ab" in a field of 5, everything to the right of the field
    // would move left by three.
    value.resize(field.length, ' ');
    card.Lines[field.row].replace(field.col - 1u, field.length, value);
    DrawFieldValue(card, field);
    // The value has already been stored at this point, also after Esc. The code is changed to
    // kExitDone because EditCardParts would otherwise take the Esc as the end of the whole list.
    if (ui::FieldExitCode == ui::kExitEsc) {
      ui::FieldExitCode = ui::kExitDone;
      break;
    }
    if (ui::FieldExitCode == ui::kExitUp) {
      // Up in the first field stays there, so this loop cannot be left upwards to the previous
      // part.
      if (f > 0) --f;
    } else {
      ++f;
    }
  }
  // Draws the line again over the title's place on the separator row.
  DrawSeparatorPiece(kFormTitleCol, static_cast<int>(kTitle.size()));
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
  // Comes first, as it sets the default colours that the next line may replace; it also marks the
  // window as closed without closing one.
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
  // Without an open card window nothing happens, so the call never closes a window that belongs to
  // someone else.
  if (!g_cardWindow.open) return;
  ui::CloseWindow();
  g_cardWindow.open = false;
}

void ShowCardParts(const Card& card, std::initializer_list<int> parts) {
  // Drawn in explicit colours: the field colours (one level of restore)
  // are left alone, so a caller's own pair survives a redraw.
  for (int part : parts) {
    switch (part) {
      case kPartTitle:
        DrawTitle(card);
        break;
      case kPartMark:
        DrawMark(card);
        break;
      case kPartContent:
        if (FormInUse)
          DrawFormContent(card);
        else
          editor::ShowText(card.Lines, 1);
        break;
      default:
        break;
    }
  }
}

bool EditCardParts(Card& card, std::initializer_list<int> parts) {
  bool kept = true;
  PadContentLines(card);
  // Paired with RestoreFieldColours after the loop. Only one level is remembered, so nothing
  // called in between may set a pair of its own.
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
        if (FormInUse) {
          EditFormFields(card);
          break;
        }
        editor::SetEditorFrameColours(g_cardWindow.fore, g_cardWindow.back);
        if (!editor::EditText(card.Lines)) kept = false;
        // Leaving the editor (Esc included) never ends the list.
        ui::FieldExitCode = ui::kExitDone;
        break;
      default:
        break;
    }
    if (ui::FieldExitCode == ui::kExitEsc) break;
    // With title, content and mark listed, Up in the mark goes back to the content; when the text
    // editor ends, its kExitDone leads on to the mark again. Up in the first part edits that part
    // once more.
    if (ui::FieldExitCode == ui::kExitUp) {
      if (k > 0) --k;
    } else {
      ++k;
    }
  }
  ui::RestoreFieldColours();
  PadContentLines(card);
  return kept;
}

}  // namespace forms
