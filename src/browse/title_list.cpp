/*
 * Shows a window of sixteen titles over a sorted index and turns keys into index steps, bar moves
 * or mark changes. The rows themselves hold the position: no index cursor is kept between keys, so
 * NextTitle and PrevTitle look a row's title up again and step from there. RunList fills the rows,
 * alternates HandleKey with a full redraw until a key leaves the list, then reads the card under
 * the bar. Both lists share g_titleList and its scratch strings, and markedOnly, which picks the
 * index, must be set before the first lookup.
 */
#include "browse/title_list.h"

#include <algorithm>
#include <cstdint>

#include "browse/card_view.h"
#include "browse/marking.h"
#include "browse/text_match.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace browse {

TitleListState g_titleList;

namespace {

constexpr int kTop = 3, kBottom = 23;  // frame rows
constexpr int kBarFore = 0, kBarBack = 7;
constexpr std::size_t kTitleWidth = 68;

// Window rows (1-based inside the frame) of the caption, the start and end
// marker lines and the first list row.
constexpr int kCaptionRow = 1, kStartRow = 2, kEndRow = 19, kFirstListRow = 3;

TitleListState& L() { return g_titleList; }

// Window column 1 is the first column inside the frame. With ListLeft 2 the row's left arrow,
// window column 2, lands on screen column 4.
int ScreenCol(int windowCol) { return L().ListLeft + windowCol; }
int ScreenRow(int windowRow) { return kTop + windowRow; }
// With the default columns 2 and 77 this gives 70: two places for the mark and 68 for the title.
// LineWidth is two more, for the arrow cell on either side.
int RowTextWidth() { return L().ListRight - L().ListLeft - 5; }
int LineWidth() { return L().ListRight - L().ListLeft - 3; }

int Fore() { return ui::MsgBox.fg; }
int Back() { return ui::MsgBox.bg; }

std::string DashLine(int width) {
  std::string line;
  for (int i = 0; i < width; ++i) line.append("─"_cp);
  return line;
}

// Adds one dash on each side per round, so the text stays centred but the result can be one longer
// than asked. " Anfang der Liste " has 18 characters; for a width of 71 it grows to 72, which
// equals LineWidth for the same window, so a plain dash line covers it completely.
std::string Marker(std::string_view text, std::size_t atLeast) {
  std::string m(text);
  while (m.size() < atLeast) {
    std::string wider;
    wider += "─"_cp;
    wider += m;
    wider.append("─"_cp);
    m.swap(wider);
  }
  return m;
}

KeyIndex& Index() { return L().markedOnly ? g_cards.MarkIndex : g_cards.Store.TitleIndex; }

// The mark index can be closed while the marked list is selected; the step functions then report
// no title instead of touching it.
bool IndexUsable() { return !L().markedOnly || g_cards.MarkIndexOpen; }

// The title after / before `from` in the list's index (from need not be in
// it any more).
bool NextTitle(const std::string& from, std::string& out) {
  if (!IndexUsable()) return false;
  std::int32_t ref = 0;
  std::string& key = L().step;
  // The lookup works on a copy because the index calls take the key by reference, and `from` is
  // often a list row that must stay as it is.
  key = from;
  IndexFind(Index(), ref, key);
  IndexNext(Index(), ref, out);
  return StoreOk;
}

bool PrevTitle(const std::string& from, std::string& out) {
  if (!IndexUsable()) return false;
  std::int32_t ref = 0;
  std::string& key = L().step;
  key = from;
  IndexFind(Index(), ref, key);
  if (!StoreOk) {
    // A title that was just unmarked is no longer in the mark index. The key is set again after
    // the failed lookup, and the search then places the index by order, so that the step back
    // starts from where the title would stand.
    key = from;
    IndexSearch(Index(), ref, key);
  }
  IndexPrev(Index(), ref, out);
  return StoreOk;
}

bool FirstTitle(std::string& out) {
  if (!IndexUsable()) return false;
  std::int32_t ref = 0;
  IndexRewind(Index());
  IndexNext(Index(), ref, out);
  return StoreOk;
}

bool LastTitle(std::string& out) {
  if (!IndexUsable()) return false;
  std::int32_t ref = 0;
  // The same rewind serves both ends: a step forward from it gives the first title, a step back
  // the last.
  IndexRewind(Index());
  IndexPrev(Index(), ref, out);
  return StoreOk;
}

// Whether a card of exactly this title is stored.
bool CardExists(const std::string& title) {
  std::int32_t ref = 0;
  std::string& key = L().step;
  key = title;
  // Looks in the title index even while the marked list is shown, since a mark alone does not
  // prove that the card is there. Overwrites the scratch string `step`.
  IndexFind(g_cards.Store.TitleIndex, ref, key);
  return StoreOk;
}

std::string& Row(int bar) { return L().ListRows[static_cast<std::size_t>(bar - 1)]; }

int FilledRows() {
  int n = 0;
  while (n < kListRows && !Row(n + 1).empty()) ++n;
  return n;
}

// The next title enters at the bottom.
void ScrollUp(std::string& entering) {
  auto& rows = L().ListRows;
  // Rotating moves the strings without copying their text. After the swap `entering` holds the
  // title that left the window, so callers must fetch a new one before using it again.
  std::rotate(rows.begin(), rows.begin() + 1, rows.end());
  rows.back().swap(entering);
}

// The previous title enters at the top.
void ScrollDown(std::string& entering) {
  auto& rows = L().ListRows;
  std::rotate(rows.rbegin(), rows.rbegin() + 1, rows.rend());
  rows.front().swap(entering);
}

// Rows from the start title downwards; the rest empty.
int FillDown(const std::string& start) {
  Row(1) = start;
  int n = 1;
  while (n < kListRows && NextTitle(Row(n), Row(n + 1))) ++n;
  // Clearing starts at the row the last NextTitle failed on, so nothing that call may have left
  // there shows up as a title.
  for (int i = n + 1; i <= kListRows; ++i) Row(i).clear();
  return n;
}

// The start title on row 1 with the bar on it; when the index ends early,
// earlier titles come in at the top and push the rows and the bar down.
void FillFrom(const std::string& start) {
  // `start` may be L().key itself. That works because FillDown copies it to row 1 before the same
  // buffer is reused for the entering titles. Example: with ten titles and the eighth as start,
  // FillDown fills 3 rows, seven earlier titles are pushed in above, and the bar ends on row 8.
  L().key = start;
  int n = FillDown(L().key);
  L().ListBar = 1;
  std::string& entering = L().key;
  while (n < kListRows && PrevTitle(Row(1), entering)) {
    ScrollDown(entering);
    ++n;
    ++L().ListBar;
  }
}

void DrawRow(int bar) {
  TitleListState& s = L();
  const std::string& title = Row(bar);
  std::string& text = s.line;
  text.assign("  ");
  text.append(title, 0, std::min(title.size(), kTitleWidth));
  text.resize(2 + kTitleWidth, ' ');
  // The first resize pads a short title to the full title width; this one fits the text to the
  // actual window, cutting it when the window is narrower.
  text.resize(static_cast<std::size_t>(RowTextWidth()), ' ');
  // Every title in the marked list carries a mark, so the lookup is skipped there.
  if (!title.empty() && (s.markedOnly || IsTitleMarked(title))) text[0] = '*';
  const int row = ScreenRow(kFirstListRow + bar - 1);
  if (bar == s.ListBar && !title.empty()) {
    ui::WriteAt(ScreenCol(2), row, kBarFore, kBarBack, "►"_cp);
    ui::WriteAt(ScreenCol(3), row, kBarFore, kBarBack, text);
    ui::WriteAt(ScreenCol(3) + RowTextWidth(), row, kBarFore, kBarBack, "◄"_cp);
  } else {
    ui::WriteAt(ScreenCol(2), row, Fore(), Back(), " ");
    ui::WriteAt(ScreenCol(3), row, Fore(), Back(), text);
    ui::WriteAt(ScreenCol(3) + RowTextWidth(), row, Fore(), Back(), " ");
  }
}

void DrawRows() {
  for (int bar = 1; bar <= kListRows; ++bar) DrawRow(bar);
}

void DrawMarkers(bool start, bool end) {
  TitleListState& s = L();
  ui::WriteAt(ScreenCol(2), ScreenRow(kStartRow), Fore(), Back(),
              start ? std::string_view(s.StartMarker) : std::string_view(DashLine(LineWidth())));
  // The end marker's row is blanked first, because without a marker nothing else is written over
  // it.
  ui::ClearRect(ScreenCol(1), ScreenRow(kEndRow), s.ListRight - 1, ScreenRow(kEndRow), Fore(), Back());
  if (end) ui::WriteAt(ScreenCol(2), ScreenRow(kEndRow), Fore(), Back(), s.EndMarker);
}

void ShowListFooter() {
  const std::string& prefix = L().QuickPrefix;
  if (prefix.empty()) {
    ui::Footer.FooterText("[Up,Down,PgUp,PgDn,Home,End]:Blättern/Anfang/Ende  [+,-]:Auswahl  [ESC]:Abbruch"_cp);
    return;
  }
  std::string text = prefix;
  text += '*';
  ui::Footer.FooterText(text);
}

bool IsQuickSearchKey(int key) {
  // These two mark and unmark, so they can never be part of a quick search, even for titles that
  // contain them.
  if (key == '+' || key == '-') return false;
  if (key >= 32 && key <= 126) return true;
  for (char c : "üäÄöÖÜß"_cp)
    if (key == static_cast<unsigned char>(c)) return true;
  return false;
}

// The first title in title order that begins with the prefix case-blind
// (FoldCase): the titles beginning with each byte that folds as the
// prefix's first character are walked from the first of them.  False when
// no title does.
bool FindFoldedPrefix(const std::string& prefix, std::string& found) {
  bool have = false;
  const char first = FoldCase(prefix[0]);
  std::string& key = L().line;
  // Upper and lower case of a letter lie apart in the index, so each spelling of the first byte
  // has its own stretch to walk. Example: for "mü" the titles "MUT", "Müller" and "mühle" give
  // "Müller" in the M stretch; the m stretch then stops at once, because "mühle" sorts after the
  // title already found. The prefix must not be empty and the index must be usable, and `found`
  // must not be L().line, which serves as the walking key.
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    if (FoldCase(byte) != first) continue;
    key.assign(1, byte);
    std::int32_t ref = 0;
    IndexSearch(Index(), ref, key);
    while (StoreOk && !key.empty() && key[0] == byte && !(have && key >= found)) {
      if (BeginsFolded(key, prefix)) {
        found = key;
        have = true;
        break;
      }
      IndexNext(Index(), ref, key);
    }
  }
  // The walk normally ends on a failed search or step; that is not an error for the caller.
  StoreOk = true;
  return have;
}

void QuickSearch(int key) {
  TitleListState& s = L();
  if (s.QuickPrefix.size() >= kMaxQuickPrefix) {
    ui::ErrorTone();
    return;
  }
  // The character is added on trial and taken back below if the search leads to no stored card, so
  // a rejected key leaves rows and prefix as they were.
  s.QuickPrefix += static_cast<char>(key);
  std::string& found = s.key;
  found = s.QuickPrefix;
  std::int32_t ref = 0;
  bool ok = false;
  if (IndexUsable()) {
    if (FindFoldedPrefix(s.QuickPrefix, found)) {
      ok = CardExists(found);
    } else {
      // No title begins with the prefix, so the list goes to the next title in index order. In the
      // full list the character is kept even then; in the marked list the list moves but the
      // character is dropped again.
      found = s.QuickPrefix;
      IndexSearch(Index(), ref, found);
      ok = StoreOk && CardExists(found);
    }
  }
  if (!ok) {
    s.QuickPrefix.pop_back();
    ui::ErrorTone();
    return;
  }
  const bool begins = BeginsFolded(found, s.QuickPrefix);
  FillFrom(found);
  if (s.markedOnly && !begins) s.QuickPrefix.pop_back();
}

// "-" in the marked list: the title leaves the list.  False when no marked
// card is left.
bool DropFromMarkedList() {
  TitleListState& s = L();
  if (MarkedCount == 0) return false;
  std::string& start = s.key;
  bool have = false;
  if (s.ListBar == 1) {
    // The title on row 1 is the one just unmarked, so the list restarts at its successor. With the
    // bar lower down, row 1 is still marked and the rows are refilled from it, which closes the
    // gap under the bar.
    have = NextTitle(Row(1), start);
  } else {
    start = Row(1);
    have = true;
  }
  if (have) {
    const int bar = s.ListBar;
    FillDown(start);
    s.ListBar = bar;
  } else if (LastTitle(start)) {
    FillFrom(start);
  } else {
    return false;
  }
  const int filled = FilledRows();
  if (filled == 0) return false;
  // Removing the last of three rows leaves two, so the bar moves from 3 to 2.
  if (s.ListBar > filled) s.ListBar = filled;
  return true;
}

// The bar moves; the markers say when an end is reached.
struct Markers {
  bool start = false;
  bool end = false;
};

void AfterPageDownOrEnd(Markers& m) {
  // A filled last row means a full page, and the bar is left alone. Otherwise it goes to the last
  // filled row, or to row 1 when there is none.
  if (!Row(kListRows).empty()) return;
  L().ListBar = std::max(1, FilledRows());
  m.end = true;
}

// One key of the list; false when the list is left.
bool HandleKey(int key, Markers& m) {
  TitleListState& s = L();
  std::string& entering = s.key;
  const bool afterEnd = s.afterEnd;
  // The flag holds for one key only: directly after End, an Up that cannot move does not show the
  // start marker.
  s.afterEnd = false;
  switch (key) {
    case ui::kKeyDown:
    case ui::kMouseDown:
      if (s.ListBar < kListRows && !Row(s.ListBar + 1).empty())
        ++s.ListBar;
      else if (s.ListBar == kListRows && NextTitle(Row(kListRows), entering))
        ScrollUp(entering);
      else
        m.end = true;
      return true;
    case ui::kKeyUp:
    case ui::kMouseUp:
      if (s.ListBar > 1)
        --s.ListBar;
      else if (!Row(1).empty() && PrevTitle(Row(1), entering))
        ScrollDown(entering);
      else if (!afterEnd)
        m.start = true;
      return true;
    case ui::kKeyPgDn:
      if (!Row(kListRows).empty()) {
        int n = 0;
        // A page is up to sixteen single steps, each from the current last row. If the index ends
        // before that, the bar drops to the bottom row and the end marker shows.
        while (n < kListRows && NextTitle(Row(kListRows), entering)) {
          ScrollUp(entering);
          ++n;
        }
        if (n < kListRows) {
          s.ListBar = kListRows;
          m.end = true;
        }
      }
      AfterPageDownOrEnd(m);
      return true;
    case ui::kKeyPgUp: {
      int n = 0;
      while (n < kListRows && !Row(1).empty() && PrevTitle(Row(1), entering)) {
        ScrollDown(entering);
        ++n;
      }
      if (n < kListRows) {
        s.ListBar = 1;
        m.start = true;
      }
      return true;
    }
    case ui::kKeyHome:
      if (FirstTitle(entering)) FillFrom(entering);
      m.start = true;
      return true;
    case ui::kKeyEnd:
      if (LastTitle(entering)) {
        std::string& top = s.line;
        top = entering;
        // Walks back fifteen titles from the last one: with 20 titles it stops at the fifth, and
        // rows 1-16 show 5 to 20. `top` keeps the last title that was really found, so a failed
        // step at the start of the index does no harm. It may not be `step`, which PrevTitle
        // overwrites.
        for (int i = 1; i < kListRows && PrevTitle(top, entering); ++i) top = entering;
        entering = top;
        FillDown(entering);
        s.ListBar = kListRows;
      }
      AfterPageDownOrEnd(m);
      m.end = true;
      s.afterEnd = true;
      return true;
    case '+':
      if (!s.markedOnly && !Row(s.ListBar).empty()) MarkTitle(Row(s.ListBar));
      return true;
    case '-':
      if (Row(s.ListBar).empty()) return true;
      UnmarkTitle(Row(s.ListBar));
      if (!s.markedOnly) return true;
      s.step = Row(s.ListBar);  // the card to show if the list closes
      if (DropFromMarkedList()) return true;
      for (auto& row : s.ListRows) row.clear();
      // The list is about to close without marked titles, but RunList still reads the card under
      // the bar, so the title just unmarked is put there.
      Row(1) = s.step;
      s.ListBar = 1;
      return false;
    case ui::kKeyCtrlLeft:
    case ui::kKeyCtrlRight:
      if (s.markedOnly) return true;
      if (FindMarkedTitle(Row(s.ListBar), key == ui::kKeyCtrlRight, entering) && CardExists(entering))
        FillFrom(entering);
      else
        ui::ErrorTone();
      return true;
    case ui::kKeyF1:
      ShowListHelp();
      return true;
    case ui::kKeyBackspace:
      s.QuickPrefix.clear();
      ShowListFooter();
      return true;
    case ui::kMouseClick:  // chooses the title clicked; elsewhere nothing
      for (int bar = 1; bar <= kListRows; ++bar)
        if (!Row(bar).empty() &&
            ui::ClickedAt(ScreenCol(2), ScreenCol(3) + RowTextWidth(), ScreenRow(kFirstListRow + bar - 1))) {
          s.ListBar = bar;
          return false;
        }
      return true;
    // All of these leave in the same way; RunList makes the card under the bar current after Esc
    // as well as after Enter.
    case ui::kKeyEnter:
    case ui::kKeyEsc:
    case '~':
    case ui::kMouseCancel:
      return false;
    default:
      // With 20 cards or fewer, letter keys do nothing.
      if (IsQuickSearchKey(key) && CardCount > 20) {
        QuickSearch(key);
        ShowListFooter();
      }
      return true;
  }
}

void RunList(const std::string& start, std::string_view caption) {
  TitleListState& s = L();
  if (s.StartMarker.empty()) ConfigureTitleLists(s.ListLeft, s.ListRight, s.TitleCaption, s.MarkedCaption);
  s.QuickPrefix.clear();
  s.afterEnd = false;
  for (auto& row : s.ListRows) row.clear();
  ui::OpenWindow(s.ListLeft, kTop, s.ListRight, kBottom, Fore(), Back(), ui::kFrameSingle, "", true,
                 ui::g_dialogSettings.ShadowOn);
  ui::WriteAt(ScreenCol(kCaptionRow), ScreenRow(kCaptionRow), Fore(), Back(), caption);
  FillFrom(start);
  Markers markers;
  DrawMarkers(false, false);
  DrawRows();
  ShowListFooter();
  for (;;) {
    const int key = ui::ReadKeyCode();
    // Fresh markers for every key, so a start or end marker disappears with the next key that does
    // not set it again.
    markers = Markers{};
    const bool stay = HandleKey(key, markers);
    if (!stay) break;
    DrawMarkers(markers.start, markers.end);
    DrawRows();
  }

  if (s.markedOnly) s.MarkedListStart = Row(1);
  ui::CloseWindow();
  Card& card = shell::CurrentCard;
  // The current card is kept so that it can be put back and read again when the chosen title
  // cannot be read, for example because the row is empty.
  s.kept = card;
  card.Title = Row(s.ListBar);
  ReadCard(g_cards.Store, card, s.key, true);
  if (!StoreOk) {
    card = s.kept;
    ReadCard(g_cards.Store, card, s.key, true);
  }
  StoreOk = true;
  RedrawCard();
}

}  // namespace

void ResetTitleListState() {
  g_titleList = TitleListState{};
  ConfigureTitleLists(2, 77, "", "");
}

void ConfigureTitleLists(int left, int right, std::string_view titleCaption, std::string_view markedCaption) {
  TitleListState& s = L();
  static constexpr std::string_view kDefaultCaption =
      "            Aufsteigend sortierte Karteikarten-Liste             ";
  s.ListLeft = left;
  s.ListRight = right;
  s.TitleCaption = titleCaption.empty() ? kDefaultCaption : titleCaption;
  s.MarkedCaption = markedCaption.empty() ? kDefaultCaption : markedCaption;
  // Two less than the frame's inner width; for columns 2 and 77 this is 71. The max keeps a very
  // narrow window from turning into a huge unsigned width.
  const std::size_t width = static_cast<std::size_t>(std::max(0, right - left - 4));
  s.StartMarker = Marker(" Anfang der Liste ", width);
  s.EndMarker = Marker("Ende der Liste", width);
}

void ShowTitleList() {
  TitleListState& s = L();
  s.markedOnly = false;
  std::string start = shell::CurrentCard.Title;
  if ((start.empty() || !CardExists(start)) && !FirstTitle(start)) return;
  RunList(start, s.TitleCaption);
}

void ShowMarkedList() {
  if (!NeedMarks()) return;
  TitleListState& s = L();
  // Must come before FirstTitle, which would otherwise look in the title index.
  s.markedOnly = true;
  std::string start = s.MarkedListStart;
  // The title remembered from the last visit may have been unmarked since; the list then starts at
  // the first marked title.
  if (start.empty() || !IsTitleMarked(start)) {
    if (!FirstTitle(start)) {
      StoreOk = true;
      ui::OkBox.ShowOk("Es sind keine Karten markiert!");
      return;
    }
  }
  RunList(start, s.MarkedCaption);
}

void ShowListHelp() {
  ui::MessageWindow& w = ui::MsgBox;
  w.SetLine(0, "- Listenfunktionen -");
  w.SetLine(1, " ");
  w.SetLine(2, "Oben  ▲ : Balken nach oben bewegen "_cp);
  w.SetLine(3, "Unten ▼ : Balken nach unten bewegen"_cp);
  w.SetLine(4, "PgUp    : eine Seite nach oben     ");
  w.SetLine(5, "PgDn    : eine Seite nach unten    ");
  w.SetLine(6, "Home    : Anfang der Liste         ");
  w.SetLine(7, "End     : Ende der Liste           ");
  w.SetLine(8, "Enter   : Karte auswählen          "_cp);
  w.SetLine(9, "ESC     : Liste abbrechen          ");
  w.SetLine(10, "+       : Karte markieren          ");
  w.SetLine(11, "-       : Kartenmarkierung aufheben");
  w.SetLine(12, "Shift ▲ : vorherige markierte Karte"_cp);
  w.SetLine(13, "Shift ▼ : nächste markierte Karte  "_cp);
  w.SetLine(14, "A..Z    : Schnellsuche             ");
  w.Show("");
  ui::WaitForKey();
  w.Hide();
}

}  // namespace browse
