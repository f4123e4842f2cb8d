#include "browse/card_view.h"

#include <string>

#include "browse/card_commands.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "forms/card_window.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "frame/footer.h"
#include "frame/menu_engine.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"

namespace browse {

CardViewState g_cardView;

namespace {

// The card kept while stepping; reused so a step does not allocate.
Card& Kept() {
  static Card kept;
  return kept;
}

// Scratch for the key a read or index step hands back; the next call overwrites it.
std::string& Found() {
  static std::string found;
  return found;
}

void Step(bool forward) {
  Card& kept = Kept();
  // A failed read may already have changed CurrentCard, so the copy is taken first.
  kept = shell::CurrentCard;
  if (forward)
    ReadNextCard(g_cards.Store, shell::CurrentCard, Found());
  else
    ReadPrevCard(g_cards.Store, shell::CurrentCard, Found());
  if (StoreOk) {
    RedrawCard();
    return;
  }
  ui::ErrorTone();
  shell::CurrentCard = kept;
  // Reading the old title again also puts the title index cursor back on it, so the next step
  // starts from this card.
  ReadCard(g_cards.Store, shell::CurrentCard, Found(), true);
}

}  // namespace

void RedrawCard() {
  shell::HidePullDown();
  forms::ShowCardParts(shell::CurrentCard, {forms::kPartTitle, forms::kPartContent, forms::kPartMark});
  shell::ShowFooterCounts();
  shell::ShowPullDownAgain();
}

void RedrawMark() {
  forms::ShowCardParts(shell::CurrentCard, {forms::kPartMark});
  shell::ShowFooterCounts();
}

void ShowNextCard() { Step(true); }

void ShowPreviousCard() { Step(false); }

void ShowFirstCard() {
  RewindCardStore(g_cards.Store);
  shell::CurrentCard.Title.clear();
  ReadNextCard(g_cards.Store, shell::CurrentCard, Found());
}

void ShowLastCard() {
  // After a rewind the cursor stands off the index, and a step back from there gives the last
  // entry.
  IndexRewind(g_cards.Store.TitleIndex);
  std::int32_t ref = 0;
  std::string& title = Found();
  IndexPrev(g_cards.Store.TitleIndex, ref, title);
  if (!StoreOk) return;
  // Copied out first, because title is the same string as Found(), which the read below reuses.
  shell::CurrentCard.Title = title;
  ReadCard(g_cards.Store, shell::CurrentCard, Found(), true);
}

bool ProgramEndConfirmed() {
  // Ended from outside (a hang-up or terminate signal): every read gives
  // Esc, so the question would only come back again and again.
  if (ui::g_keyReader.Leaving && ui::g_keyReader.Leaving()) {
    shell::ExitRequested = true;
    return true;
  }
  const int answer = ui::AskChoice("Programm beenden?");
  if (answer != ui::ChoiceWindow::kYes || ui::FieldExitCode != ui::kExitDone) return false;
  shell::ExitRequested = true;
  return true;
}

void AskFirstCard() {
  // The card gone last and the counters of before would stay behind the
  // message: the empty card and the footer of the empty file come first.
  shell::CurrentCard.Clear();
  forms::BlankCard(shell::CurrentCard);
  forms::ShowCardParts(shell::CurrentCard, {forms::kPartTitle, forms::kPartContent, forms::kPartMark});
  shell::ShowFooter("Bitte geben Sie die erste Karteikarte ein!", false);
  ui::MsgBox.SetLine(0, "A C H T U N G !");
  ui::MsgBox.SetLine(1, " ");
  ui::MsgBox.SetLine(2, "In der Kartei \"" + shell::WorkFileName + "\" ist keine Karte");
  ui::MsgBox.SetLine(3, "enthalten. Sie müssen jetzt eine Karteikarte"_cp);
  ui::MsgBox.SetLine(4, "erfassen, um weiterarbeiten zu können."_cp);
  ui::MsgBox.Show("");
  const int key = ui::WaitForKey();
  ui::MsgBox.Hide();
  // The way out: Alt+X ends the program (an empty set made by this run is
  // removed at exit), Esc asks first; "Nein" goes on to the first card.
  if (key == ui::kKeyAltX) {
    shell::ExitRequested = true;
    return;
  }
  if ((key == ui::kKeyEsc || key == ui::kMouseCancel) && ProgramEndConfirmed()) return;
  shell::ShowFooter("Bitte geben Sie die erste Karteikarte ein!", false);
  shell::CurrentCard.Clear();
  forms::BlankCard(shell::CurrentCard);
  if (g_cardView.EnterFirstCard)
    g_cardView.EnterFirstCard();
  else
    NewCard(true);
}

}  // namespace browse
