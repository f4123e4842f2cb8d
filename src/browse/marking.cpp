#include "browse/marking.h"

#include <cstdint>

#include "browse/card_commands.h"
#include "browse/card_view.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "forms/card_window.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "frame/footer.h"
#include "frame/menu_engine.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"
#include "ui/text_helpers.h"

namespace browse {

MarkingState g_marking;

namespace {

bool Confirmed(std::string_view question) {
  const int answer = ui::AskChoice(question);
  return answer == ui::ChoiceWindow::kYes && ui::FieldExitCode != ui::kExitEsc;
}

// The current card read again by its exact title.
void ReadCurrentExactly() { ReadCard(g_cards.Store, shell::CurrentCard, g_marking.found, true); }

// Steps through marked cards from the current one.
void ShowMarked(bool forward) {
  Card& card = shell::CurrentCard;
  g_marking.kept = card;
  std::string& title = g_marking.key;
  if (FindMarkedTitle(card.Title, forward, title)) {
    card.Title = title;
    ReadCurrentExactly();
    if (StoreOk) {
      RedrawCard();
      return;
    }
  }
  ui::ErrorTone();
  card = g_marking.kept;
  ReadCurrentExactly();
}

}  // namespace

void MarkCurrent() {
  MarkCard(shell::CurrentCard);
  RedrawMark();
}

void UnmarkCurrent() {
  UnmarkCard(shell::CurrentCard);
  RedrawMark();
}

bool FindMarkedTitle(std::string_view from, bool forward, std::string& title) {
  if (!g_cards.MarkIndexOpen) return false;
  KeyIndex& ix = g_cards.MarkIndex;
  std::int32_t ref = 0;
  title.assign(from);
  IndexFind(ix, ref, title);
  if (forward) {
    if (StoreOk) {
      IndexNext(ix, ref, title);
    } else {
      title.assign(from);
      IndexSearch(ix, ref, title);
    }
  } else {
    if (!StoreOk) {
      // The first entry at or after the title; none leaves the cursor off
      // the index, and the step back then gives the last entry.
      title.assign(from);
      IndexSearch(ix, ref, title);
    }
    IndexPrev(ix, ref, title);
  }
  return StoreOk;
}

void ShowNextMarked() { ShowMarked(true); }

void ShowPreviousMarked() { ShowMarked(false); }

void UnmarkAll() {
  if (!Confirmed("Diese Funktion entfernt alle Markierungen! Fortfahren?")) return;
  Card& card = shell::CurrentCard;
  g_marking.kept = card;
  shell::ShowFooter("Bitte warten...", false);
  if (g_cards.MarkIndexOpen) {
    KeyIndex& ix = g_cards.MarkIndex;
    std::string& key = g_marking.key;
    std::int32_t ref = 0;
    // Each step looks the title after the last one up afresh: reading and
    // unmarking move the index cursor.  An entry whose card cannot be read
    // stays and is stepped over.
    IndexRewind(ix);
    IndexNext(ix, ref, key);
    while (StoreOk) {
      card.Title = key;
      ReadCurrentExactly();
      if (StoreOk) UnmarkCard(card);
      key = card.Title;
      IndexFind(ix, ref, key);
      if (StoreOk) {
        IndexNext(ix, ref, key);
      } else {
        key = card.Title;
        IndexSearch(ix, ref, key);
      }
    }
  }
  card = g_marking.kept;
  ReadCurrentExactly();
  RedrawCard();
}

void DeleteMarked() {
  Card& card = shell::CurrentCard;
  g_marking.kept = card;
  const bool wasMarked = IsCardMarked(card);
  std::string question = ui::NumberText(MarkedCount);
  question += " Karten löschen ?"_cp;
  if (!Confirmed(question)) return;

  shell::HidePullDown();
  shell::ShowFooter("Löschen der markierten Karteikarten...Bitte warten"_cp, false);
  KeyIndex& ix = g_cards.MarkIndex;
  std::string& key = g_marking.key;
  std::int32_t ref = 0;
  while (g_cards.MarkIndexOpen) {
    IndexRewind(ix);
    card.Title.clear();
    IndexNext(ix, ref, key);
    if (!StoreOk) break;
    card.Title = key;
    // The whole card, so that the copy kept for restoring is this card.
    ReadCurrentExactly();
    if (StoreOk) {
      DeleteCurrentCard();
    } else {
      // A mark whose card is gone: only the mark goes.
      UnmarkTitle(key);
      StoreOk = true;
    }
  }
  StoreOk = true;

  if (wasMarked) {
    ShowFirstCard();
  } else {
    card = g_marking.kept;
    ReadCard(g_cards.Store, card, g_marking.found, false);
    if (!StoreOk) ShowFirstCard();
  }
  // The pull-down is still away: drawn directly, then brought back.
  forms::ShowCardParts(card, {forms::kPartTitle, forms::kPartContent, forms::kPartMark});
  shell::ShowPullDownAgain();
}

bool NeedMarks() {
  if (MarkedCount != 0) return true;
  ui::OkBox.ShowOk("Es sind keine Karten markiert!");
  return false;
}

void StartCardWalk(bool markedOnly) {
  if (markedOnly) {
    if (g_cards.MarkIndexOpen) IndexRewind(g_cards.MarkIndex);
  } else {
    RewindCardStore(g_cards.Store);
  }
}

void NextCardInWalk(bool markedOnly) {
  if (markedOnly && !g_cards.MarkIndexOpen) {
    StoreOk = false;
    return;
  }
  KeyIndex& ix = markedOnly ? g_cards.MarkIndex : g_cards.Store.TitleIndex;
  std::int32_t ref = 0;
  std::string& key = g_marking.key;
  IndexNext(ix, ref, key);
  if (!StoreOk) return;
  shell::CurrentCard.Title = key;
  ReadCurrentExactly();
}

}  // namespace browse
