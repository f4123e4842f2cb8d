#include "tools/restore/card_restore.h"

#include "restore/set_rebuild.h"

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/set_directory.h"
#include "tools/common/card_file_lock.h"
#include "tools/common/tool_failure.h"
#include "tools/common/console_counter.h"

namespace {

constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kWhiteBlinking = 143;
constexpr std::uint8_t kGrey = 7;
constexpr std::uint8_t kGreyBlinking = 135;
constexpr int kCounterColumn = 47;
constexpr std::size_t kMaxInput = 255;

using platform::ConsoleWrite;
using platform::ConsoleWriteLine;

void Abort(std::string_view message) {
  ConsoleWriteLine(message);
  ConsoleWriteLine("        Programm wird abgebrochen"_cp);
  ConsoleWriteLine();
}

void Introduction() {
  ConsoleWriteLine();
  platform::ConsoleSetColour(kWhite);
  ConsoleWriteLine("Zettelmeister Data Restore  Version 1.00"_cp);
  ConsoleWriteLine();
  platform::ConsoleSetColour(kWhiteBlinking);
  ConsoleWriteLine("ACHTUNG:"_cp);
  platform::ConsoleSetColour(kGrey);
  std::string line1;
  line1 += "Dieses Programm versucht defekte "_cp;
  line1 += "Zettelmeister"_cp;
  line1 += "-Datendateien wieder zu"_cp;
  ConsoleWriteLine(line1);
  ConsoleWriteLine("restaurieren. Verwenden Sie dieses Programm nicht, wenn es nicht"_cp);
  ConsoleWriteLine("unbedingt nötig ist. Es könnten evtl. Datenverluste auftreten."_cp);
  ConsoleWriteLine("Verwenden Sie dieses Programm nur mit Zettelmeister Datendateien,"_cp);
  ConsoleWriteLine("die einen \"Datenverwaltungsfehler\" verursacht haben!"_cp);
  ConsoleWriteLine();
  ConsoleWriteLine("Die Anwendung dieses Programmes verändert die ausgewählte Datendatei!"_cp);
  ConsoleWriteLine("Bitte machen Sie vor Verwendung dieses Programmes unbedingt eine"_cp);
  std::string line9;
  line9 += "DATENSICHERUNG des "_cp;
  line9 += "Zettelmeister"_cp;
  line9 += " Verzeichnisses! Verwenden Sie"_cp;
  ConsoleWriteLine(line9);
  ConsoleWriteLine("hierzu das Programm BACKUP (in Ihrem Betriebssystem enthalten) oder eine"_cp);
  ConsoleWriteLine("andere BackUp-Software."_cp);
  ConsoleWriteLine();
  ConsoleWriteLine("Sollten Sie keine Datensicherung gemacht haben, drücken Sie jetzt"_cp);
  ConsoleWriteLine("CTRL-BREAK um dieses Programm abzubrechen."_cp);
}

void ClosingText(const std::string& base) {
  platform::ConsoleSetColour(kGrey);
  ConsoleWriteLine("ACHTUNG:"_cp);
  ConsoleWriteLine("Auf Ihrem Datenträger befindet sich jetzt die Datei"_cp);
  ConsoleWriteLine(base + std::string(".BAK, welche keine Bedeutung mehr hat."_cp));
  ConsoleWriteLine("Sie können diese Datei jetzt löschen. Die Löschung"_cp);
  ConsoleWriteLine("wurde nicht automatisch vorgenommen, um eventuelle"_cp);
  ConsoleWriteLine("Datenverluste bei einem inkorrektem Programmaublauf"_cp);
  ConsoleWriteLine("zu vermeiden."_cp);
  ConsoleWriteLine();
  ConsoleWriteLine("In der neuen Kartei können sich nun evtl. einige Datensätze"_cp);
  ConsoleWriteLine("befinden, die nicht da hinein gehören. Diese erkennt man meist"_cp);
  ConsoleWriteLine("daran, daß im Matchcode irgendwelche falschen Grafikzeichen"_cp);
  ConsoleWriteLine("enthalten sind. Löschen Sie diese Datensätze einfach mit"_cp);
  ConsoleWriteLine("Zettelmeister aus der Kartei. Nun sollte der Bestand bestmöglich"_cp);
  ConsoleWriteLine("restauriert sein."_cp);
  ConsoleWriteLine();
}

// Ends a step line whose counter ran at column 47: the whole line again.
void FinishCountedLine(std::string_view line) {
  platform::ConsoleSetColour(kGrey);
  platform::ConsoleToColumn(1);
  ConsoleWriteLine(line);
}

// The console lines of the restore's steps.
class StepLines {
 public:
  restore::RestoreProgress Progress() {
    restore::RestoreProgress p;
    p.begin = [this](restore::RestoreStep s) { Begin(s); };
    p.count = [this](restore::RestoreStep, std::int64_t remaining, bool last) { counter_.Show(remaining, last); };
    p.end = [this](restore::RestoreStep s) { End(s); };
    return p;
  }

 private:
  void Begin(restore::RestoreStep s) {
    using restore::RestoreStep;
    switch (s) {
      case RestoreStep::Prepare: ConsoleWrite("Action: Vorbereitung der Restauration........."_cp); break;
      case RestoreStep::CreateData: ConsoleWrite("        Anlegen der neuen Datendatei.........."_cp); break;
      case RestoreStep::CopyRecords: Counted("        Eintragen der Datensätze.............."_cp); break;
      case RestoreStep::DeleteOld: ConsoleWrite("        Löschen der defekten Dateien.........."_cp); break;
      case RestoreStep::CreateIndexes: ConsoleWrite("        Neuanlage der Indexdateien............"_cp); break;
      case RestoreStep::BuildIndexes: Counted("        Neuerstellung der Indexbezüge........."_cp); break;
      case RestoreStep::Close: ConsoleWrite("        Schließen der Dateien................."_cp); break;
    }
  }
  void End(restore::RestoreStep s) {
    using restore::RestoreStep;
    if (s == RestoreStep::CopyRecords) {
      FinishCountedLine("        Eintragen der Datensätze..............ok"_cp);
    } else if (s == RestoreStep::BuildIndexes) {
      FinishCountedLine("        Neuerstellung der Indexbezüge.........ok"_cp);
    } else {
      ConsoleWriteLine("ok"_cp);
      if (s == RestoreStep::Close) ConsoleWriteLine();
    }
  }
  void Counted(std::string_view line) {
    ConsoleWrite(line);
    platform::ConsoleSetColour(kGreyBlinking);
    platform::ConsoleToColumn(kCounterColumn);
    counter_ = ConsoleCounter(kCounterColumn);
  }

  ConsoleCounter counter_{kCounterColumn};
};

}  // namespace

int RestoreCardFile(std::string_view input) {
  // A set named with its directory is rebuilt there, as if started there.
  const platform::SetDirectory where = platform::EnterDirectoryOfSet(input);
  if (!where.error.empty()) ToolFailure(std::string("FEHLER: "_cp) + where.error, ToolBadInput);
  const std::string base = platform::UpperCaseName(platform::WithoutExtension(where.name));
  platform::FileLock lock;
  StepLines lines;
  restore::RestoreResult r = restore::RestoreCardSet(base, lock, lines.Progress());
  switch (r.outcome) {
    case restore::RestoreOutcome::Missing:
      Abort("FEHLER: Ausgewählte Datendatei konnte nicht gefunden werden!"_cp);
      return ToolBadInput;
    case restore::RestoreOutcome::Locked:
      Abort(std::string("FEHLER: "_cp) + CardFileInUseText(base));
      return ToolSetInUse;
    case restore::RestoreOutcome::NoSpace:
      Abort("FEHLER: Sie haben zu wenig freien Plattenspeicher!"_cp);
      return ToolFailed;
    case restore::RestoreOutcome::Done:
    case restore::RestoreOutcome::Unsound:
      break;
  }
  ClosingText(base);
  if (r.outcome == restore::RestoreOutcome::Unsound) {
    ConsoleWriteLine("FEHLER: Die wiederhergestellte Kartei ist nicht fehlerfrei:"_cp);
    ConsoleWriteLine(std::string("        ") + r.problem);
    ConsoleWriteLine();
    return ToolFailed;
  }
  return ToolSucceeded;
}

int RunRestoreDialogue() {
  Introduction();
  ConsoleWrite("Bitte geben Sie den Namen der defekten Datei ein:"_cp);
  std::string input;
  if (!platform::ConsoleReadLine(input)) input.clear();
  if (input.size() > kMaxInput) input.resize(kMaxInput);
  ConsoleWriteLine();
  const int status = RestoreCardFile(input);
  platform::ConsoleResetColour();
  return status;
}
