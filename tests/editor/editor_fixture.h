// A card's content edited with a key script on the headless screen.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "editor/key_table.h"
#include "editor/text_editor.h"
#include "platform/key_input.h"
#include "ui/char_table.h"
#include "ui/key_codes.h"
#include "ui/testing/headless_screen.h"

namespace editor::testing {

class EditorScreen : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetEditor();
    ui::ResetCharTable();
  }

  // Content lines 1, 2, ... of a card; the rest blank.
  static CardLines Content(std::initializer_list<std::string_view> rows) {
    CardLines lines;
    int n = 1;
    for (std::string_view r : rows) lines[static_cast<std::size_t>(n++)] = std::string(r);
    return lines;
  }

  // The editor on `lines` until a key ends it.
  void Edit() { EditText(lines); }

  // The editor on `lines` until the key script runs dry, leaving the screen
  // as it was while the editor waited for the next key.
  void EditUntilKeysRunOut() {
    try {
      EditText(lines);
      ADD_FAILURE() << "the editor ended before the keys ran out";
    } catch (const ui::testing::HaltCalled& h) {
      EXPECT_EQ(h.exitCode, platform::kScriptExhaustedExitCode);
    }
  }

  // Card line n without its trailing blanks.
  std::string Stored(int n) const {
    std::string s = lines[static_cast<std::size_t>(n)];
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // Screen row r of the text area (1-15), 68 columns, trailing blanks dropped.
  static std::string TextRow(int r) {
    std::string s = CellsText(6, 6 + r, 68);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  static std::string Mark() { return std::string(1, kParagraphMark); }

  // Some row of the screen holds the text (UTF-8).
  static bool ScreenShows(std::string_view utf8) {
    for (int row = 1; row <= 25; ++row)
      if (RowText(row).find(utf8) != std::string::npos) return true;
    return false;
  }

  // Keys that put the cursor on a line and column, from the text's start.
  void Goto(int line, int col = 1) {
    PushKeys({ui::kKeyCtrlHome});
    for (int i = 1; i < line; ++i) PushKeys({ui::kKeyDown});
    for (int i = 1; i < col; ++i) PushKeys({ui::kKeyRight});
  }

  // Ctrl-K B at the first position, Ctrl-K K at the second.
  void MarkBlock(int line1, int col1, int line2, int col2) {
    Goto(line1, col1);
    PushKeys({kCtrlK, 'b'});
    Goto(line2, col2);
    PushKeys({kCtrlK, 'k'});
  }
  // The lines as a line block (Ctrl-K X).
  void MarkLines(int first, int last) {
    MarkBlock(first, 1, last, 1);
    PushKeys({kCtrlK, 'x'});
  }

  // Text typed into a prompt (its old value wiped first), then Enter.
  void Answer(std::string_view utf8) {
    PushKeys({kClearField});
    PushText(utf8);
    PushKeys({13});
  }

  static constexpr int kClearField = 25;  // Ctrl-Y: the field's line deleted

  CardLines lines;
};

}  // namespace editor::testing
