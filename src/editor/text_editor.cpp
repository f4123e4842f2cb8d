/*
 * Runs the full-screen editor on the shared state g_editor. EditText loads the caller's lines into
 * the line store, runs KeyLoop and copies the store back only when the changes are kept. For each
 * key KeyLoop scrolls to the cursor line, reads the key, types it or has RunCommand carry out its
 * command, clamps the cursor, records the change for undo and redraws. The order matters: the
 * history needs the place from before the command and the clamped place from after it.
 */
#include "editor/text_editor.h"

#include <algorithm>

#include "editor/block_commands.h"
#include "editor/block_files.h"
#include "editor/block_model.h"
#include "editor/cursor_commands.h"
#include "editor/editing_commands.h"
#include "editor/editor_help.h"
#include "editor/editor_screen.h"
#include "editor/key_table.h"
#include "editor/search_replace.h"
#include "editor/text_store.h"
#include "editor/undo_commands.h"
#include "platform/cp437.h"
#include "ui/char_table.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/field_scope.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"

namespace editor {
namespace {

constexpr char kSection = 21;  // § in code page 437

EditorState& E() { return g_editor; }

int CursorCol() { return E().Col + kTextLeft - 1; }
int CursorRow() { return E().Line - E().Top + kTextTop; }

// SetLine moves a paragraph mark found inside a line to behind its last non-blank character, so as
// typed text the mark would not stay where it was put; a blank stands in for it.
char TableCharAsText() {
  const char ch = static_cast<char>(E().TableChar);
  return ch == kParagraphMark ? ' ' : ch;
}

void PickTableChar() {
  std::uint8_t ch = E().TableChar;
  ui::PickChar(ch);
  E().TableChar = ch == 255 ? ' ' : ch;
}

// A prefix key: its indicator while the second key is read.
Command ReadPrefixed(int prefix) {
  ShowPrefix(PrefixLetter(prefix));
  const int second = ReadKeyAt(CursorCol(), CursorRow());
  ClearPrefix();
  return CommandOfPrefixed(prefix, second);
}

// How a command leaves the editor.
enum class Outcome : std::uint8_t { GoOn, Store, Discard };

// Ctrl-K Q: "Nein" is offered first, and Esc answers it.
bool DiscardConfirmed() {
  const int answer = ui::AskChoice("Änderungen verwerfen?"_cp, ui::ChoiceWindow::kNo);
  return answer == ui::ChoiceWindow::kYes && ui::FieldExitCode != ui::kExitEsc;
}

// How the history groups what the command changes.
ui::EditKind KindOf(Command command) {
  switch (command) {
    case Command::Backspace: return ui::EditKind::Backspace;
    case Command::Delete: return ui::EditKind::Delete;
    case Command::TypeSection:
    case Command::TypeTableChar: return ui::EditKind::Typing;
    default: return ui::EditKind::Command;
  }
}

// The character handed to RecordChange, 0 for a command that types nothing. It must be the same
// one RunCommand gives to TypeChar.
char TypedBy(Command command) {
  if (command == Command::TypeSection) return kSection;
  if (command == Command::TypeTableChar) return TableCharAsText();
  return 0;
}

// The single steps may leave the text: CharLeft in column 1 makes Col 0, LineDown on the last
// possible line makes Line kMaxLines + 1. KeyLoop clamps both right after the call, and any other
// caller would have to do the same.
Outcome RunCommand(Command command) {
  EditorState& e = E();
  switch (command) {
    case Command::LineUp: --e.Line; break;
    case Command::LineDown: ++e.Line; break;
    case Command::CharLeft: --e.Col; break;
    case Command::CharRight: ++e.Col; break;
    case Command::WordLeft: WordLeft(); break;
    case Command::WordRight: WordRight(); break;
    case Command::LineStart: LineStart(); break;
    case Command::LineEnd: LineEnd(); break;
    case Command::PageUp: PageUp(); break;
    case Command::PageDown: PageDown(); break;
    case Command::TextStart: TextStart(); break;
    case Command::TextEnd: TextEnd(); break;
    case Command::ScrollUp: ScrollUp(); break;
    case Command::ScrollDown: ScrollDown(); break;
    case Command::Tab: TabKey(); break;
    case Command::Enter: EnterKey(); break;
    case Command::Backspace: BackspaceKey(); break;
    case Command::Delete: DeleteKey(); break;
    case Command::ToggleInsert:
      e.Overwrite = !e.Overwrite;
      StatusLine();
      break;
    case Command::InsertLine: InsertLines(e.Line, 1); break;
    case Command::DeleteLine: DeleteLines(e.Line, 1); break;
    case Command::DeleteWord: DeleteWord(); break;
    case Command::DeleteToLineEnd: DeleteToLineEnd(); break;
    case Command::RestoreLine: RestoreLine(); break;
    case Command::CompressLine: CompressCurrentLine(); break;
    case Command::JustifyLine: JustifyCurrentLine(); break;
    case Command::CentreLine: CentreCurrentLine(); break;
    case Command::ToggleJustify: e.JustifyOnWrap = !e.JustifyOnWrap; break;
    case Command::ShowStatus: StatusLine(); break;
    case Command::TypeSection: TypeChar(kSection); break;
    case Command::TypeTableChar: TypeChar(TableCharAsText()); break;
    case Command::PickTableChar: PickTableChar(); break;
    case Command::InsertDate: InsertDate(); break;
    case Command::InsertTime: InsertTime(); break;
    case Command::WordUpper: ChangeWordCase(true); break;
    case Command::WordLower: ChangeWordCase(false); break;
    case Command::Undo: UndoChange(); break;
    case Command::Redo: RedoChange(); break;
    case Command::Help: ShowEditorHelp(); break;
    case Command::Quit: return Outcome::Store;
    case Command::Discard:
      if (DiscardConfirmed()) return Outcome::Discard;
      break;
    case Command::Search: SearchText(true); break;
    case Command::SearchAgain: SearchAgain(); break;
    case Command::Replace: ReplaceText(); break;
    case Command::BlockBegin: BlockBegin(); break;
    case Command::BlockEnd: BlockEnd(); break;
    case Command::BlockNone: NoBlock(); break;
    case Command::BlockExtend: ExtendBlock(); break;
    case Command::BlockCopy: CopyBlock(); break;
    case Command::BlockMove: MoveBlock(); break;
    case Command::BlockDelete: DeleteBlock(); break;
    case Command::BlockFill: FillBlock(); break;
    case Command::BlockFormat: FormatBlock(); break;
    case Command::BlockReformat: ReformatBlock(); break;
    case Command::BlockCentre: CentreBlock(); break;
    case Command::BlockSave: SaveBlock(); break;
    case Command::BlockLoad: LoadBlock(); break;
    case Command::WordBlock: WordAsBlock(); break;
    case Command::ParagraphBlock: ParagraphAsBlock(); break;
    case Command::FormatParagraph: FormatParagraph(); break;
    case Command::BlockFrame: FrameBlock(); break;
    case Command::ToBlockBegin: ToBlockBegin(); break;
    case Command::ToBlockEnd: ToBlockEnd(); break;
    case Command::None: break;
  }
  return Outcome::GoOn;
}

// Runs until a key ends the editor; false when the changes are thrown away.
bool KeyLoop() {
  EditorState& e = E();
  Outcome outcome = Outcome::GoOn;
  while (outcome == Outcome::GoOn) {
    // Scrolls by the least that shows the cursor line: with 15 text rows, Top = 1 and Line = 16
    // give Top = 2. A line above the view becomes its first row.
    if (e.Line > e.Top + kTextRows - 1) {
      e.Top = e.Line - kTextRows + 1;
      Redraw();
    } else if (e.Line < e.Top) {
      e.Top = e.Line;
      Redraw();
    }
    if (e.store.LastLine > 1 && IsBlankLine(e.store.LastLine)) --e.store.LastLine;
    const int key = ReadKeyAt(CursorCol(), CursorRow());
    // 127 is the pointer moved down (DEL is no printable character).
    const bool text = (key >= 32 && key <= 126) || (key > ui::kMouseDown && ui::LastKeyTyped);
    const ui::EditPlace before = PlaceNow();
    Command command = Command::None;
    if (text) {
      TypeChar(static_cast<char>(key));
    } else {
      command = IsPrefixKey(key) ? ReadPrefixed(key) : CommandOfKey(key);
      outcome = RunCommand(command);
    }
    // Must come before RecordChange, which reads Col and Line for the place the history keeps as
    // the one after the change.
    e.Col = std::clamp(e.Col, 1, kTextWidth);
    e.Line = std::clamp(e.Line, 1, kMaxLines);
    // Typed keys are recorded with their character, so that a run of typing can become one step.
    // Undo and Redo are left out: they move within the history and are no new change.
    if (text) {
      RecordChange(before, ui::EditKind::Typing, static_cast<char>(key));
    } else if (command != Command::Undo && command != Command::Redo) {
      RecordChange(before, KindOf(command), TypedBy(command));
    }
    Redraw();
    StatusLine();
    // The restore copy is renewed only when the cursor is on another line than restoreLine;
    // changes made within one line leave the copy as it was.
    if (e.Line != e.restoreLine) TakeRestoreCopy();
  }
  return outcome == Outcome::Store;
}

}  // namespace

// The caller's lines are read once at the start and written only at the end, so throwing the
// changes away just means not copying back. Index n is line n; element 0 is not touched.
bool EditText(CardLines& lines) {
  EditorState& e = E();
  ui::Footer.FooterText(EditingFooter());
  ui::CursorOff();
  ClearStore();
  e.block = EditorBlock{};
  e.Top = e.Col = e.Line = 1;
  // Cleared before the loading: SetLine shows its message only while this is false, so a shortage
  // left from an earlier run would silence it.
  e.store.memoryFull = false;
  for (int n = 1; n <= kMaxLines; ++n) SetLine(n, lines[static_cast<std::size_t>(n)]);
  // Has to follow the loading loop; started earlier, the history would begin with an empty store.
  StartUndo();
  Redraw();
  StatusLine();
  TakeRestoreCopy();
  bool kept = false;
  {
    ui::FieldScope field;
    kept = KeyLoop();
  }
  EndUndo();
  if (kept) {
    for (int n = 1; n <= kMaxLines; ++n) {
      const TextLine t = GetLine(n);
      lines[static_cast<std::size_t>(n)].assign(t.data(), static_cast<std::size_t>(kTextWidth));
    }
  }
  ClearStore();
  e.block = EditorBlock{};
  ui::CursorOff();
  DrawFrameLine();
  if (kept) ui::Footer.FooterText(SavingFooter());
  return kept;
}

}  // namespace editor
