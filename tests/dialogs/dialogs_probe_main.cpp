// The prompt dialog and the yes/no dialog on the real terminal back end.
// Asks for a card file name, then whether to delete it, and writes each
// answer to a log file ("text <value> <exit code>", "choice <item> <exit
// code>"), then "end".
//   dialogs_probe <logfile>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "platform/halt.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"
#include "support/terminal_probe.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  std::FILE* log = zm_test::StartTerminalProbe(argc, argv, exitCode);
  if (!log) return exitCode;
  ui::CreateDialogs();
  ui::FillRect(1, 2, 80, 24, 176, 9, 1);
  ui::WriteAt(1, 1, 0, 7, ui::JustifyLeft(" Kartei", 80));
  ui::WriteAt(1, 25, 0, 7, ui::JustifyLeft("Bereit", 80));

  std::string name = "DEMO";
  ui::AskText("Name der Kartei"_cp, "NNNNNNNN", name);
  std::fprintf(log, "text %s %d\n", cp437::ToUtf8(name).c_str(), ui::FieldExitCode);
  std::fflush(log);
  ui::WriteAt(1, 25, 0, 7, ui::JustifyLeft("Gefragt", 80));

  const int item = ui::AskChoice("Kartei löschen?"_cp);
  std::fprintf(log, "choice %d %d\n", item, ui::FieldExitCode);
  std::fflush(log);
  ui::WriteAt(1, 25, 0, 7, ui::JustifyLeft("Fertig", 80));
  ui::ReadKeyCode();

  platform::terminal::StopTerminal();
  std::fprintf(log, "end\n");
  std::fclose(log);
  platform::Halt(0);
}
