/*
 * Decides whether a card set can be opened as its files stand, and offers to rebuild it from its
 * data file when it cannot. CheckBeforeOpening weighs the set's log against a check of the files:
 * a sound set leaves its unfinished work in g_repair, a damaged one leads to the question and, on
 * yes, to Repair. ReplayChangesLeft later carries out that work and needs the store open by then.
 * The getters at the end report what the latest CheckBeforeOpening left in g_repair.
 */
#include "browse/set_repair.h"

#include <algorithm>

#include "browse/work_card_file.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "cards/set_log.h"
#include "frame/disk_space.h"
#include "frame/footer.h"
#include "platform/cp437.h"
#include "platform/wrap_text.h"
#include "restore/set_check.h"
#include "restore/set_rebuild.h"
#include "storage/engine.h"
#include "storage/record_file.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/prompt_dialogs.h"

namespace browse {
namespace {

constexpr std::size_t kLineWidth = 64;
// Counting down from 3000, the footer changes at 2048, 1024 and 0, and at the step reported as
// last.
constexpr std::int64_t kFooterEvery = 1024;

struct RepairState {
  std::vector<SetNote> left;         // the changes the log found at open notes
  std::vector<std::int32_t> toFree;  // records the held-back changes freed, not yet chained
  std::string exitNote;
  std::optional<KeptCounts> kept;   // the counts the check found kept
  bool asCommitted = false;         // the files as last committed
  bool marksChecked = false;        // the .TAG found sound
};

// The records a sound set's log names as freed, or claimed and not used,
// by changes held back: free, but not on the free chain yet.
std::vector<std::int32_t> RecordsLeftOut(const SetLogContents& log) {
  // Without held-back changes there is nothing to free later.
  if (!log.ChangesHeldBack()) return {};
  std::vector<std::int32_t> out = log.FreedRecords();
  std::vector<std::int32_t> used = log.UsedRecords();
  std::sort(used.begin(), used.end());
  // The binary search relies on the sort above. Freed 7 and 4, claimed 8 and 9, used 9: 8 is
  // added, and the result is 4, 7, 8.
  for (std::int32_t r : log.ClaimedRecords())
    if (!std::binary_search(used.begin(), used.end(), r)) out.push_back(r);
  std::sort(out.begin(), out.end());
  // unique drops only neighbours that are equal, hence the sort before it. A record both freed and
  // claimed would otherwise be freed twice by ReplayChangesLeft.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}
RepairState g_repair;

std::string Quoted(std::string_view base) { return "\"" + std::string(base) + "\""; }

std::string Text(std::initializer_list<std::string_view> parts) {
  std::string t;
  for (std::string_view p : parts) t += p;
  return t;
}

// Appends, so several calls build one message, each text starting on a line of its own.
void AddLines(std::vector<std::string>& lines, std::string_view text) {
  for (std::string& l : platform::WrapText(text, kLineWidth)) lines.push_back(std::move(l));
}

// The explanation in the message window, then the question.
bool UserWantsRepair(const std::vector<std::string>& lines) {
  // Lines beyond the window's kLines are not shown, so the order in which the caller adds them
  // matters.
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(ui::MessageWindow::kLines); ++i)
    ui::OkBox.SetLine(static_cast<int>(i), lines[i].empty() ? " " : lines[i]);
  ui::OkBox.ShowOk("");
  const int answer = ui::AskChoice("Kartei jetzt reparieren ?"_cp);
  // Esc counts as no, whatever choice was returned with it.
  return answer == ui::ChoiceWindow::kYes && ui::FieldExitCode != ui::kExitEsc;
}

std::string_view StepText(restore::RestoreStep s) {
  switch (s) {
    case restore::RestoreStep::Prepare: return "Reparatur: Vorbereitung..."_cp;
    case restore::RestoreStep::CreateData: return "Reparatur: Anlegen der neuen Datendatei..."_cp;
    case restore::RestoreStep::CopyRecords: return "Reparatur: Eintragen der Datensätze..."_cp;
    case restore::RestoreStep::DeleteOld: return "Reparatur: Übernahme der Markierungen..."_cp;
    case restore::RestoreStep::CreateIndexes: return "Reparatur: Neuanlage der Indexdateien..."_cp;
    case restore::RestoreStep::BuildIndexes: return "Reparatur: Neuerstellung der Indexbezüge..."_cp;
    case restore::RestoreStep::Close: return "Reparatur: Schließen der Dateien..."_cp;
  }
  return {};
}

// Rebuilds under the lock held in g_workFile. Done lets the set be opened; any other outcome gives
// Failed and leaves a note for RepairExitNote.
RepairVerdict Repair(std::string_view base) {
  restore::RestoreProgress progress;
  progress.begin = [](restore::RestoreStep s) { shell::ShowFooter(StepText(s), false); };
  progress.count = [](restore::RestoreStep s, std::int64_t remaining, bool last) {
    if (last || remaining % kFooterEvery == 0)
      shell::ShowFooter(Text({StepText(s), "  ", std::to_string(remaining)}), false);
  };
  restore::RestoreResult r = restore::RestoreCardSet(base, g_workFile.lock, progress);
  g_repair.left.clear();  // the restore made them
  if (r.outcome == restore::RestoreOutcome::Done) {
    std::vector<std::string> lines;
    AddLines(lines, Text({"Die Kartei ", Quoted(base), " wurde wiederhergestellt: ", std::to_string(r.cards), " Karten."}));
    AddLines(lines, Text({"Die alte Datendatei bleibt als ", base, ".BAK erhalten."}));
    for (std::size_t i = 0; i < lines.size(); ++i) ui::OkBox.SetLine(static_cast<int>(i), lines[i]);
    ui::OkBox.ShowOk("");
    return RepairVerdict::Open;
  }
  std::vector<std::string> lines;
  AddLines(lines, Text({"Die Kartei ", Quoted(base), " konnte nicht repariert werden."}));
  if (!r.problem.empty()) AddLines(lines, r.problem);
  for (std::size_t i = 0; i < lines.size(); ++i) ui::OkBox.SetLine(static_cast<int>(i), lines[i]);
  ui::OkBox.ShowOk("");
  g_repair.exitNote = Text({"Die Kartei ", Quoted(base), " konnte nicht repariert werden; bitte KARTREST verwenden."});
  return RepairVerdict::Failed;
}

}  // namespace

RepairVerdict CheckBeforeOpening(std::string_view base) {
  // Cleared before the first return, so nothing found for an earlier set can be replayed into this
  // one.
  g_repair = RepairState{};
  // A set that is not complete is not checked here: the verdict is Open, with no work pending and
  // no counts.
  if (CardSetFilesState(base) != CardSetFiles::Complete) return RepairVerdict::Open;
  const SetLogContents log = ReadSetLog(base);
  const bool unclean = log.Present;
  if (unclean) shell::ShowFooter("Prüfen der Kartei..."_cp, false);
  restore::SetCheckResult check = restore::CheckCardSetAsLogged(base, log);
  // The owner is believed only from a sound header. A restore that was cut short leads to the
  // repair question even when the check finds the files sound.
  const bool restoreCut = log.HeaderSound && log.Header.Owner == 'R';
  if (check.sound && !restoreCut) {
    g_repair.kept = check.keptCounts;
    // Holds only together with kept counts; without them the set is not reported as committed.
    g_repair.asCommitted = check.keptCounts && check.asCommitted;
    // Marks that were not checked do not pass as sound.
    g_repair.marksChecked = check.marksSound && check.marksChecked;
    g_repair.left = log.Notes;
    g_repair.toFree = RecordsLeftOut(log);
    return RepairVerdict::Open;
  }

  std::vector<std::string> lines;
  if (restoreCut) {
    AddLines(lines, Text({"Die Wiederherstellung der Kartei ", Quoted(base), " wurde unterbrochen."}));
  } else if (unclean) {
    AddLines(lines, Text({"Die Kartei ", Quoted(base),
                          " wurde beim letzten Mal nicht ordnungsgemäß geschlossen (Programmabbruch, Absturz oder "
                          "Stromausfall). Die Prüfung hat einen Fehler gefunden:"_cp}));
  } else {
    AddLines(lines, Text({"Die Kartei ", Quoted(base), " ist beschädigt:"_cp}));
  }
  // After a restore cut short the check may have found nothing wrong, and then there is no problem
  // to name.
  if (!check.sound) AddLines(lines, check.problem);
  lines.emplace_back();
  AddLines(lines, Text({"Sie kann jetzt aus ihrer Datendatei wiederhergestellt werden; die alte Datendatei bleibt als ",
                        base, ".BAK erhalten."}));
  if (!UserWantsRepair(lines)) {
    g_repair.exitNote = Text({"Die Kartei ", Quoted(base),
                              " wurde nicht geöffnet und nicht verändert. Beim nächsten Start wird die Reparatur "
                              "wieder angeboten; KARTREST repariert sie auch."_cp});
    return RepairVerdict::Declined;
  }
  return Repair(base);
}

// Both lists are emptied once handled, so a second call does nothing.
void ReplayChangesLeft() {
  RecordFile& data = g_cards.Store.Data;
  if (!g_repair.toFree.empty()) {
    // Those the chain holds already (a stop between the log's claims and
    // the chain's) are left as they are.
    std::int32_t next = 0;
    // Asks for as many records as the header counts free, to get the whole chain.
    std::vector<std::int32_t> chained = PeekFreeRecords(data, static_cast<std::size_t>(data.Header.FreeCount), next);
    std::sort(chained.begin(), chained.end());
    // With 4, 7 and 8 to free, 7 already chained and a RecordCount of 8, only 4 is freed: 8 lies
    // past the last record. Record 0 is never freed.
    for (std::int32_t r : g_repair.toFree)
      if (r >= 1 && r < data.RecordCount && !std::binary_search(chained.begin(), chained.end(), r)) FreeRecord(data, r);
    g_repair.toFree.clear();
  }
  if (g_repair.left.empty()) return;
  // The log stays until the set with these changes is checkpointed, so a
  // stop meanwhile makes them again at the next start.
  ReplayNotes(g_cards.Store, g_cards.MarkIndexOpen ? &g_cards.MarkIndex : nullptr, g_repair.left);
  g_repair.left.clear();
}

// Empty unless the repair was declined or failed; the next CheckBeforeOpening changes the string
// referred to.
const std::string& RepairExitNote() { return g_repair.exitNote; }

// Filled only when the check found the set sound, so it is empty after a repair as well.
const std::optional<KeptCounts>& CountsKeptAtCheck() { return g_repair.kept; }

bool SetAsCommittedAtCheck() { return g_repair.asCommitted; }

bool MarksCheckedAtCheck() { return g_repair.marksChecked; }

}  // namespace browse
