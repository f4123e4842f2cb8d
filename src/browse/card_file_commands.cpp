#include "browse/card_file_commands.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "browse/work_card_file.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/marks.h"
#include "cards/new_card_set.h"
#include "cards/check/set_journal.h"
#include "cards/set_log.h"
#include "forms/card_window.h"
#include "forms/form_template.h"
#include "frame/app_state.h"
#include "frame/disk_space.h"
#include "frame/footer.h"
#include "frame/menu_engine.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "platform/file_names.h"
#include "platform/runtime_error.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "ui/dialogs.h"
#include "ui/error_handlers.h"
#include "ui/field_exit_code.h"
#include "ui/file_picker.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace browse {
namespace {

constexpr std::int64_t kKilobytesForAFile = 10;
constexpr std::int64_t kBytesPerMarkedCard = 13902;
constexpr std::size_t kMaxBaseName = 8;
constexpr std::string_view kCardFileMask = "*.ZKX";
constexpr std::string_view kNamePicture = "NNNNNNNN";
constexpr std::string_view kSetExtensions[] = {".DAT", ".ZKX", ".TAG", ".INF", ".CRP"};

// The merge's counter window and where its counts go.
constexpr int kCountX1 = 29, kCountY1 = 15, kCountX2 = 50, kCountY2 = 19;
constexpr int kCountLabelCol = 31, kCountCol = 43, kCountWidth = 6;

// Copies the commands keep while they run, reused from one command to the
// next.
struct CardFileCommandState {
  Card kept;            // the current card as it was before the command
  CardStore other;      // the set being written or read
  std::string found;
  std::string key;
};
CardFileCommandState g_state;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool Confirmed(std::string_view question) {
  const int answer = ui::AskChoice(question);
  return answer == ui::ChoiceWindow::kYes && ui::FieldExitCode == ui::kExitDone;
}

// The name of a card file to create; false when the prompt was left with Esc.
bool AskName(std::string_view footer, std::string_view prompt, std::string& name) {
  shell::ShowFooter(footer, true);
  ui::DroppedKeys = ".";
  name = ui::AskTextEmpty(prompt, kNamePicture);
  ui::DroppedKeys = std::string(1, '\0');
  return ui::FieldExitCode == ui::kExitDone;
}

// A card file exists when its .ZKX does, or when any of its store files does
// (creating the set would truncate them).
bool CardFileExists(std::string_view base) {
  return platform::FileExists(CardSetFileName(base, ".ZKX")) || CardSetFilesState(base) != CardSetFiles::None;
}

// A picked name that names a set of this directory: no directory separator
// and a file that opens under the name as the program holds it.
bool UsablePickedName(std::string_view picked) {
  return picked.find_first_of("\\/") == std::string_view::npos && platform::FileExists(picked);
}

// The refusal of a set with only some of its store files, on two lines so
// that the hint to the restore tool is not cut off.
void RefuseIncompleteSet(std::string_view base) {
  ui::OkBox.SetLine(0, "Die Kartei " + Quoted(base) + std::string(" ist unvollständig (.DAT, .ZKX oder .CRP fehlt)."_cp));
  ui::OkBox.SetLine(1, "Bitte mit KARTREST wiederherstellen.");
  ui::OkBox.ShowOk("");
}

void RefusePickedName(std::string_view picked, bool tooLong = false) {
  ui::OkBox.SetLine(0, "Der Dateiname " + Quoted(picked) + " ist als Kartei nicht verwendbar!");
  if (tooLong) ui::OkBox.SetLine(1, "Der Name einer Kartei hat höchstens 8 Zeichen."_cp);
  ui::OkBox.ShowOk("");
}

// Takes the lock of the set for the command; false, after telling the user,
// when another program holds it.
bool LockForCommand(std::string_view base, platform::FileLock& lock) {
  const std::string dat = CardSetFileName(base, ".DAT");
  if (!platform::FileExists(dat) || lock.Acquire(dat) != platform::LockResult::HeldByOther) return true;
  ui::OkBox.ShowOk(LockedMessage(base));
  return false;
}

bool SetOpened(SetOpenResult r) { return r == SetOpenResult::Opened || r == SetOpenResult::Created; }

// Opens the set WorkFileName; true when it opened.  When that is refused
// (another program has it, it is incomplete or damaged), the set `previous`
// is opened again; when there is none to go back to, the program ends.
bool OpenWorkSet(const std::string* previous) {
  // No counts of the closed set while the new one asks for its first card.
  CardCount = 0;
  MarkedCount = 0;
  if (SetOpened(OpenCardFileSet())) return true;
  if (previous != nullptr) {
    shell::WorkFileName = *previous;
    if (SetOpened(OpenCardFileSet())) return false;
  }
  shell::ExitRequested = true;
  return false;
}

// The current card again as it was, read afresh by its exact title.
void RestoreCurrentCard() {
  Card& card = shell::CurrentCard;
  card = g_state.kept;
  ReadCard(g_cards.Store, card, g_state.found, true);
  StoreOk = true;
}

// The start of writing into a new set: the note, then the empty set.
// False (after the disk error window) when it could not be created.
// The new set is written under temporary names and appears under its own
// only when it is complete and on disk (new_card_set.h).
bool BeginNewSet(std::string_view name, const std::string& base) {
  ui::MsgBox.Show("Erzeugen der Kartei " + Quoted(name));
  shell::g_app.LastDeletedCard->Clear();
  forms::BlankCard(*shell::g_app.LastDeletedCard);
  CreateNewCardSet(g_state.other, base);
  if (StoreOk) return true;
  StoreOk = true;
  ui::MsgBox.Hide();
  ui::ReportDiskError();
  return false;
}

// The last steps of writing into a new set: no card with an empty title in
// it, the set committed and put in place, the current card as before.
void FinishNewSet(const std::string& base) {
  DeleteCard(g_state.other, "", false);
  int error = 0;
  const bool installed = InstallNewCardSet(g_state.other, base, error);
  StoreOk = true;
  ui::MsgBox.Hide();
  if (!installed) ui::ReportDiskError();
  RestoreCurrentCard();
  CommitCardFileSet(shell::g_app.settings.FlushAfterWrite);
}

// Asks the name of the new set for the write commands; the files' base name
// (upper case) in base.  False when the command stops.
bool AskNewSetName(std::string& name, std::string& base) {
  if (!AskName("Bitte geben Sie den Namen der neuen Kartei ein", "Name der Zieldatei", name)) return false;
  if (name.empty()) return false;
  base = cp437::UpperCase(name);
  if (CardFileExists(base)) {
    ui::OkBox.ShowOk("Kartei existiert bereits!");
    return false;
  }
  return true;
}

void WriteCount(int row, long count) {
  ui::WriteCharsAt(kCountCol, row, ui::JustifyRight(ui::NumberText(count), kCountWidth));
}

}  // namespace

void SelectCardFile() {
  const std::string previous = shell::WorkFileName;
  CloseCardFileSet();
  shell::ShowFooter("Bitte wählen Sie eine Kartei aus"_cp, true);
  const std::string picked = ui::PickFile(kCardFileMask);
  if (!ui::PickCancelled(picked)) {
    const std::string base = platform::WithoutExtension(picked);
    if (!UsablePickedName(picked) || base.size() > kMaxBaseName)
      RefusePickedName(picked, base.size() > kMaxBaseName);
    else if (CardSetFilesState(base) == CardSetFiles::Partial)
      RefuseIncompleteSet(base);
    else
      shell::WorkFileName = cp437::UpperCase(base);
  }
  shell::ShowFooter("Öffnen der Kartei..."_cp, false);
  shell::ClosePullDown();
  OpenWorkSet(&previous);
}

void NewCardFile() {
  if (!shell::EnoughDiskSpace(kKilobytesForAFile)) return;
  std::string name;
  if (!AskName("Bitte geben Sie den Namen der neuen Kartei ein", "Name der neuen Datei", name)) return;
  name = cp437::UpperCase(name).substr(0, kMaxBaseName);
  if (name.empty()) return;
  if (CardFileExists(name)) {
    ui::OkBox.ShowOk("Kartei existiert bereits!");
    return;
  }
  const std::string previous = shell::WorkFileName;
  CloseCardFileSet();
  shell::WorkFileName = name;
  shell::ClosePullDown();
  // The template of the set before goes only once the new set is there.
  if (OpenWorkSet(&previous)) forms::ClearTemplate();
}

void ShowDirectory() {
  ui::Picker.showDirs = true;
  ui::PickAny();
  ui::Picker.showDirs = false;
  ui::BackToStartDirectory();
}

void DeleteCardFile() {
  const std::string picked = ui::PickFile(kCardFileMask);
  if (ui::UpperText(picked) == ui::UpperText(shell::WorkFileName + ".ZKX")) {
    ui::OkBox.ShowOk("Die in Bearbeitung befindliche Datei kann nicht gelöscht werden!"_cp);
    return;
  }
  if (ui::PickCancelled(picked)) return;
  if (!UsablePickedName(picked)) {
    RefusePickedName(picked);
    return;
  }
  const std::string base = platform::WithoutExtension(picked);
  platform::FileLock lock;
  if (!LockForCommand(base, lock)) return;
  if (!Confirmed(Quoted(picked) + std::string(" löschen ?"_cp))) return;

  ui::MsgBox.SetColours(15, 4);
  ui::MsgBox.Show(std::string("Drücken Sie jetzt die TAB Taste um "_cp) + Quoted(picked) + std::string(" zu löschen"_cp));
  ui::ApplyDialogColours();
  if (ui::ReadKeyCode() == ui::kKeyTab) {
    // All files in one step (a journal): the .ZKX first, so the set is gone
    // from the picker with the first one; a log left by a program that ended
    // inside its work goes with the set.
    std::vector<FileMove> moves;
    for (std::string_view ext : {".ZKX", ".DAT", ".CRP", ".TAG", ".INF"}) {
      const std::string file = CardSetFileName(base, ext);
      if (platform::FileExists(file)) moves.push_back({MoveKind::Delete, file, {}});
    }
    if (SetLogPresent(base)) moves.push_back({MoveKind::Delete, SetLogName(base), {}});
    int error = 0;
    if (!PutFilesInPlace(base, moves, error)) platform::RunTimeError(error != 0 ? error : 5);
    ui::OkBox.ShowOk(Quoted(base) + std::string(" wurde gelöscht!"_cp));
  }
  ui::MsgBox.Hide();
}

void RenameCardFile() {
  std::string name = shell::WorkFileName;
  ui::AskText("Neuer Name für die Kartei"_cp, kNamePicture, name);
  if (ui::FieldExitCode != ui::kExitDone || ui::StripChar(name, 'R', ' ').empty()) return;
  const std::string target = cp437::UpperCase(name);
  bool taken = false;
  for (std::string_view ext : kSetExtensions) taken = taken || platform::FileExists(CardSetFileName(target, ext));
  if (taken) {
    ui::OkBox.ShowOk("Karteiname existiert bereits!");
    return;
  }
  if (!Confirmed("Kartei in " + Quoted(ui::UpperText(name)) + " umbenennen?")) return;

  // Closed cleanly but without giving up the lock: the lock is on the data
  // file itself, which keeps it under its new name, so no other program
  // takes the set between the close and the open.
  const std::string from = shell::WorkFileName;
  CloseCardSetFiles(true);
  // All files in one step (a journal): a stop in between is completed at the
  // next start, which then opens the set under its new name.
  std::vector<FileMove> moves;
  for (std::string_view ext : kSetExtensions) {
    const std::string file = CardSetFileName(from, ext);
    const bool always = ext == ".DAT" || ext == ".ZKX";
    if (always || platform::FileExists(file)) moves.push_back({MoveKind::Move, file, CardSetFileName(target, ext)});
  }
  // The journal stays until the profile names the new set: a start after a
  // stop in between follows the set to its new name.
  int error = 0;
  if (!PutFilesInPlace(from, moves, error, true)) platform::RunTimeError(error != 0 ? error : 5);
  shell::WorkFileName = target.substr(0, kMaxBaseName);
  g_workFile.lockedBase = shell::WorkFileName;
  if (OpenWorkSet(nullptr) && g_workFile.afterRename) g_workFile.afterRename();
  RemoveJournal(from);
}

void MergeCardFile() {
  if (!shell::EnoughDiskSpace(kKilobytesForAFile)) return;
  shell::ShowFooter("Bitte wählen Sie eine Kartei aus."_cp, true);
  const std::string picked = ui::PickFile(kCardFileMask);
  if (ui::PickCancelled(picked)) return;
  if (!UsablePickedName(picked)) {
    RefusePickedName(picked);
    return;
  }
  const std::string source = platform::WithoutExtension(picked);
  if (ui::UpperText(source) == ui::UpperText(shell::WorkFileName)) {
    ui::OkBox.ShowOk("Sie können eine Kartei nicht in sich selbst einladen!"_cp);
    return;
  }
  std::int64_t bytes = 0;
  for (std::string_view ext : {".TAG", ".ZKX", ".DAT"}) bytes += platform::FileSizeOf(CardSetFileName(source, ext));
  if (!shell::EnoughDiskSpace(bytes / 1000 + kKilobytesForAFile)) return;
  if (CardSetFilesState(source) != CardSetFiles::Complete) {
    RefuseIncompleteSet(source);
    return;
  }
  platform::FileLock lock;
  if (!LockForCommand(source, lock)) return;
  if (SetLogPresent(source)) {
    // The program that had it open ended inside its work: it is checked
    // when it is opened, not read as it may be.
    ui::OkBox.SetLine(0, "Die Kartei " + Quoted(source) + std::string(" wurde nicht ordnungsgemäß geschlossen."_cp));
    ui::OkBox.SetLine(1, std::string("Bitte zuerst mit \"Auswählen\" öffnen; sie wird dabei geprüft."_cp));
    ui::OkBox.ShowOk("");
    return;
  }

  g_state.kept = shell::CurrentCard;
  CardStore& src = g_state.other;
  OpenCardStore(src, CardSetFileName(source, ".DAT"), CardSetFileName(source, ".ZKX"));
  if (!StoreOk) {
    StoreOk = true;
    RefuseIncompleteSet(source);
    return;
  }
  if (!Confirmed("Wollen Sie die Kartei " + Quoted(source) + " hinzuladen?")) {
    CloseCardStore(src);
    StoreOk = true;
    return;
  }

  const ui::DialogSettings& ds = ui::g_dialogSettings;
  ui::OpenWindow(kCountX1, kCountY1, kCountX2, kCountY2, ds.MsgwFore, ds.MsgwBack, ui::kFrameSingle, "", true, true);
  ui::WriteCharsAt(kCountLabelCol, 16, "Karteikarte:");
  ui::WriteCharsAt(kCountLabelCol, 17, "übernommen.:"_cp);
  ui::WriteCharsAt(kCountLabelCol, 18, "ausgelassen:");
  long total = 0, taken = 0, skipped = 0;
  Card& card = shell::CurrentCard;
  card.Clear();
  forms::BlankCard(card);
  RewindCardStore(src);
  for (;;) {
    ReadNextCard(src, card, g_state.found);
    if (!StoreOk) break;
    WriteCard(g_cards.Store, card, card.Title, true);
    const bool written = StoreOk;
    if (written && card.Mark == "*") MarkCard(card);
    ++total;
    if (written)
      ++taken;
    else
      ++skipped;
    WriteCount(16, total);
    WriteCount(17, taken);
    WriteCount(18, skipped);
  }
  StoreOk = true;
  CloseCardStore(src);
  StoreOk = true;
  // The cards taken are on disk before the count is shown.
  CommitCardFileSet(shell::g_app.settings.FlushAfterWrite);
  shell::ShowFooterCounts();
  ui::OkBox.ShowOk(ui::NumberText(taken) + std::string(" Karteikarten übernommen!"_cp));
  ui::CloseWindow();
  RestoreCurrentCard();
}

void WriteCurrentCardFile() {
  if (!shell::EnoughDiskSpace(kKilobytesForAFile)) return;
  g_state.kept = shell::CurrentCard;
  std::string name, base;
  if (!AskNewSetName(name, base) || !BeginNewSet(name, base)) return;
  Card& card = shell::CurrentCard;
  card.Mark = " ";
  WriteCard(g_state.other, card, card.Title, false);
  FinishNewSet(base);
}

void WriteMarkedCardFile() {
  if (!shell::EnoughDiskSpace(static_cast<std::int64_t>(MarkedCount) * kBytesPerMarkedCard / 1024 + kKilobytesForAFile))
    return;
  g_state.kept = shell::CurrentCard;
  std::string name, base;
  if (!AskNewSetName(name, base) || !BeginNewSet(name, base)) return;
  Card& card = shell::CurrentCard;
  long count = 0;
  if (g_cards.MarkIndexOpen) {
    KeyIndex& marks = g_cards.MarkIndex;
    std::int32_t ref = 0;
    IndexRewind(marks);
    for (;;) {
      IndexNext(marks, ref, g_state.key);
      if (!StoreOk) break;
      card.Title = g_state.key;
      // Reading the card looks its title up in the mark index, which leaves
      // the index's cursor on that title: the next step goes on from there.
      ReadCard(g_cards.Store, card, g_state.found, true);
      if (!StoreOk) break;
      ++count;
      shell::ShowFooter("Schreibe Karte Nr. " + ui::JustifyRight(ui::NumberText(count), 4) + " in " + Quoted(name),
                        false);
      card.Mark = " ";
      WriteCard(g_state.other, card, card.Title, false);
    }
  }
  StoreOk = true;
  FinishNewSet(base);
}

}  // namespace browse
