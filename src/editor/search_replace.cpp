#include "editor/search_replace.h"

#include <algorithm>
#include <string>

#include "editor/editor_screen.h"
#include "editor/line_tools.h"
#include "editor/text_store.h"
#include "platform/cp437.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/prompt_dialogs.h"

namespace editor {
namespace {

constexpr std::size_t kWordLength = 50;
constexpr std::string_view kOptionsPicture = "XXXX";

EditorState& E() { return g_editor; }
SearchSettings& Settings() { return g_editor.search; }

bool HasOption(std::string_view options, char letter) { return options.find(letter) != std::string_view::npos; }

// The prompt with the value under a picture of n "X"; false after Esc.
bool Ask(std::string_view prompt, std::size_t n, std::string& value) {
  ui::AskText(prompt, std::string(n, 'X'), value);
  return ui::FieldExitCode == ui::kExitDone;
}

bool AskOptions(std::string_view prompt, std::string& options) {
  ui::AskText(prompt, kOptionsPicture, options);
  options = cp437::UpperCase(options);
  return ui::FieldExitCode == ui::kExitDone;
}

// Column (1-based) of the first occurrence of word in line n (padded to 140
// characters), 0 when there is none.
int FindInLine(int n, std::string_view word, bool caseBlind) {
  const TextLine t = GetLine(n);
  std::string line(t.data(), t.size());
  std::string w(word);
  if (caseBlind) {
    line = cp437::UpperCase(line);
    w = cp437::UpperCase(w);
  }
  const std::size_t at = line.find(w);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int CursorCol() { return std::clamp(E().Col, 1, kTextWidth) + kTextLeft - 1; }
int CursorRow() { return E().Line - E().Top + kTextTop; }

std::string_view ReplaceQuestion() {
  return "Wort ersetzen? (J)a / (N)ein                             │ ESC : Abbrechen"_cp;
}

// The word at column b replaced; the column behind the replacement.
int ReplaceAt(int n, int b) {
  const SearchSettings& s = Settings();
  TextLine t = GetLine(n);
  DeleteChars(t, b, static_cast<int>(s.ReplaceFind.size()));
  InsertChars(t, b, s.ReplaceWith);
  SetLine(n, t);
  return b + static_cast<int>(s.ReplaceWith.size());
}

void EndReplace() {
  StatusLine();
  ui::Footer.FooterText(EditingFooter());
}

}  // namespace

void SearchText(bool ask) {
  EditorState& e = E();
  SearchSettings& s = Settings();
  if (ask) {
    if (!Ask("Suchwort", kWordLength, s.SearchWord)) return;
    if (!AskOptions("Optionen (G,U)", s.SearchOptions)) return;
  }
  // Nothing to look for: every line would "hold" an empty word.
  if (s.SearchWord.empty()) return;
  if (HasOption(s.SearchOptions, 'G')) {
    e.Line = 1;
    std::erase(s.SearchOptions, 'G');  // a following Ctrl-L goes on from here
  }
  const bool caseBlind = HasOption(s.SearchOptions, 'U');
  int n = e.Line;
  for (; n <= e.store.LastLine; ++n) {
    if (const int col = FindInLine(n, s.SearchWord, caseBlind); col > 0) {
      e.Col = col;
      break;
    }
  }
  e.Line = n;  // LastLine + 1 when no line holds the word
  e.Top = ScrollTop(e.Line);
}

void SearchAgain() {
  if (Settings().SearchWord.empty()) return;
  if (E().Line < kMaxLines) ++E().Line;
  SearchText(false);
}

void ReplaceText() {
  EditorState& e = E();
  SearchSettings& s = Settings();
  if (!Ask("Suchwort", kWordLength, s.ReplaceFind)) return;
  if (!Ask("Ersatzwort", kWordLength, s.ReplaceWith)) return;
  if (!AskOptions("Optionen (G,U,N)", s.ReplaceOptions)) return;
  // Replacing nothing would put the replacement in front of every line.
  if (s.ReplaceFind.empty()) return;
  const bool caseBlind = HasOption(s.ReplaceOptions, 'U');
  const bool ask = !HasOption(s.ReplaceOptions, 'N');
  const int firstLine = HasOption(s.ReplaceOptions, 'G') ? 1 : e.Line;
  for (int n = firstLine; n <= e.store.LastLine; ++n) {
    int f = 0;  // columns up to here are done with
    for (;;) {
      const int b = FindInLine(n, s.ReplaceFind, caseBlind);
      if (b == 0 || b <= f) break;
      if (ask) {
        e.Line = n;
        e.Top = ScrollTop(e.Line);
        e.Col = b;
        Redraw();
        StatusLine();
        ui::Footer.FooterText(ReplaceQuestion());
        const int key = ReadKeyAt(CursorCol(), CursorRow());
        if (key == ui::kKeyEsc || key == ui::kMouseCancel) {
          EndReplace();
          return;
        }
        if (key != 'J' && key != 'j') {
          f = b;  // this place stays; the search goes on in the next line
          continue;
        }
      }
      f = ReplaceAt(n, b);
    }
  }
  e.Top = ScrollTop(e.Line);
  EndReplace();
}

}  // namespace editor
