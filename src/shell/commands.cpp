/*
 * Carries out menu selections and hot keys by calling the browse, print, forms, accessories and ui
 * code. RunCommand picks a function by menu number, and that function picks the action by item
 * number; a number without a case runs no command. HotKeyHook takes a key code instead, and ends
 * by calling FinishCommand and RefreshSetupEntries itself. Leaving the program is only requested,
 * through ExitRequested. Settings are changed in place in g_app.settings, and many need
 * ApplySettings or a redraw before they show.
 */
#include "shell/commands.h"

#include "accessories/calendar.h"
#include "accessories/clock.h"
#include "accessories/key_click.h"
#include "accessories/screen_saver.h"
#include "browse/card_commands.h"
#include "browse/card_file_commands.h"
#include "browse/card_view.h"
#include "browse/marking.h"
#include "browse/search.h"
#include "browse/title_list.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "platform/cp437.h"
#include "frame/app_state.h"
#include "frame/menu_engine.h"
#include "print/driver_editor.h"
#include "print/print_jobs.h"
#include "print/print_state.h"
#include "print/printer_status.h"
#include "print/select_driver.h"
#include "forms/card_window.h"
#include "forms/form_template.h"
#include "forms/template_commands.h"
#include "shell/hot_keys.h"
#include "shell/info_window.h"
#include "shell/menu_tree.h"
#include "shell/profile_work_file.h"
#include "shell/settings.h"
#include "ui/dialogs.h"
#include "ui/colour_picker.h"
#include "ui/field_exit_code.h"
#include "ui/help_viewer.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace shell {
namespace {

// Commands that work only with marked cards.
bool HaveMarks() {
  if (MarkedCount != 0) return true;
  ui::OkBox.ShowOk("Es sind keine Karten markiert!");
  return false;
}

void RunFileCommand(int item) {
  switch (item) {
    case 1:
      browse::SelectCardFile();
      break;
    case 2:
      browse::NewCardFile();
      break;
    case 3:
      browse::ShowDirectory();
      break;
    case 4:
      browse::DeleteCardFile();
      break;
    case 5:
      browse::RenameCardFile();
      break;
    case 6:
      browse::MergeCardFile();
      break;
    case 7:
      // The flag is set for exactly as long as ShowCalendar runs. Without the reset the key reader
      // would go on seeing the calendar as busy.
      ui::g_keyReader.CalendarBusy = true;
      accessories::ShowCalendar();
      ui::g_keyReader.CalendarBusy = false;
      break;
    case 8:
      accessories::ScreenSaver();
      break;
    case 9:
      ExitRequested = true;
      break;
    default:
      break;
  }
}

// "Kartengröße": dynamic printing (0) unless the user says "Nein" and types
// a size of at least 18 lines.
void AskCardSize(Profile& p) {
  int answer = ui::AskChoice("Soll der Kartendruck dynamisch erfolgen?");
  // Only "Nein" confirmed with kExitDone leads to the size question. Any other answer, or leaving
  // the question by another exit code, sets 0 and so overwrites a fixed size chosen earlier.
  if (answer != ui::ChoiceWindow::kNo || ui::FieldExitCode != ui::kExitDone) {
    p.CardSize = 0;
    return;
  }
  std::string value = std::to_string(p.CardSize);
  ui::AskText("Neue Kartengröße?"_cp, "999", value);
  long size = ui::TextNumber(ui::StripChar(value, 'B', ' '));
  // The lower limit is inclusive: 18 is kept as 18, while 17 becomes 0 and thus means dynamic
  // printing again.
  p.CardSize = size < 18 ? 0 : static_cast<std::uint16_t>(size);
}

void RunCardCommand(int item) {
  switch (item) {
    case 1:
      browse::EditCard();
      break;
    case 2:
      browse::NewCard(false);
      break;
    case 3:
      browse::DeleteCurrentCard();
      break;
    case 4:
      browse::RestoreCard();
      break;
    case 5:
      browse::DuplicateCard();
      break;
    case 6:
      browse::RetitleCard();
      break;
    case 7:
      browse::WriteCurrentCardFile();
      break;
    default:
      break;
  }
}

void RunSearchCommand(int item) {
  switch (item) {
    case 1:
      browse::SearchExactTitle();
      break;
    case 2:
      // The three scans started from this menu close the pull-down first. The mark menu calls the
      // same functions with true and leaves its pull-down open.
      ClosePullDown();
      browse::ScanTitles(false);
      break;
    case 3:
      ClosePullDown();
      browse::ScanContent(false);
      break;
    case 4:
      ClosePullDown();
      browse::ScanWholeCard(false);
      break;
    case 5:
      browse::ShowNextCard();
      break;
    case 6:
      browse::ShowPreviousCard();
      break;
    case 7:
      // First and last card are followed by an explicit RedrawCard, unlike the next and previous
      // commands above.
      browse::ShowFirstCard();
      browse::RedrawCard();
      break;
    case 8:
      browse::ShowLastCard();
      browse::RedrawCard();
      break;
    case 9:
      browse::ShowTitleList();
      break;
    default:
      break;
  }
}

void RunMarkCommand(int item) {
  switch (item) {
    case 1:
      browse::MarkCurrent();
      break;
    case 2:
      browse::UnmarkCurrent();
      break;
    case 3:
      browse::ScanTitles(true);
      break;
    case 4:
      browse::ScanContent(true);
      break;
    case 5:
      browse::ScanWholeCard(true);
      break;
    case 6:
      browse::UnmarkAll();
      break;
    case 7:
      // The commands that work on existing marks ask NeedMarks first and are skipped when it
      // returns false. Setting marks, clearing them and showing the marked list go without that
      // test.
      if (browse::NeedMarks()) browse::ShowNextMarked();
      break;
    case 8:
      if (browse::NeedMarks()) browse::ShowPreviousMarked();
      break;
    case 9:
      if (browse::NeedMarks()) browse::DeleteMarked();
      break;
    case 10:
      browse::ShowMarkedList();
      break;
    case 11:
      if (browse::NeedMarks()) browse::WriteMarkedCardFile();
      break;
    default:
      break;
  }
  // Reached after every item, also when NeedMarks refused the command, so the mark on the screen
  // is redrawn whatever the command did.
  browse::RedrawMark();
}

void RunPrintCommand(int item) {
  // The marks are tested before the printer: with MarkedCount 0, items 4 and 5 end with the
  // message and PrinterReady is not asked. Items 1 to 3 need no marks and go straight to the
  // printer test.
  if ((item == 4 || item == 5) && !HaveMarks()) return;
  if (!print::PrinterReady()) return;
  switch (item) {
    case 1:
      // Hiding is undone by ShowPullDownAgain after printing, so the two calls belong together.
      // Items 3 and 5 close the pull-down instead and do not bring it back.
      HidePullDown();
      print::PrintCurrentCard();
      ShowPullDownAgain();
      break;
    case 2:
      print::PrintTitleList(false);
      break;
    case 3:
      ClosePullDown();
      print::PrintCards(false);
      break;
    case 4:
      print::PrintTitleList(true);
      break;
    case 5:
      ClosePullDown();
      print::PrintCards(true);
      break;
    default:
      break;
  }
}

// After the template was edited, chosen or created: in use exactly when it
// has a field.
void UseTemplateIfItHasFields() {
  // Overrides whatever ToggleFormUse had set before: a template without fields switches the form
  // off, one with fields switches it on.
  forms::FormInUse = forms::TemplateHasFields();
  ClosePullDown();
  browse::RedrawCard();
}

void RunFormCommand(int item) {
  // Has to be a copy, not a reference, because the commands below may change g_cards.Info and the
  // end of the function compares old with new.
  const CardFileInfo before = g_cards.Info;
  switch (item) {
    case 1:
      forms::ToggleFormUse();
      break;
    case 2:
      forms::EditTemplate();
      UseTemplateIfItHasFields();
      break;
    case 3:
      // When ChooseTemplate returns false, FormInUse, the pull-down and the card view stay as they
      // were.
      if (forms::ChooseTemplate()) UseTemplateIfItHasFields();
      break;
    case 4:
      forms::NewTemplate();
      UseTemplateIfItHasFields();
      break;
    case 5:
      forms::SaveTemplate(forms::TemplateName);
      break;
    case 6:
      forms::SaveTemplateAs();
      break;
    case 7:
      forms::DeleteTemplateFile();
      break;
    default:
      break;
  }
  // The set's .INF follows at once, so a crash keeps the template choice.
  if (g_cards.SetOpen && (g_cards.Info.FormName != before.FormName || g_cards.Info.FormInUse != before.FormInUse))
    WriteCardFileInfo(CardSetFileName(g_cards.BaseName, ".INF"), g_cards.Info);
}

}  // namespace

// Works through a reference to the live profile, so a picked colour or a switched setting is
// stored at once; nothing here takes it back. ApplySettings follows where the new value has to be
// passed on.
void RunSetupCommand(int item) {
  Profile& p = g_app.settings;
  switch (item) {
    case 1:
      ui::PickColours(p.PullFore, p.PullBack, "Pulldownmenü"_cp);
      ApplySettings();
      ClosePullDown();
      DrawMenuBar(true);
      break;
    case 2:
      ui::PickColours(p.BackFore, p.BackBack, "Hintergrund");
      ClosePullDown();
      // The order matters: the card window is closed before the background is painted and opened
      // again on the current card afterwards. Painting with the window still open would go over
      // it.
      forms::CloseCardWindow();
      PaintBackground();
      forms::OpenCardWindow(CurrentCard);
      break;
    case 3:
      ui::PickColours(p.FussFore, p.FussBack, "Fußzeile"_cp);
      ApplySettings();
      break;
    case 4:
      ui::PickColours(p.HelpFore, p.HelpBack, "Online-Hilfe");
      ApplySettings();
      break;
    case 5:
      ui::PickColours(p.MsgwFore, p.MsgwBack, "Nachrichten");
      ApplySettings();
      break;
    case 6:
      p.ShadowOn = !p.ShadowOn;
      ApplySettings();
      ClosePullDown();
      break;
    case 7:
      p.ClockOn = !p.ClockOn;
      // The setting is flipped first, so the test sees the new value: switching from off to on
      // installs the clock.
      if (p.ClockOn)
        accessories::ClockInstall();
      else
        accessories::ClockRemove();
      break;
    case 8:
      p.SaverEnabled = !p.SaverEnabled;
      ApplySettings();
      break;
    case 9:
      ToggleKeyClick();
      break;
    case 10:
      p.FlushAfterWrite = !p.FlushAfterWrite;
      break;
    case 11:
      print::SelectDriver();
      // The profile takes its name from the driver now in g_print, so both agree after the
      // selection. Item 12 does the same after editing, since the editor may leave another driver
      // in place.
      p.PrinterDriverName = print::g_print.Driver.name;
      break;
    case 12:
      print::EditDriver(p.PrinterDriverName);
      p.PrinterDriverName = print::g_print.Driver.name;
      ClosePullDown();
      break;
    case 13:
      AskCardSize(p);
      break;
    case 14:
      ShowInfoWindow();
      break;
    default:
      break;
  }
}

void RunCommand(int menu, int item) {
  switch (menu) {
    case kMenuFile:
      RunFileCommand(item);
      break;
    case kMenuCard:
      RunCardCommand(item);
      break;
    case kMenuSearch:
      RunSearchCommand(item);
      break;
    case kMenuMark:
      RunMarkCommand(item);
      break;
    case kMenuPrint:
      RunPrintCommand(item);
      break;
    case kMenuForm:
      RunFormCommand(item);
      break;
    case kMenuConfig:
      RunSetupCommand(item);
      // Item 1 picks the pull-down colours, and the clock takes its colours from the menu bar.
      // This must therefore follow RunSetupCommand, or the clock would get the old ones. DrawClock
      // is called only while the clock is installed.
      if (item == 1) {
        accessories::SetClockColour(g_menuBar.colours.normalFore, g_menuBar.colours.normalBack);
        if (accessories::g_clock.ClockInstalled) accessories::DrawClock();
      }
      break;
    default:
      break;
  }
}

void HotKeyHook(int key, int menu, int item) {
  // Done on every key before the dispatch, so on display type 0 the help background is already 0
  // when ShowHelp is reached.
  if (ui::DisplayType() == 0) g_app.settings.HelpBack = 0;
  switch (HotKeyOf(key)) {
    case HotKey::SelectCardFile:
      // Goes through the menu engine with the same numbers as a selection by hand: item 1 of the
      // file menu is SelectCardFile in RunFileCommand.
      SelectAndFinish(kMenuFile, 1);
      break;
    case HotKey::EditCard:
      browse::EditCard();
      break;
    case HotKey::NewCard:
      browse::NewCard(false);
      break;
    case HotKey::AskDeleteCard:
      browse::AskDeleteCurrentCard();
      break;
    case HotKey::NextCard:
      browse::ShowNextCard();
      break;
    case HotKey::PreviousCard:
      browse::ShowPreviousCard();
      break;
    case HotKey::WheelNext:  // the wheel over the card view, no pull-down open
      if (item == 0) browse::ShowNextCard();
      break;
    case HotKey::WheelPrevious:
      if (item == 0) browse::ShowPreviousCard();
      break;
    case HotKey::TitleList:
      browse::ShowTitleList();
      break;
    case HotKey::MarkCard:
    case HotKey::UnmarkCard: {
      // The pull-downs of the first two menus cover the card's mark.
      const bool away = menu == kMenuFile || menu == kMenuCard;
      // Hiding and showing again use the same flag, so a pull-down is brought back only if it was
      // taken away here.
      if (away) HidePullDown();
      if (HotKeyOf(key) == HotKey::MarkCard)
        browse::MarkCurrent();
      else
        browse::UnmarkCurrent();
      if (away) ShowPullDownAgain();
      break;
    }
    case HotKey::InfoWindow:
      ShowInfoWindow();
      break;
    case HotKey::Exit:
      g_menuBar.RunFinished = true;
      ExitRequested = true;
      break;
    case HotKey::Help:
      ui::ShowHelp(menu, item);
      break;
    case HotKey::None:
      break;
  }
  // A command that ended the program (Alt+X at the first-card question)
  // ends the menu run too.
  if (ExitRequested) g_menuBar.RunFinished = true;
  // Runs for every key passed in, also for one that HotKeyOf maps to None. RefreshSetupEntries
  // comes last and so sees settings the command has changed.
  FinishCommand();
  RefreshSetupEntries();
}

void FinishCommand() {
  // The work file is noted before the commit. FlushAfterWrite is handed on rather than tested
  // here, so CommitCardFileSet is called with the setting off too.
  NoteWorkFile();
  CommitCardFileSet(g_app.settings.FlushAfterWrite);
}

}  // namespace shell
