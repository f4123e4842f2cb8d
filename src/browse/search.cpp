#include "browse/search.h"

#include <climits>
#include <cstdint>
#include <string_view>

#include "browse/card_commands.h"
#include "browse/card_view.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "editor/show_text.h"
#include "forms/form_template.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "frame/footer.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"

namespace browse {

SearchState g_search;

namespace {

enum class Scan { Titles, Content, WholeCard };
// How the walk goes on after a card.
enum class Next { NextCard, SearchOn, Stop };

constexpr std::size_t kWordLength = 35;
constexpr std::size_t kTitleEntryLength = 71;
constexpr int kHighlightFore = 15, kHighlightBack = 0;
// Screen places in the card window: the title row, the column of the first
// character of title and content, the row above content row 1.
constexpr int kTitleRow = 5;
constexpr int kFirstColumn = 6;
constexpr int kRowAboveContent = 6;

std::string_view Picture(std::size_t length) {
  static const std::string kXs(kTitleEntryLength, 'X');
  return std::string_view(kXs).substr(0, length);
}

std::string& WordOf(Scan scan) {
  switch (scan) {
    case Scan::Titles:
      return g_search.TitleSearchWord;
    case Scan::Content:
      return g_search.ContentSearchWord;
    case Scan::WholeCard:
      break;
  }
  return g_search.CardSearchWord;
}

std::string_view PromptOf(Scan scan) {
  switch (scan) {
    case Scan::Titles:
      return "Suchwort im Kartentitel";
    case Scan::Content:
      return "Suchwort im Karteninhalt";
    case Scan::WholeCard:
      break;
  }
  return "Suchwort in Karte";
}

void Highlight(int at, int row) {
  ui::SetAttrAt(kFirstColumn + at, row, ui::Colour(kHighlightFore, kHighlightBack),
                static_cast<int>(g_search.upperWord.size()));
}

Next Offer(bool withSearchOn) {
  ui::ChoiceBar& bar = ui::SearchBar;
  bar.SetChoices(withSearchOn ? "Nächste Karte/Weitersuchen/Abbrechen/"_cp : "Nächste Karte/Abbrechen/"_cp);
  const int chosen = bar.Run();
  if (ui::FieldExitCode == ui::kExitEsc) return Next::Stop;
  if (chosen == 1) return Next::NextCard;
  if (withSearchOn && chosen == 2) return Next::SearchOn;
  return Next::Stop;
}

// The current card (read completely) shown as a hit; it becomes the card
// to return to.
void ShowHitCard() {
  RedrawCard();
  g_search.kept = shell::CurrentCard;
}

Next ShowTitleHit(int at, bool withSearchOn) {
  ShowHitCard();
  Highlight(at, kTitleRow);
  return Offer(withSearchOn);
}

Next ShowLineHit(int line, int at) {
  ShowHitCard();
  // Through a form template lines 1-15 stay in their rows; otherwise the
  // content is scrolled so that the line is visible.
  int row = line;
  if (!g_search.area.FieldsOnly()) row = editor::ShowText(shell::CurrentCard.Lines, line);
  Highlight(at, kRowAboveContent + row);
  return Offer(true);
}

// The first content line from `from` on that holds the word (at: its
// column), or 0.
int FindInContent(const Card& card, int from, int& at) {
  const SearchArea& area = g_search.area;
  for (int line = from; line <= area.LastLine(); ++line) {
    const std::string& text = card.Lines[static_cast<std::size_t>(line)];
    if (text.empty()) continue;
    at = FindWordInLine(text, g_search.upperWord, area, line);
    if (at >= 0) return line;
  }
  return 0;
}

// Marks the card being examined; Stop when the disk-space guard refused.
Next MarkExamined(Scan scan) {
  Card& card = shell::CurrentCard;
  if (scan == Scan::Titles) {
    MarkTitle(g_search.title);
    return IsTitleMarked(g_search.title) ? Next::NextCard : Next::Stop;
  }
  MarkCard(card);
  return card.Mark == "*" ? Next::NextCard : Next::Stop;
}

void NoteHit(int line) {
  if (g_search.HitSeen) g_search.HitSeen(shell::CurrentCard.Title, line);
}

Next ExamineContent(bool markMode) {
  const Card& card = shell::CurrentCard;
  int at = 0;
  int line = FindInContent(card, 1, at);
  while (line != 0) {
    NoteHit(line);
    if (markMode) return MarkExamined(Scan::Content);
    Next next = ShowLineHit(line, at);
    if (next != Next::SearchOn) return next;
    line = FindInContent(card, line + 1, at);
  }
  return Next::NextCard;
}

Next Examine(Scan scan, bool markMode) {
  Card& card = shell::CurrentCard;
  switch (scan) {
    case Scan::Titles: {
      const int at = FindWord(g_search.title, g_search.upperWord);
      if (at < 0) return Next::NextCard;
      if (markMode) return MarkExamined(scan);
      card.Title = g_search.title;
      ReadCard(g_cards.Store, card, g_search.found, true);
      Next next = ShowTitleHit(at, false);
      // Showing the card moved the title index cursor: back to this title.
      std::int32_t ref = 0;
      g_search.found = g_search.title;
      IndexFind(g_cards.Store.TitleIndex, ref, g_search.found);
      return next;
    }
    case Scan::Content:
      return ExamineContent(markMode);
    case Scan::WholeCard: {
      const int at = FindWord(card.Title, g_search.upperWord);
      if (at >= 0) {
        NoteHit(0);
        if (markMode) return MarkExamined(scan);
        Next next = ShowTitleHit(at, true);
        if (next != Next::SearchOn) return next;
      }
      return ExamineContent(markMode);
    }
  }
  return Next::NextCard;
}

// The next card of the walk into CurrentCard (the title walk takes only the
// title); false at the end.  A card whose first chunk is missing comes with
// its title and no content, and the walk goes on after it.
bool TakeNext(Scan scan) {
  if (scan == Scan::Titles) {
    std::int32_t ref = 0;
    IndexNext(g_cards.Store.TitleIndex, ref, g_search.title);
    return StoreOk;
  }
  Card& card = shell::CurrentCard;
  g_search.entry = card.Title;
  ReadNextCard(g_cards.Store, card, g_search.found);
  return StoreOk || card.Title != g_search.entry;
}

// The next card of a content walk behind the prefilter: its title into
// g_search.title and, when the card may match, the whole card into
// CurrentCard (mayMatch).  False at the end, as TakeNext.
bool TakeNextFiltered(Scan scan, bool& mayMatch) {
  CardStore& store = g_cards.Store;
  std::string& title = g_search.title;
  if (!NextTitle(store, title, title)) return false;
  mayMatch = (scan == Scan::WholeCard && FindWord(title, g_search.upperWord) >= 0) ||
             g_search.prefilter.MayHold(title);
  if (!mayMatch) return true;
  Card& card = shell::CurrentCard;
  card.Title = title;
  ReadCard(store, card, g_search.found, true);
  return true;
}

// Waiting keys are looked at on a timer, not for every card: a look costs a
// system call.  Esc stops the walk after the card in hand.
class EscWatch {
 public:
  static constexpr std::int64_t kIntervalMs = 30;
  // True when Esc (or the cancelling mouse button) came since the last look.
  bool Pressed() {
    const std::int64_t now = platform::NowMs();
    if (now < nextLookMs_) return false;
    nextLookMs_ = now + kIntervalMs;
    if (!ui::KeyOrClickWaiting()) return false;
    const int key = ui::ReadKeyCode();
    return key == ui::kKeyEsc || key == ui::kMouseCancel;
  }

 private:
  std::int64_t nextLookMs_ = INT64_MIN;  // the first card looks at once
};

// The progress of a walk that passes over cards without taking them: the
// cards before the one the title index cursor stands on count as done.
void ProgressPassedTo(double position) {
  const auto before = static_cast<std::int32_t>(position * CardCount);
  if (before > shell::g_app.ProgressDone) shell::g_app.ProgressDone = before;
}

// A content walk behind the prefilter: only the cards the pass named are
// taken, in title order; the cards between them are passed over in the
// progress.  Esc typed before the walk stops it after the first card, as
// in the walk that takes every card.
bool WalkNamedCards(bool markMode, EscWatch& esc) {
  CardStore& store = g_cards.Store;
  Card& card = shell::CurrentCard;
  const std::vector<std::string>& titles = g_search.prefilter.Titles();
  if (esc.Pressed()) {
    shell::ProgressStep();
    if (NextTitle(store, "", g_search.title) && !titles.empty() && titles.front() == g_search.title) {
      card.Title = g_search.title;
      ReadCard(store, card, g_search.found, true);
      Examine(Scan::Content, markMode);
    }
    return false;
  }
  bool stopAfterThis = false;
  for (const std::string& title : titles) {
    card.Title = title;
    ReadCard(store, card, g_search.found, true);
    if (!IndexCursorOn(store.TitleIndex, title)) continue;  // no such card (any more)
    ProgressPassedTo(IndexCursorPosition(store.TitleIndex));
    shell::ProgressStep();
    if (esc.Pressed()) stopAfterThis = true;
    if (Examine(Scan::Content, markMode) == Next::Stop) return false;
    if (stopAfterThis) return false;
  }
  // The end: every card passed, and the step that finds no further one.
  if (shell::g_app.ProgressDone < CardCount) shell::g_app.ProgressDone = CardCount;
  shell::ProgressStep();
  return true;
}

// While a form template is in use only its fields are searched.
void FeedTemplateArea(SearchArea& area) {
  if (!forms::FormInUse) return;
  area.SetFieldsOnly();
  for (const forms::FormField& f : forms::g_formTemplate.FormFields) {
    if (f.col == 0) break;
    area.AddField(f.col, f.row, f.length);
  }
}

// Walks the card file; true when it ran to the end, false when stopped.
bool Walk(Scan scan, bool markMode) {
  g_search.area.SetWhole();
  FeedTemplateArea(g_search.area);
  PrepareSearchWord(WordOf(scan), g_search.upperWord);
  if (g_search.upperWord.empty()) return true;  // matches nothing

  // One pass over the data file tells which cards need to be read at all.
  const bool filtered = scan != Scan::Titles && g_search.UsePrefilter &&
                        g_search.prefilter.Build(g_cards.Store, g_search.upperWord);
  g_search.title = shell::CurrentCard.Title;
  shell::ProgressStart();
  EscWatch esc;
  // Content alone: the titles need not be stepped through at all.
  if (filtered && scan == Scan::Content) return WalkNamedCards(markMode, esc);
  bool stopAfterThis = false;
  for (;;) {
    shell::ProgressStep();
    if (esc.Pressed()) stopAfterThis = true;
    bool mayMatch = true;
    if (!(filtered ? TakeNextFiltered(scan, mayMatch) : TakeNext(scan))) return true;
    if (mayMatch && Examine(scan, markMode) == Next::Stop) return false;
    if (stopAfterThis) return false;
  }
}

void RunScan(Scan scan, bool markMode) {
  Card& card = shell::CurrentCard;
  g_search.kept = card;
  card.Title.clear();
  RewindCardStore(g_cards.Store);

  ui::CursorLine();
  shell::ShowFooter("Bitte geben Sie das Suchwort ein!", true);
  ui::AskText(PromptOf(scan), Picture(kWordLength), WordOf(scan));
  ui::CursorOff();

  if (ui::FieldExitCode != ui::kExitEsc) {
    g_search.barText = ui::SearchBar.choiceText;
    const bool ranOut = Walk(scan, markMode);
    ui::SearchBar.SetChoices(g_search.barText);
    StoreOk = true;
    if (ranOut && !markMode) {
      shell::ShowFooter("", false);
      ui::OkBox.ShowOk(scan == Scan::Titles ? "Es wurden keine (weiteren) Karten gefunden!"
                                            : "Keine (weiteren) Karten gefunden!");
    }
  }

  card = g_search.kept;
  ReadCard(g_cards.Store, card, g_search.found, false);
  StoreOk = true;
  if (markMode)
    RedrawMark();
  else
    RedrawCard();
}

}  // namespace

void ResetSearchState() { g_search = SearchState{}; }

void SearchExactTitle() {
  Card& card = shell::CurrentCard;
  g_search.kept = card;
  shell::ShowFooter("Geben Sie den gesuchten Kartentitel ein!", true);
  std::string& entry = g_search.entry;
  entry.clear();
  ui::AskText("Kartentitel", Picture(kTitleEntryLength), entry);
  if (ui::FieldExitCode == ui::kExitEsc) return;
  CutTitle(entry);
  card.Title = entry;
  ReadCard(g_cards.Store, card, g_search.found, true);
  if (!StoreOk) {
    card = g_search.kept;
    ReadCard(g_cards.Store, card, g_search.found, true);
    StoreOk = true;
    ui::OkBox.ShowOk("Kartentitel nicht vorhanden!");
  }
  RedrawCard();
}

void ScanTitles(bool markMode) { RunScan(Scan::Titles, markMode); }

void ScanContent(bool markMode) { RunScan(Scan::Content, markMode); }

void ScanWholeCard(bool markMode) { RunScan(Scan::WholeCard, markMode); }

}  // namespace browse
