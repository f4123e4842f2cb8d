#include "shell/kartei.h"

#include "accessories/calendar.h"
#include "accessories/clock.h"
#include "accessories/key_click.h"
#include "accessories/screen_saver.h"
#include "browse/card_commands.h"
#include "browse/card_view.h"
#include "browse/set_repair.h"
#include "browse/title_list.h"
#include "browse/work_card_file.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/set_log.h"
#include "forms/card_window.h"
#include "forms/form_template.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/halt.h"
#include "platform/signals.h"
#include "platform/wrap_text.h"
#include "print/output_filter.h"
#include "print/print_state.h"
#include "print/select_driver.h"
#include "shell/commands.h"
#include "frame/app_state.h"
#include "frame/disk_space.h"
#include "frame/footer.h"
#include "frame/menu_engine.h"
#include "shell/info_window.h"
#include "shell/menu_tree.h"
#include "shell/settings.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "storage/record_file.h"
#include "ui/dialogs.h"
#include "ui/entry_fields.h"
#include "ui/error_handlers.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"
#include "ui/colour_picker.h"
#include "ui/screen_kit.h"
#include "ui/store_fatal_window.h"

namespace shell {
namespace {

bool g_hadMoreRows = false;

// The work file name the run will open: the command line's, else the
// profile's.  Read quietly before the screen is taken.
std::string EffectiveWorkFile(const CommandLine& cl) {
  if (!cl.cardFile.empty()) return cl.cardFile;
  Profile p;
  ReadProfileFile(kProfileBaseName, p);
  return cp437::UpperCase(p.WorkFileName);
}

// Refuses, on the console and before anything changes, a set that cannot
// be used: its directory or one of its files cannot be written or read,
// only some of its store files exist, or another program holds it.  The
// message is wrapped at the console width.
// Asks before a set named on the command line is created: "Ja" creates it;
// "Nein" or Esc ends the program with nothing created.
bool CreationDeclined(const CommandLine& cl) {
  if (cl.cardFile.empty() || CardSetFilesState(WorkFileName) != CardSetFiles::None) return false;
  const int answer = ui::AskChoice("Die Kartei \"" + WorkFileName + "\" gibt es noch nicht - neu anlegen?");
  return answer != ui::ChoiceWindow::kYes || ui::FieldExitCode == ui::kExitEsc;
}

// A set created in this run that holds no card when the program ends goes
// again, with its marker.  True when it was removed.
bool RemoveSetLeftEmpty(const std::string& base) {
  if (base.empty() || WorkFileName != base || CardCount != 0) return false;
  for (std::string_view ext : {".DAT", ".ZKX", ".CRP", ".TAG", ".INF"})
    platform::DeleteFile(CardSetFileName(base, ext));
  RemoveSetLog(base);
  return true;
}

bool RefusedBeforeStart(const std::string& base) {
  std::string refusal = browse::SetRefusalMessage(base);
  if (refusal.empty() && browse::LockCardFileSet(base) == platform::LockResult::HeldByOther)
    refusal = browse::LockedMessage(base);
  if (refusal.empty()) return false;
  for (const std::string& line : platform::WrapText(refusal, static_cast<std::size_t>(platform::ConsoleWidth())))
    platform::ConsoleWriteErrorLine(line);
  return true;
}

void StartServices() {
  ui::StartScreenKit();
  g_hadMoreRows = ui::ScreenRows() > 25;
  ui::StartKeyReader();
  accessories::StartClock();
  ui::ResetColourPicker();
  ResetMenuEngine();
  ui::CreateDialogs();
  ui::InstallExitHandler();
  ui::InstallStoreFatalWindow();
  forms::ResetCardWindow();
  StartStorageEngine();
  print::StartPrinting(print::g_print.NoStatus);
  accessories::StartKeyClick();
  accessories::InstallScreenSaver();
  accessories::InstallCalendar();
}

void MainLoop() {
  while (!ExitRequested) {
    RefreshSetupEntries();
    RefreshFormEntries();
    LoadMenuDefinition(MenuDefinition());
    DrawMenuBar(true);
    RedrawPullDownItems();
    print::g_print.PrintAborted = false;
    bool exitFlag = false;
    RunMenu(MenuDefinition(), exitFlag);
    if (!ExitRequested) RunCommand(g_menuBar.CurrentMenu, g_menuBar.CurrentItem);
    FinishCommand();
  }
}

// A hang-up or terminate signal ends the program through the exit steps
// that need no screen.  While a card is being edited that waits: the reads
// give Esc, which leaves the editor with the text kept, the card is stored,
// and the next read ends the program.  Dialogs that Esc does not close
// cannot hold it for long.
constexpr int kMostEscapes = 1000;
bool g_leaving = false;
int g_escapes = 0;

bool g_ending = false;  // the exit steps run: a window they open closes at once

// Ended by signal N: status 128 + N, as a shell reports it; within the stop
// after a storage error, that stop's status, which matters more (the set is
// checked at the next start).
[[noreturn]] void EndNow() {
  g_ending = true;
  CloseWithoutScreen();
  platform::Halt(g_store.FatalStopBegun ? g_store.FatalExitCode : 128 + platform::TerminationSignal());
}

void InstallTerminationCheck() {
  g_leaving = false;
  g_ending = false;
  g_escapes = 0;
  platform::SetTerminationHandler([] {
    if (!browse::EditingCard()) EndNow();
    g_leaving = true;
  });
  ui::g_keyReader.Leaving = [] {
    if (g_ending) return true;
    if (!g_leaving) return false;
    if (!browse::EditingCard() || ++g_escapes > kMostEscapes) EndNow();
    return true;
  };
  auto previous = ui::g_keyReader.IdleHook;
  ui::g_keyReader.IdleHook = [previous] {
    platform::CheckTermination();
    if (previous) previous();
  };
}

}  // namespace

void CloseWithoutScreen() {
  // The set's .INF and the profile belong in the start directory, also when
  // the signal came while the file picker showed another one.
  platform::ChangeDirectory(ui::Picker.StartDirectory);
  g_cards.ShowFooter = nullptr;
  // Ended inside a stop for a storage error: the marker stays, so the next
  // start checks the set.
  browse::CloseCardFileSet(!g_store.FatalStopBegun);
  StoreProfile(kProfileBaseName);
}

int RunKartei(const CommandLine& cl, const RunHooks& hooks) {
  // 1-2: services and the global blocks.
  StartServices();
  ResetAppState();
  print::StartPrinting(cl.noStat);
  // 3-4: before the screen is taken.
  platform::ConsoleWriteLine("Zettelmeister  Version 2.0");
  if (FreeMemoryShown() < 100000) platform::ConsoleWriteLine("Fehler: Zu wenig freier Speicher!");
  platform::ConsoleFlush();
  // Moves a stopped program left half made are completed before any set is
  // looked at.
  browse::CompleteSetJournals();
  std::string startFile = browse::CurrentSetName(EffectiveWorkFile(cl));
  if (RefusedBeforeStart(startFile)) return kExitRefused;
  if (hooks.takeScreen) {
    std::string reason;
    if (!hooks.takeScreen(reason)) {
      browse::UnlockCardFileSet();
      platform::ConsoleWriteErrorLine(reason);
      return kExitRefused;
    }
    StartServices();
  }
  platform::InstallTerminationSignals();
  InstallTerminationCheck();
  g_cards.AfterCommit = hooks.afterCommand;
  browse::g_workFile.afterRename = [] { WriteProfile(kProfileBaseName); };
  // Whatever the program shows or asks next, the work done so far is on
  // disk first (as the setting promises).
  ui::g_keyReader.BeforeWait = [] { CommitCardFileSet(g_app.settings.FlushAfterWrite); };

  // 5-9.
  ExitRequested = false;
  ui::SaverEnabled = true;
  g_menuBar.SeparatorAt72 = true;
  g_menuBar.beforeErrorLine = hooks.giveScreenBack;
  g_menuBar.itemChanged = ShowMenuHelp;
  BuildMenus();
  browse::ConfigureTitleLists(2, 77, "  Liste der Karteikarten", "  Liste der markierten Karteikarten");
  LoadMenuDefinition(MenuDefinition());
  ui::SetBrightBackground(true);
  forms::ClearTemplate();
  g_store.StoreErrorHook = browse::StorageErrorStop;
  browse::g_workFile.afterStop = [give = hooks.giveScreenBack](std::string_view text) {
    if (give) give();
    for (const std::string& line : platform::WrapText(text, 79)) platform::ConsoleWriteErrorLine(line);
  };
  g_cards.ShowFooter = [](std::string_view text) { ShowFooter(text, false); };
  g_cards.EnoughDiskSpace = EnoughDiskSpace;

  // 10: the full-screen window keeps the shell's screen.
  ui::OpenWindow(1, 1, 80, ui::ScreenRows(), 7, 0, ui::kFrameBlank, "", false, false);
  if (ui::ScreenRows() > 25) ui::ToggleScreenLines();
  ui::CursorOff();

  // 11-13.
  g_menuBar.shadow = g_app.settings.ShadowOn;
  g_menuBar.frameStyle = 1;
  g_menuBar.barCol = 1;
  g_menuBar.barRow = 1;
  g_menuBar.gap = 0;
  g_menuBar.keyHook = HotKeyHook;
  g_menuBar.EscEndsRun = false;
  g_menuBar.CurrentMenu = 1;
  g_menuBar.CurrentItem = 0;
  ReadProfile(kProfileBaseName);

  // 14-17.
  if (cl.colour) ApplyColourScheme(ColourScheme::Colour);
  if (cl.mono) ApplyColourScheme(ColourScheme::Mono);
  ApplySettings();
  PaintBackground();
  ShowFooter("", false);
  print::LoadProfileDriver(g_app.settings.PrinterDriverName);
  ShowInfoWindow();

  // 18-21.
  if (!cl.cardFile.empty()) WorkFileName = cl.cardFile;
  CurrentCard.Clear();
  forms::BlankCard(CurrentCard);
  g_app.LastDeletedCard->Clear();
  forms::BlankCard(*g_app.LastDeletedCard);
  forms::OpenCardWindow(CurrentCard);
  // A run that creates nothing leaves no profile either, unless there was one.
  const bool hadProfile = platform::NameTaken(ProfileFileName(kProfileBaseName));
  const bool declined = CreationDeclined(cl);
  bool removed = false;
  browse::SetOpenResult opened = declined ? browse::SetOpenResult::NotRepaired : browse::OpenCardFileSet();
  bool refused = opened == browse::SetOpenResult::LockedByOther || opened == browse::SetOpenResult::Partial ||
                 opened == browse::SetOpenResult::Failed || opened == browse::SetOpenResult::NotRepaired;
  const std::string createdBase = opened == browse::SetOpenResult::Created ? WorkFileName : std::string();
  if (!refused) {
    StartClockAsSet();
    MainLoop();
  }

  // Exit.
  if (!refused) {
    browse::CloseCardFileSet();
    removed = RemoveSetLeftEmpty(createdBase);
    ShowClosingWindow();
  }
  CloseIfOpen();
  if (declined) browse::UnlockCardFileSet();
  if (hadProfile || !(declined || removed)) WriteProfile(kProfileBaseName);
  ui::RestoreFieldColours();
  print::CloseOutput();
  forms::CloseCardWindow();
  accessories::ClockRemove();
  accessories::SetClick(false);
  if (g_hadMoreRows) ui::ToggleScreenLines();
  ui::CloseWindow();
  ui::ReleaseDialogs();
  ui::CursorLine();
  platform::RemoveTerminationSignals();
  platform::SetTerminationHandler(nullptr);
  ui::g_keyReader.Leaving = nullptr;
  g_cards.AfterCommit = nullptr;
  browse::g_workFile.afterRename = nullptr;
  ui::g_keyReader.BeforeWait = nullptr;
  g_cards.ShowFooter = nullptr;
  g_cards.EnoughDiskSpace = nullptr;
  g_store.StoreErrorHook = nullptr;
  browse::g_workFile.afterStop = nullptr;
  if (hooks.giveScreenBack) hooks.giveScreenBack();
  for (const std::string& line : platform::WrapText(browse::RepairExitNote(), 79)) platform::ConsoleWriteLine(line);
  return refused && !declined ? kExitRefused : 0;
}

}  // namespace shell
