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
#include "platform/terminal/terminal.h"
#include "ui/dialogs.h"
#include "ui/field_exit_code.h"
#include "ui/key_reader.h"
#include "ui/prompt_dialogs.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::FILE* log = std::fopen(argv[1], "w");
  if (!log) return 2;
  std::fprintf(log, "pid %d\n", static_cast<int>(::getpid()));
  std::fflush(log);
  std::string reason;
  if (!platform::terminal::StartTerminal(reason)) {
    std::fprintf(log, "no terminal: %s\n", reason.c_str());
    return 3;
  }
  ui::StartScreenKit();
  ui::StartKeyReader();
  ui::SaverEnabled = false;
  ui::CreateDialogs();
  ui::CreatePromptDialogs();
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
