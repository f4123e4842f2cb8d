/*
 * Lets the user change g_print.Driver on three screens, then either writes it to its file or reads
 * the file back. The screens run in a fixed order, since the name entered on the first decides
 * which driver the other two work on. Labels, dots, codes and table values are changed directly in
 * the driver, while the general data is collected in a local array and stored at the end of its
 * screen. The field calls report the key that ended them in the shared ui::FieldExitCode, which
 * the loops read before the next field overwrites it.
 */
#include "print/driver_editor.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "print/card_layouts.h"
#include "print/driver_file.h"
#include "print/output_filter.h"
#include "print/print_state.h"
#include "ui/dialogs.h"
#include "ui/entry_fields.h"
#include "ui/field_exit_code.h"
#include "ui/memo_editor.h"
#include "ui/picture_input.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace print {
namespace {

// Positions of the cursor within a row: code k sits at position k + 2, so code 9 is position 11.
constexpr int kLabelPos = 1, kDotPos = 2, kLastCodePos = 11;

// Display type 0 gets fixed colours; otherwise the dialog settings decide.
int WindowFore() { return ui::DisplayType() == 0 ? 7 : ui::g_dialogSettings.MsgwFore; }
int WindowBack() { return ui::DisplayType() == 0 ? 0 : ui::g_dialogSettings.MsgwBack; }

void OpenEditorWindow(int x1, int y1, int x2, int y2, std::string_view title) {
  ui::OpenWindow(x1, y1, x2, y2, WindowFore(), WindowBack(), ui::kFrameSingle, title, true,
                 ui::g_dialogSettings.ShadowOn);
}

// Screen position of a column and row inside the current window.
void CursorInWindow(int col, int row) {
  const ui::TextWindow& w = ui::CurrentTextWindow();
  ui::MoveCursor(w.x1 + col - 1, w.y1 + row - 1);
}

void WriteText(int col, int row, std::string_view text) {
  ui::WriteInWindow(col, row, WindowFore(), WindowBack(), text);
}

void WriteField(int col, int row, std::string_view text) {
  const ui::FieldColourPair& c = ui::g_fields.FieldColours;
  ui::WriteInWindow(col, row, c.fg, c.bg, text);
}

void WriteNumber(int col, int row, int value, int digits) {
  WriteField(col, row, ui::JustifyRight(std::to_string(value), digits));
}

// Returns the edited value only; the caller must look at ui::FieldExitCode to learn whether to
// keep it.
std::uint16_t EditNumber(int col, int row, int value, int digits) {
  auto n = static_cast<std::uint16_t>(value);
  CursorInWindow(col, row);
  ui::NumberField(n, digits);
  return n;
}

// --- Screen 1: general data.

struct GeneralField {
  int col, row, digits;
};
constexpr GeneralField kNameField{16, 1, 8};
constexpr GeneralField kGeneral[] = {{16, 3, 1}, {31, 2, 2}, {35, 7, 2}, {38, 12, 2}};  // fields 2-5

void DrawGeneralForm() {
  WriteText(2, 1, "Druckername.:");
  WriteText(19, 2, "Druckbeginn ─"_cp);
  WriteText(2, 3, "Druckausgabe:");
  WriteText(2, 4, "├ 1. Port 1 (LST1)"_cp);
  WriteText(2, 5, "├ 2. Port 2 (LST2)"_cp);
  WriteText(2, 6, "├ 3. TXT ohne Steuercodes"_cp);
  WriteText(2, 7, "└ 4. ASC mit  Steuercodes"_cp);
  WriteText(38, 5, "Papier-");
  WriteText(38, 6, "länge in"_cp);
  WriteText(38, 7, "Zeilen:");
  // A rule across the window, joined to its frame.
  const ui::TextWindow& w = ui::CurrentTextWindow();
  std::string rule;
  rule.append("├"_cp).append(RuleLine(w.x2 - w.x1 + 1)).append("┤"_cp);
  // Starts one column left of the inside and is two characters wider than it, so both ends land on
  // the frame.
  ui::WriteAt(w.x1 - 1, w.y1 + 8, WindowFore(), WindowBack(), rule);
  WriteText(26, 12, "Perforation");
}

void DrawGeneralValues(const std::string& name, const int (&values)[4]) {
  WriteField(kNameField.col, kNameField.row, ui::JustifyLeft(name, kNameField.digits));
  for (int i = 0; i < 4; ++i) WriteNumber(kGeneral[i].col, kGeneral[i].row, values[i], kGeneral[i].digits);
}

void ReadGeneralValues(const PrinterDriver& d, int (&values)[4]) {
  values[0] = d.destination;
  values[1] = d.startColumn;
  values[2] = d.pageLength;
  values[3] = d.perforation;
}

// False when the user left with Esc in the name field.
bool EditGeneralData(std::string_view startName) {
  OpenEditorWindow(11, 5, 65, 21, "");
  DrawGeneralForm();
  PrinterDriver& d = g_print.Driver;
  std::string name(startName);
  int values[4];
  ReadGeneralValues(d, values);
  DrawGeneralValues(name, values);

  CursorInWindow(kNameField.col, kNameField.row);
  ui::PictureInput("NNNNNNNN", name);
  // Nothing has been written to the driver yet, so leaving here needs no undo.
  if (ui::FieldExitCode == ui::kExitEsc) {
    ui::CloseWindow();
    return false;
  }
  name = ui::StripChar(name, 'R', ' ');
  if (!name.empty()) {
    // The name is set before loading because LoadDriver changes nothing when no such file exists:
    // a new name then goes on with the values already in memory. When the file exists, the whole
    // driver is replaced, and d, being a reference, shows the loaded values.
    d.name = name;
    LoadDriver(name);
    ReadGeneralValues(d, values);
  }
  DrawGeneralValues(d.name, values);

  ui::Footer.FooterText("Erfassung der allgemeinen Druckerdaten");
  int field = 0;
  while (field < 4) {
    const GeneralField& f = kGeneral[field];
    int v = EditNumber(f.col, f.row, values[field], f.digits);
    // Asks again only after a normal exit. With Up or another key an output outside 1-4 gets
    // through here and is dropped below, where the old value stays.
    if (field == 0)
      while (ui::FieldExitCode == ui::kExitDone && (v < 1 || v > 4)) v = EditNumber(f.col, f.row, values[0], 1);
    // Drops the number in the current field; the fields finished before are still stored after the
    // loop.
    if (ui::FieldExitCode == ui::kExitEsc) break;
    if (field != 0 || (v >= 1 && v <= 4)) values[field] = v;
    WriteNumber(f.col, f.row, values[field], f.digits);
    field = ui::FieldExitCode == ui::kExitUp ? std::max(field - 1, 0) : field + 1;
  }
  d.destination = static_cast<std::uint8_t>(values[0]);
  d.startColumn = static_cast<std::uint8_t>(values[1]);
  d.pageLength = static_cast<std::uint8_t>(values[2] == 0 ? 1 : values[2]);
  d.perforation = static_cast<std::uint8_t>(values[3]);
  ui::CloseWindow();
  return true;
}

// --- Screen 2: control codes.

int CodeColumn(int k) { return 4 * k + 22; }

void DrawEntryRow(int row) {
  const DotCommand& e = g_print.Driver.Entry(row);
  WriteText(1, row, ui::JustifyLeft(e.label, static_cast<int>(kMaxLabel)));
  WriteText(21, row, " " + ui::JustifyLeft(e.dot, 3));
  for (int k = 1; k <= kMaxCodes; ++k) {
    // Places beyond the count stay blank, which tells them apart from a stored code 0.
    if (k <= e.codeCount)
      WriteNumber(CodeColumn(k), row, e.codes[static_cast<std::size_t>(k - 1)], 3);
    else
      WriteText(CodeColumn(k), row, "   ");
  }
}

void EditControlCodes() {
  PrinterDriver& d = g_print.Driver;
  OpenEditorWindow(3, 2, 69, 24, "M/ Drucker Installation: " + cp437::UpperCase(d.name) + " ");
  for (int row = 1; row <= kCommandCount; ++row) DrawEntryRow(row);
  int row = 1, pos = kLabelPos;
  while (row <= kCommandCount) {
    DotCommand& e = d.Entry(row);
    bool rowEnds = false;
    if (pos == kLabelPos || pos == kDotPos) {
      ui::Footer.FooterText("Erfassung der Steuercodes");
      CursorInWindow(pos == kLabelPos ? 1 : 22, row);
      // A reference into the entry, so the text field works on the driver itself.
      std::string& text = pos == kLabelPos ? e.label : e.dot;
      ui::TextField(text, pos == kLabelPos ? static_cast<int>(kMaxLabel) : 3);
    } else {
      ui::Footer.FooterText("Für Code 0 Zahl zwischen 256 und 998 angeben. 999 löscht ab akt. Pos."_cp);
      const int k = pos - 2;
      // An unused place is offered as 0, so a plain Enter there ends the row.
      const int old = k <= e.codeCount ? e.codes[static_cast<std::size_t>(k - 1)] : 0;
      const int v = EditNumber(CodeColumn(k), row, old, 3);
      // After Up or Esc the typed number is not stored.
      if (ui::FieldExitCode == ui::kExitDone) rowEnds = StoreCode(e, k, v);
    }
    // The whole row is drawn again because a 999 can clear codes to the right of the cursor.
    DrawEntryRow(row);
    if (ui::FieldExitCode == ui::kExitEsc) break;
    if (ui::FieldExitCode == ui::kExitUp) {
      if (pos > kLabelPos) {
        --pos;
      } else if (row > 1) {
        --row;
        // Going back from a label lands on code 9 even if the row has fewer codes, so StoreCode
        // can be asked to write beyond the count.
        pos = kLastCodePos;
      }
    } else if (rowEnds || pos == kLastCodePos) {
      ++row;
      pos = kLabelPos;
    } else {
      ++pos;
    }
  }
}

// --- Screen 3: translation table.

void CellOf(int i, int& col, int& row) {
  // The table runs down the columns, 16 characters each: character 132 is at column 33, row 5.
  col = 4 * (i / 16) + 1;
  row = i % 16 + 1;
}

void EditCharTable() {
  OpenEditorWindow(3, 4, 69, 21, "M/ Zeichensatz-Übersetzungstabelle V2.01"_cp);
  ui::Footer.FooterText("Veränderung der Zeichensatz(übersetzungs-)tabelle."_cp);
  auto& table = g_print.Driver.charTable;
  for (int i = 0; i < 256; ++i) {
    int col, row;
    CellOf(i, col, row);
    WriteText(col, row, std::string(1, static_cast<char>(i)));
    WriteNumber(col + 1, row, table[static_cast<std::size_t>(i)], 3);
  }
  int i = 0;
  while (i < 256) {
    int col, row;
    CellOf(i, col, row);
    const int v = EditNumber(col + 1, row, table[static_cast<std::size_t>(i)], 3);
    if (ui::FieldExitCode == ui::kExitEsc) break;
    // 300 is stored as 44, and the redraw below shows it. Up stores the value as well; only Esc
    // drops it.
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v & 0xFF);
    WriteNumber(col + 1, row, table[static_cast<std::size_t>(i)], 3);
    i = ui::FieldExitCode == ui::kExitUp ? std::max(i - 1, 0) : i + 1;
  }
  ui::CloseWindow();
}

}  // namespace

// Changes one place of the entry and keeps codeCount in step; k must be 1 to kMaxCodes, as it is
// not checked.
bool StoreCode(DotCommand& e, int k, int value) {
  // The later codes survive: 27, 69, 0 typed over 1 2 3 4 5 leaves 27 69 3 4 5.
  if (value == 0) return true;
  if (value == 999) {
    for (int j = k; j <= kMaxCodes; ++j) e.codes[static_cast<std::size_t>(j - 1)] = 0;
    // The count may shrink but never grow here: with 5 codes, position 2 leaves 1 and position 8
    // leaves 5.
    e.codeCount = static_cast<std::uint8_t>(std::min<int>(e.codeCount, k - 1));
    return true;
  }
  e.codes[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(value <= 255 ? value : 0);
  // Places skipped on the way become part of the entry with what the array holds: writing code 7
  // after 5 codes makes the count 7 and includes place 6.
  if (k > e.codeCount) e.codeCount = static_cast<std::uint8_t>(k);
  return false;
}

void EditDriver(std::string_view name) {
  // The setting is shared with the other memo fields, so it is put back at the end, also after Esc
  // in the name.
  const bool upDownLeft = ui::g_memo.content.MemoUpDownLeaves;
  ui::g_memo.content.MemoUpDownLeaves = true;
  if (g_print.Driver.name.empty()) ResetDriver(g_print.Driver);
  if (EditGeneralData(name)) {
    EditControlCodes();
    EditCharTable();
    ui::Footer.FooterText("");
    const std::string file = DriverFileName(g_print.Driver.name);
    const int answer = ui::AskChoice("Codes in \"" + file + "\"speichern?");
    if (answer == ui::ChoiceWindow::kYes && ui::FieldExitCode == ui::kExitDone)
      SaveDriver(g_print.Driver.name);
    else
      LoadDriver(g_print.Driver.name);
    // LoadDriver opens the output itself when it succeeds, SaveDriver does not; this call covers
    // both answers.
    OpenOutput();
    // Closes the control code window, which EditControlCodes leaves open beneath the table and the
    // question.
    ui::CloseWindow();
  }
  ui::g_memo.content.MemoUpDownLeaves = upDownLeft;
}

}  // namespace print
