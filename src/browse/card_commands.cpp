#include "browse/card_commands.h"

#include <cstdint>
#include <functional>

#include "browse/card_view.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "forms/card_window.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "frame/disk_space.h"
#include "frame/footer.h"
#include "frame/menu_engine.h"
#include "storage/engine.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"

namespace browse {

CardCommandState g_cardCommands;

namespace {

constexpr std::uint16_t kKilobytesForACard = 10;
// A replaced card is written in full before its old chunks are freed: room
// for the largest card (13,902 bytes) must be there.
constexpr std::uint16_t kKilobytesForAReplacedCard = 14;
constexpr std::size_t kDuplicateStemLength = 64;
constexpr std::string_view kCopySuffix = "(Kopie)";

// Takes an open pull-down off the screen for the command and brings it back
// at the end; a command run inside another leaves that to the outer one.
class PullDownAway {
 public:
  PullDownAway() : hid_(shell::PullDownOnScreen()) {
    if (hid_) shell::HidePullDown();
  }
  ~PullDownAway() { Restore(); }
  PullDownAway(const PullDownAway&) = delete;
  PullDownAway& operator=(const PullDownAway&) = delete;
  void Restore() {
    if (hid_) shell::ShowPullDownAgain();
    hid_ = false;
  }
  // The pull-down stays away after the command.
  void Keep() { hid_ = false; }

 private:
  bool hid_;
};

bool Cancelled() { return ui::FieldExitCode == ui::kExitEsc; }

// For the time a command edits a card and stores it.
class EditingScope {
 public:
  EditingScope() { ++g_cardCommands.editing; }
  ~EditingScope() { --g_cardCommands.editing; }
  EditingScope(const EditingScope&) = delete;
  EditingScope& operator=(const EditingScope&) = delete;
};

// Title, content and mark of the current card; the pull-down is already away.
void DrawCurrentCard() {
  forms::ShowCardParts(shell::CurrentCard, {forms::kPartTitle, forms::kPartContent, forms::kPartMark});
}

void ClearCurrentCard() {
  shell::CurrentCard.Clear();
  forms::BlankCard(shell::CurrentCard);
}

// Reads the current card again by its exact title: the title index cursor
// and the mark flag are current afterwards.
bool ReadCurrentCardAgain() {
  ReadCard(g_cards.Store, shell::CurrentCard, g_cardCommands.found, true);
  return StoreOk;
}

// True when a card of exactly this title is stored (read into scratch).
bool ReadExistingCard(const std::string& title) {
  Card& scratch = g_cardCommands.scratch;
  scratch.Title = title;
  ReadCard(g_cards.Store, scratch, g_cardCommands.found, true);
  return StoreOk;
}

void EditAndStore() {
  Card& card = shell::CurrentCard;
  // Changes thrown away (Ctrl-K Q): the card stays as it is stored.
  const bool kept = forms::EditCardParts(card, {forms::kPartContent});
  // Without room for the new text the stored card stays as it is; the text
  // typed stays on screen, so it can be stored once there is room.
  if (kept && shell::EnoughDiskSpace(kKilobytesForAReplacedCard)) {
    ReplaceCard(g_cards.Store, card, card.Title);
  }
  DrawCurrentCard();
}

void NoTitleMessage() { ui::OkBox.ShowOk("Sie müssen einen Kartentitel angeben!"_cp); }

// Marks the card under its new title without the disk-space question: the
// mark only moves from the old title.
void MarkAgain(Card& card) {
  std::function<bool(std::uint16_t)> diskCheck;
  diskCheck.swap(g_cards.EnoughDiskSpace);
  MarkCard(card);
  diskCheck.swap(g_cards.EnoughDiskSpace);
}

}  // namespace

void CutTitle(std::string& title) {
  if (title.size() > static_cast<std::size_t>(MaxTitleLength)) title.resize(MaxTitleLength);
  const std::size_t last = title.find_last_not_of(' ');
  title.resize(last == std::string::npos ? 0 : last + 1);
}

bool EditingCard() { return g_cardCommands.editing > 0; }

void EditCard() {
  EditingScope editing;
  PullDownAway away;
  EditAndStore();
}

void NewCard(bool firstCardMode) {
  // An empty card file cannot be worked with, so the first card is taken
  // even after the warning.
  if (!shell::EnoughDiskSpace(kKilobytesForACard) && !firstCardMode) return;
  EditingScope editing;
  PullDownAway away;
  Card& card = shell::CurrentCard;
  g_cardCommands.kept = card;
  ClearCurrentCard();
  DrawCurrentCard();
  for (;;) {
    forms::EditCardParts(card, {forms::kPartTitle});
    const bool cancelled = Cancelled();
    // The first card's title field is a way out of the program too: Alt+X
    // (which ends the field as Enter does), or Esc and "Ja".
    if (firstCardMode && (ui::g_keyReader.LastCode == ui::kKeyAltX || (cancelled && ProgramEndConfirmed()))) {
      shell::ExitRequested = true;
      ClearCurrentCard();
      DrawCurrentCard();
      return;
    }
    CutTitle(card.Title);
    if (cancelled) {
      if (!firstCardMode) {
        card = g_cardCommands.kept;
        DrawCurrentCard();
        return;
      }
      // "Nein": the title typed so far stays in its field.
      forms::ShowCardParts(card, {forms::kPartTitle});
      continue;
    }
    if (card.Title.empty()) {
      NoTitleMessage();
      continue;
    }
    if (!ReadExistingCard(card.Title)) break;
    if (!firstCardMode) {
      card = g_cardCommands.scratch;
      DrawCurrentCard();
      ui::OkBox.ShowOk("Kartentitel bereits vorhanden, Karte kann editiert werden!");
      EditAndStore();
      return;
    }
    ui::OkBox.ShowOk("Ungültiger Kartentitel"_cp);
    g_cardCommands.typed = card.Title;
    ClearCurrentCard();
    card.Title = g_cardCommands.typed;
    DrawCurrentCard();
  }
  // A new card whose text is thrown away is not made; the first card of an
  // empty card file is, with the text it had (none).
  if (!forms::EditCardParts(card, {forms::kPartContent}) && !firstCardMode) {
    card = g_cardCommands.kept;
    DrawCurrentCard();
    return;
  }
  DrawCurrentCard();
  WriteCard(g_cards.Store, card, card.Title, true);
  ReadCurrentCardAgain();
  forms::ShowCardParts(card, {forms::kPartMark});
}

void DeleteCurrentCard() {
  PullDownAway away;
  Card& card = shell::CurrentCard;
  Card& next = g_cardCommands.scratch;
  UnmarkCard(card);
  next = card;
  ReadNextCard(g_cards.Store, next, g_cardCommands.found);
  DeleteCard(g_cards.Store, card.Title, true);
  card.Mark = " ";
  *shell::g_app.LastDeletedCard = card;
  card = next;
  if (!ReadCurrentCardAgain()) {
    // The deleted card was the last in title order: the first one follows.
    card.Title.clear();
    ReadCard(g_cards.Store, card, g_cardCommands.found, false);
    if (!StoreOk) AskFirstCard();
  }
  DrawCurrentCard();
}

void AskDeleteCurrentCard() {
  const int answer = ui::AskChoice("Aktuelle Karteikarte löschen ?"_cp);
  if (answer == ui::ChoiceWindow::kYes && ui::FieldExitCode != ui::kExitEsc) DeleteCurrentCard();
}

void RestoreCard() {
  Card& deleted = *shell::g_app.LastDeletedCard;
  if (deleted.Title.empty()) {
    ui::OkBox.ShowOk("Keine Karte zum Wiederherstellen vorhanden!");
    return;
  }
  Card& card = shell::CurrentCard;
  g_cardCommands.kept = card;
  card = deleted;
  card.Mark = " ";
  WriteCard(g_cards.Store, card, card.Title, true);
  if (StoreOk) {
    ReadCurrentCardAgain();
    RedrawCard();
    ui::OkBox.ShowOk("Karte wurde wieder in die Datei eingefügt!"_cp);
    deleted.Clear();
    forms::BlankCard(deleted);
    return;
  }
  // A card of that title exists again.  The deleted card stays kept, so it
  // can be restored once that title is free.
  card = g_cardCommands.kept;
  ui::OkBox.SetLine(0, "Karte kann nicht wiederhergestellt werden!");
  ui::OkBox.SetLine(1, "(Schlüssel schon vergeben)"_cp);
  ui::OkBox.ShowOk("");
}

void DuplicateCard() {
  if (!shell::EnoughDiskSpace(kKilobytesForACard)) return;
  EditingScope editing;
  PullDownAway away;
  Card& card = shell::CurrentCard;
  g_cardCommands.kept = card;
  std::string& title = card.Title;
  if (title.size() > kDuplicateStemLength) title.resize(kDuplicateStemLength);
  title.append(kCopySuffix);
  if (title.size() > static_cast<std::size_t>(MaxTitleLength)) title.resize(MaxTitleLength);
  DrawCurrentCard();
  shell::ShowFooter("Bitte geben Sie den neuen Kartentitel für die Kopie an"_cp, true);
  forms::EditCardParts(card, {forms::kPartTitle});
  CutTitle(title);
  const bool cancelled = Cancelled();
  bool stored = false;
  if (!title.empty() && !cancelled) {
    card.Mark = " ";
    WriteCard(g_cards.Store, card, title, true);
    stored = StoreOk;
  }
  if (!stored) {
    card = g_cardCommands.kept;
    if (!cancelled) ui::OkBox.ShowOk("Karte konnte nicht dupliziert werden!");
  }
  DrawCurrentCard();
  ReadCurrentCardAgain();
  forms::ShowCardParts(card, {forms::kPartMark});
  away.Keep();
}

void RetitleCard() {
  EditingScope editing;
  Card& card = shell::CurrentCard;
  std::string& oldTitle = g_cardCommands.kept.Title;
  oldTitle = card.Title;
  std::string& title = g_cardCommands.typed;
  title = card.Title;
  ui::CursorLine();
  shell::ShowFooter("Neuer Kartentitel angeben", true);
  static const std::string picture(MaxTitleLength + 3, 'X');
  // The card stays stored while the user types; it moves only once the new
  // title is settled.
  for (;;) {
    ui::AskText("Neuer Kartentitel", picture, title);
    CutTitle(title);
    if (Cancelled()) break;
    if (title.empty()) {
      NoTitleMessage();
      continue;
    }
    if (title != oldTitle && ReadExistingCard(title)) {
      ui::OkBox.ShowOk("Kartentitel bereits vorhanden");
      continue;
    }
    break;
  }
  ui::CursorOff();
  if (Cancelled() || title == oldTitle) {
    card.Title = oldTitle;
    ReadCurrentCardAgain();
    RedrawCard();
    return;
  }
  const bool wasMarked = IsCardMarked(card);
  // The card under its new title first: until the old title goes, both are
  // stored, so no moment of the move is without the card.
  Card& moved = g_cardCommands.scratch;
  moved = card;
  moved.Title = title;
  moved.Mark = " ";
  WriteCard(g_cards.Store, moved, title, true);
  if (wasMarked) MarkAgain(moved);
  UnmarkCard(card);
  DeleteCard(g_cards.Store, oldTitle, true);
  card = moved;
  ReadCurrentCardAgain();
  RedrawCard();
}

}  // namespace browse
