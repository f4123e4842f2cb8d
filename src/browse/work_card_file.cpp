/*
 * Brings the work set from its name to a card on the screen, and closes or stops it again.
 * OpenCardFileSet keeps a fixed order: journals, lock, refusal texts, check, store files, replay,
 * new log, card, counts. From the refusal texts to the store files, a step that fails gives the
 * lock back before its result is returned. Between calls g_workFile holds the lock with its base
 * and the renames the journals made, while StoreOk and StoreError carry the outcome of the store
 * steps.
 */
#include "browse/work_card_file.h"

#include "browse/card_view.h"
#include "browse/set_repair.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "cards/check/set_journal.h"
#include "cards/set_log.h"
#include "platform/file_names.h"
#include "forms/card_window.h"
#include "forms/form_template.h"
#include "platform/cp437.h"
#include "platform/file_error_text.h"
#include "platform/file_io.h"
#include "frame/app_state.h"
#include "frame/menu_engine.h"
#include "storage/engine.h"
#include "ui/dialogs.h"
#include "ui/screen_kit.h"

namespace browse {

WorkFileState g_workFile;

namespace {

// An argument the card reads below need; its content is not looked at here.
std::string& Found() {
  static std::string found;
  return found;
}

}  // namespace

// Locked does not prove that a lock is held: a set without a .DAT gives it too, and then Held()
// stays false and lockedBase empty. A new set therefore needs a second call once its .DAT exists.
platform::LockResult LockCardFileSet(std::string_view base) {
  if (g_workFile.lock.Held() && g_workFile.lockedBase == base) return platform::LockResult::Locked;
  // One lock at a time: the lock on another set is given up first, even if the new one then cannot
  // be had.
  UnlockCardFileSet();
  const std::string dat = CardSetFileName(base, ".DAT");
  if (!platform::FileExists(dat)) return platform::LockResult::Locked;  // nothing to lock yet
  platform::LockResult r = g_workFile.lock.Acquire(dat);
  if (r == platform::LockResult::Locked) g_workFile.lockedBase = std::string(base);
  return r;
}

void UnlockCardFileSet() {
  g_workFile.lock.Release();
  g_workFile.lockedBase.clear();
}

std::string LockedMessage(std::string_view base) {
  return "Die Kartei \"" + std::string(base) + "\" wird bereits von einem anderen Programm bearbeitet!";
}

std::string PartialSetMessage(std::string_view base) {
  return std::string("Die Kartei \"") + std::string(base) +
         std::string("\" ist unvollständig (.DAT, .ZKX oder .CRP fehlt). Bitte mit KARTREST wiederherstellen."_cp);
}

// The first reason found wins, and missing files come last: with an unreadable .ZKX and no .CRP,
// the text names the .ZKX and not the partial set.
std::string SetRefusalMessage(std::string_view base) {
  if (!platform::DirectoryWritable("")) {
    return std::string("Im Verzeichnis "_cp) + platform::CurrentDirectory() +
           std::string(" kann nicht geschrieben werden. Die Kartei \""_cp) + std::string(base) +
           std::string("\" kann dort weder angelegt noch bearbeitet werden."_cp);
  }
  const SetFileAccess access = UnusableSetFile(base);
  if (!access.name.empty()) {
    return std::string("Die Datei "_cp) + access.name +
           std::string(access.readable ? " ist schreibgeschützt und kann nicht geschrieben werden."_cp
                                       : " kann nicht gelesen werden (Zugriff verweigert)."_cp) +
           std::string(" Bitte die Zugriffsrechte prüfen."_cp);
  }
  if (CardSetFilesState(base) == CardSetFiles::Partial) return PartialSetMessage(base);
  return {};
}

std::string OpenFailedMessage(std::string_view base, int code) {
  return std::string("Die Kartei \""_cp) + std::string(base) + std::string("\" kann nicht geöffnet werden ("_cp) +
         platform::FileErrorReason(code) + ").";
}

namespace {

// What opening mended in the side files, told once: the .INF in the footer,
// the set-aside .TAG in a window.
void TellSideFileRepairs(std::string_view base) {
  // Holds what the latest OpenCardSetFiles mended, which starts this record afresh, so it is read
  // only after that call.
  const SideFileRepairs& r = LastSideFileRepairs();
  if (r.infoReset) {
    ui::Footer.FooterFlash(std::string("Hinweis: "_cp) + CardSetFileName(base, ".INF") +
                           std::string(" war beschädigt; kein Formular eingestellt. [Taste]"_cp));
    ui::WaitForKey();
    ui::Footer.FooterRestore();
  }
  if (!r.marksSetAside.empty()) {
    ui::OkBox.ShowOkWrapped(std::string("Die Markierungsdatei "_cp) + CardSetFileName(base, ".TAG") +
                            std::string(" war beschädigt und heißt jetzt "_cp) + r.marksSetAside +
                            std::string(". Die Markierungen beginnen leer; die Karten sind unverändert."_cp));
  }
}

}  // namespace

void CompleteSetJournals() {
  for (const CompletedJournal& j : CompleteJournals()) {
    if (j.failed) continue;
    // Only a .DAT that went to a new base counts as a rename: when KUNDEN.DAT has become
    // ADRESSEN.DAT, the pair KUNDEN, ADRESSEN is added. An empty result, a name ending in $.DAT or
    // an unchanged base adds nothing.
    const std::string moved = MovedTo({j}, CardSetFileName(j.base, ".DAT"));
    const std::string to = platform::WithoutExtension(moved);
    if (!moved.empty() && !moved.ends_with("$.DAT") && to != j.base) g_workFile.renamedSets.emplace_back(j.base, to);
  }
}

// One pass in the order the renames were added, so chains are followed: with A to B and then B to
// C, A gives C. In the opposite order A would give B, so new pairs must go at the end. A base
// without a pair comes back unchanged.
std::string CurrentSetName(std::string_view base) {
  std::string name(base);
  for (const auto& [from, to] : g_workFile.renamedSets)
    if (from == name) name = to;
  return name;
}

SetOpenResult OpenCardFileSet() {
  CompleteSetJournals();
  shell::WorkFileName = CurrentSetName(shell::WorkFileName);
  const std::string base = shell::WorkFileName;
  shell::g_app.LastDeletedCard->Clear();
  forms::BlankCard(*shell::g_app.LastDeletedCard);

  // The lock comes before the check, because CheckBeforeOpening may repair the files and expects
  // the lock to be held.
  if (LockCardFileSet(base) == platform::LockResult::HeldByOther) {
    ui::OkBox.ShowOkWrapped(LockedMessage(base));
    return SetOpenResult::LockedByOther;
  }
  if (std::string refusal = SetRefusalMessage(base); !refusal.empty()) {
    UnlockCardFileSet();
    ui::OkBox.ShowOkWrapped(refusal);
    // The text does not tell which reason it gives, so the files are looked at again. A partial
    // set in a directory that cannot be written returns Partial, though the message spoke of the
    // directory.
    return CardSetFilesState(base) == CardSetFiles::Partial ? SetOpenResult::Partial : SetOpenResult::Failed;
  }
  if (CheckBeforeOpening(base) != RepairVerdict::Open) {
    UnlockCardFileSet();
    return SetOpenResult::NotRepaired;
  }
  // A copy, so that the reset further down leaves the check's own counts alone.
  std::optional<KeptCounts> kept = CountsKeptAtCheck();
  const bool committed = SetAsCommittedAtCheck();
  CardSetOpenResult opened = OpenCardSetFiles(base, MarksCheckedAtCheck());
  if (opened == CardSetOpenResult::Partial || opened == CardSetOpenResult::OpenFailed) {
    UnlockCardFileSet();
    // The code is saved for the message, and StoreOk set back so that this failure is not taken
    // for that of a later store step.
    const int code = StoreError;
    StoreOk = true;
    ui::OkBox.ShowOkWrapped(opened == CardSetOpenResult::Partial ? PartialSetMessage(base)
                                                                 : OpenFailedMessage(base, code));
    return opened == CardSetOpenResult::Partial ? SetOpenResult::Partial : SetOpenResult::Failed;
  }
  // A set just made had no .DAT at the first call, so nothing was locked then.
  if (opened == CardSetOpenResult::Created) LockCardFileSet(base);
  if (!forms::TemplateName.empty()) forms::LoadTemplate(forms::TemplateName);
  // Must come before StartSetLog, which takes the set as it stands for the first checkpoint and
  // begins the new log.
  ReplayChangesLeft();
  StartSetLog(shell::g_app.settings.FlushAfterWrite, committed);
  // Marks set aside as damaged begin anew: their count is not the one kept.
  if (!LastSideFileRepairs().marksSetAside.empty()) kept.reset();

  const shell::MenuColours& mc = shell::g_menuBar.colours;
  ui::ClearRect(1, 1, 80, 1, mc.normalFore, mc.normalBack);
  Card& card = shell::CurrentCard;
  card.Title.clear();
  ReadNextCard(g_cards.Store, card, Found());
  // No card to read means an empty set, so the user is asked for its first card.
  if (!StoreOk) {
    ui::WriteAt(30, 1, mc.normalFore, mc.normalBack, "Zettelmeister 2.0");
    AskFirstCard();
  }
  MarkedCount = 0;
  if (!shell::StartCardTitle.empty()) {
    card.Title = shell::StartCardTitle.substr(0, MaxTitleLength);
    ReadCard(g_cards.Store, card, Found(), true);
    // A start title that cannot be read falls back to the first card.
    if (!StoreOk) ShowFirstCard();
  }
  // The search for the start card may have left StoreOk false, which is no error here.
  StoreOk = true;
  RedrawCard();
  shell::DrawMenuBar(true);
  if (kept && kept->Cards > 0) {
    // Kept for the files as they were left: no count.  (A set without cards
    // asked for its first card meanwhile.)
    CardCount = kept->Cards;
    MarkedCount = kept->Marks;
  } else {
    CountCards();
    CountMarks();
  }
  // OpenCardSetFiles set this to false; it holds again only now that both counts are in place.
  g_cards.CountsKnown = true;
  KeepCountsInSetLog();
  // A first card asked for while opening is on disk before the first key.
  CommitCardFileSet(shell::g_app.settings.FlushAfterWrite);
  // Told after the commit, so that writing the set does not wait for the user's key.
  TellSideFileRepairs(base);
  return opened == CardSetOpenResult::Created ? SetOpenResult::Created : SetOpenResult::Opened;
}

// The lock goes last, since closing the files still writes the .INF and ends the log.
void CloseCardFileSet(bool clean) {
  CloseCardSetFiles(clean);
  UnlockCardFileSet();
}

std::string StoreErrorCause(int code) {
  switch (code) {
    case ErrWriteNoRecord:
      return std::string("Schreibfehler: der Datenträger ist voll oder nicht beschreibbar."_cp);
    case ErrReadNoRecord:
      return std::string("Lesefehler in einer Datei der Kartei."_cp);
    case ErrDamagedIndex:
      return std::string("Eine Indexdatei der Kartei ist beschädigt."_cp);
    default:
      break;
  }
  // Codes without a case of their own are split by range: 5 is reported as an error in accessing a
  // file, 1000 as one of the data management.
  if (code >= 1 && code <= 255)
    return std::string("Fehler "_cp) + std::to_string(code) + std::string(" beim Zugriff auf eine Datei der Kartei."_cp);
  return std::string("Fehler "_cp) + std::to_string(code) + std::string(" der Datenverwaltung."_cp);
}

void StorageErrorStop() {
  // Worded before the close, which uses the store again and could change StoreError.
  const std::string cause = StoreErrorCause(StoreError);
  ui::OkBox.SetLine(0, "Datenverwaltungs-Fehler. Programm wird angehalten!");
  ui::OkBox.SetLine(1, cause);
  ui::OkBox.ShowOk("");
  // Not clean: no checkpoint is made of the half-made change, but its notes go to the log, from
  // which the next start can complete it.
  CloseCardFileSet(false);
  ui::SetTextWindow(1, 1, 80, ui::ScreenRows());
  // Both hooks may be empty. This one runs before the screen is cleared, afterStop once nothing
  // more is drawn here.
  if (g_workFile.beforeStopClears) g_workFile.beforeStopClears();
  ui::ClearRect(1, 1, 80, ui::ScreenRows(), 7, 0);
  if (g_workFile.afterStop)
    g_workFile.afterStop(std::string("Zettelmeister wurde angehalten. "_cp) + cause +
                         std::string(" Alle bestätigten Karten sind gespeichert; beim nächsten Start wird die "
                                     "Kartei geprüft und, wenn nötig, repariert."_cp));
}

}  // namespace browse
