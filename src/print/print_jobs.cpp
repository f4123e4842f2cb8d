/*
 * Runs the print menu's jobs for one card, a walk over cards, or a list of titles. Each job stops
 * at once if the printer is not ready; otherwise it sends the start codes, prints, and finishes
 * through FinishJob. Both loops keep the current card, let the walk overwrite it, and restore it
 * at the end. StoreOk turning false is their signal that the walk is over.
 */
#include "print/print_jobs.h"

#include <string>

#include "browse/card_view.h"
#include "browse/marking.h"
#include "cards/card_state.h"
#include "frame/app_state.h"
#include "frame/footer.h"
#include "platform/cp437.h"
#include "print/card_layouts.h"
#include "print/output_filter.h"
#include "print/print_state.h"
#include "print/printer_status.h"
#include "storage/engine.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace print {
namespace {

// Esc typed while a job runs (any other key is dropped).
bool UserStopped() {
  // Returns at once when nothing is waiting, so the loops can ask after each card without pausing
  // the job.
  if (!ui::KeyOrClickWaiting()) return false;
  const int key = ui::ReadKeyCode();
  if (key != ui::kKeyEsc && key != ui::kMouseCancel) return false;
  ui::OkBox.ShowOk("Ausdruck vom Benutzer abgebrochen");
  return true;
}

void FinishJob() {
  // The form feed must come before EndPrintJob, which delivers what was written so far.
  FormFeed();
  EndPrintJob();
}

void CardLoop(bool markedOnly) {
  const Card kept = shell::CurrentCard;
  browse::StartCardWalk(markedOnly);
  int count = 0;
  while (PrinterReady()) {
    browse::NextCardInWalk(markedOnly);
    if (!StoreOk) break;
    ++count;
    shell::ShowFooter("Drucke Karte Nr. " + std::to_string(count), false);
    // Asked again because the printer may have stopped being ready since the loop condition; the
    // card is then not printed.
    if (PrinterReady()) {
      browse::RedrawCard();
      PrintCard();
    }
    if (UserStopped()) break;
  }
  // The end of the walk leaves StoreOk false; it is set back so that later code does not take this
  // for a store error.
  StoreOk = true;
  shell::CurrentCard = kept;
  browse::RedrawCard();
}

void PrintHeading() {
  PrintLine("Liste der Kartentitel       Kartei:" + shell::WorkFileName + "    Kartenanzahl:" +
            std::to_string(CardCount));
  PrintLine(RuleLine());
}

void ShowListCount(int count) {
  ui::MessageWindow& box = ui::MsgBox;
  box.SetLine(1, "Karte Nr.: " + std::to_string(count));
  // Centred between the borders: with x1 = 10 and x2 = 50 the text gets the 39 columns 11 to 49.
  ui::WriteCharsAt(box.x1 + 1, box.y1 + 2, ui::JustifyCentre(box.lines[1], box.x2 - box.x1 - 1));
}

void TitleListLoop(bool markedOnly) {
  g_print.PrintAborted = false;
  const Card kept = shell::CurrentCard;
  browse::StartCardWalk(markedOnly);
  ui::MsgBox.SetLine(0, "- Ausdruck einer Liste -");
  ui::MsgBox.SetLine(1, " ");
  ui::MsgBox.Show("");
  const int P = g_print.Driver.pageLength;
  int L = 0, count = 0;
  bool pageBreak = false;
  while (PrinterReady()) {
    // After a page break the card already fetched has not been printed, so this pass neither
    // fetches nor counts another.
    if (!pageBreak) {
      browse::NextCardInWalk(markedOnly);
      if (!StoreOk) break;
      ++count;
      ShowListCount(count);
    }
    pageBreak = false;
    if (PrinterReady()) {
      if (P > 10) {
        if (L == 0) {
          for (int i = 0; i < 3; ++i) PrintLine("");
          PrintHeading();
          L = 5;
        }
        // L includes the five lines of gap and heading. With P = 20, titles are printed while L
        // runs from 5 to 16, which is 12 titles; at 17 three empty lines complete the 20.
        if (L == P - 3) {
          for (int i = 0; i < 3; ++i) PrintLine("");
          L = 0;
          pageBreak = true;
        }
      }
      if (!pageBreak) {
        PrintLine(ui::StripChar(shell::CurrentCard.Title, 'R', ' '));
        ++L;
      }
    }
    if (UserStopped()) break;
  }
  StoreOk = true;
  ui::MsgBox.Hide();
  shell::CurrentCard = kept;
  browse::RedrawCard();
}

}  // namespace

void PrintCurrentCard() {
  if (!PrinterReady()) return;
  StartPrintJob();
  // Set before PrintCard, so the job starts counting at the first line of a page.
  g_print.LineOnPage = 1;
  PrintCard();
  FinishJob();
}

void PrintCards(bool markedOnly) {
  if (!PrinterReady()) return;
  StartPrintJob();
  g_print.LineOnPage = 1;
  CardLoop(markedOnly);
  FinishJob();
}

void PrintTitleList(bool markedOnly) {
  if (!PrinterReady()) return;
  StartPrintJob();
  TitleListLoop(markedOnly);
  FinishJob();
}

}  // namespace print
