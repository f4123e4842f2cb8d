/*
 * Leads the user through rebuilding a damaged card file and turns each outcome into German text
 * and an exit status. Both entry points end in RestoreCardFile, which settles the directory and
 * the name, checks the files, installs the failure messages and only then starts the rebuild. The
 * rebuild reports back through the callbacks of StepLines, which print one line per step and run
 * the counter. Refusals before the rebuild go through Abort; a failure deep inside it ends in a
 * message that says where the data are.
 */
#include "tools/restore/card_restore.h"

#include "restore/set_rebuild.h"

#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/runtime_error.h"
#include "platform/set_directory.h"
#include "storage/engine.h"
#include "tools/common/card_file_lock.h"
#include "tools/common/console_counter.h"
#include "tools/common/set_name.h"
#include "tools/common/tool_failure.h"

namespace {

constexpr std::uint8_t kWhite = 15;
// The blinking attributes are the plain ones plus 128, the blink bit of a text-mode attribute: 15
// + 128 = 143, and 7 + 128 = 135 below.
constexpr std::uint8_t kWhiteBlinking = 143;
constexpr std::uint8_t kGrey = 7;
constexpr std::uint8_t kGreyBlinking = 135;
// The step texts are padded with dots to 46 characters, so column 47 is the first one after them,
// where the counter runs and "ok" is written. A new or changed step text must keep that length.
constexpr int kCounterColumn = 47;
constexpr std::size_t kMaxInput = 255;

constexpr auto kErr = platform::ConsoleStream::Error;

// The dialogue, the steps and the closing text go to standard error:
// standard output is for data, and kartrest writes none.
void Write(std::string_view text) { platform::ConsoleWrite(text, kErr); }
void WriteLine(std::string_view text = {}) { platform::ConsoleWriteLine(text, kErr); }
void SetColour(std::uint8_t attribute) { platform::ConsoleSetColour(attribute, kErr); }

// A failure before anything was changed: the message, then the lines that
// end every refusal.
void Abort(std::string_view message) {
  ToolMessage(message);
  WriteLine("        Programm wird abgebrochen"_cp);
  WriteLine();
}

// The tools' "Fehler..." sentences in kartrest's form.
std::string Shouted(std::string text) {
  // Looks at the start of the text only, so a "Fehler" further on stays as it is, and a sentence
  // already in capitals passes unchanged.
  if (text.rfind("Fehler", 0) == 0) text.replace(0, 6, "FEHLER");
  return text;
}

// Shown before the name is asked for, so that the user can still break off while no file has been
// touched. The colour is left at grey for the question that follows.
void Introduction() {
  WriteLine();
  SetColour(kWhite);
  WriteLine("Zettelmeister Data Restore  Version 1.00"_cp);
  WriteLine();
  SetColour(kWhiteBlinking);
  WriteLine("ACHTUNG:"_cp);
  SetColour(kGrey);
  std::string line1;
  line1 += "Dieses Programm versucht defekte "_cp;
  line1 += "Zettelmeister"_cp;
  line1 += "-Datendateien wieder zu"_cp;
  WriteLine(line1);
  WriteLine("restaurieren. Verwenden Sie dieses Programm nicht, wenn es nicht"_cp);
  WriteLine("unbedingt nötig ist. Es könnten evtl. Datenverluste auftreten."_cp);
  WriteLine("Verwenden Sie dieses Programm nur mit Zettelmeister Datendateien,"_cp);
  WriteLine("die einen \"Datenverwaltungsfehler\" verursacht haben!"_cp);
  WriteLine();
  WriteLine("Die Anwendung dieses Programmes verändert die ausgewählte Datendatei!"_cp);
  WriteLine("Bitte machen Sie vor Verwendung dieses Programmes unbedingt eine"_cp);
  std::string line9;
  line9 += "DATENSICHERUNG des "_cp;
  line9 += "Zettelmeister"_cp;
  line9 += " Verzeichnisses! Verwenden Sie"_cp;
  WriteLine(line9);
  WriteLine("hierzu das Programm BACKUP (in Ihrem Betriebssystem enthalten) oder eine"_cp);
  WriteLine("andere BackUp-Software."_cp);
  WriteLine();
  WriteLine("Sollten Sie keine Datensicherung gemacht haben, drücken Sie jetzt"_cp);
  WriteLine("CTRL-BREAK um dieses Programm abzubrechen."_cp);
}

// Printed for a sound and for an unsound result alike, since the .BAK file is there in both cases.
// It sets grey itself because a run with a name on the command line has had no introduction to do
// so.
void ClosingText(const std::string& base) {
  SetColour(kGrey);
  WriteLine("ACHTUNG:"_cp);
  WriteLine("Auf Ihrem Datenträger befindet sich jetzt die Datei"_cp);
  WriteLine(base + std::string(".BAK, welche keine Bedeutung mehr hat."_cp));
  WriteLine("Sie können diese Datei jetzt löschen. Die Löschung"_cp);
  WriteLine("wurde nicht automatisch vorgenommen, um eventuelle"_cp);
  WriteLine("Datenverluste bei einem inkorrektem Programmaublauf"_cp);
  WriteLine("zu vermeiden."_cp);
  WriteLine();
  WriteLine("In der neuen Kartei können sich nun evtl. einige Datensätze"_cp);
  WriteLine("befinden, die nicht da hinein gehören. Diese erkennt man meist"_cp);
  WriteLine("daran, daß im Matchcode irgendwelche falschen Grafikzeichen"_cp);
  WriteLine("enthalten sind. Löschen Sie diese Datensätze einfach mit"_cp);
  WriteLine("Zettelmeister aus der Kartei. Nun sollte der Bestand bestmöglich"_cp);
  WriteLine("restauriert sein."_cp);
  WriteLine();
}

// The console lines of the restore's steps.  The counted steps count down
// at column 47 only on a terminal; elsewhere their line just ends in "ok".
class StepLines {
 public:
  explicit StepLines(std::string base) : base_(std::move(base)) {}
  // The callbacks hold a pointer to this object, so it must stay where it is and outlive the
  // rebuild that calls them.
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
    // Set before the step's line is written, so that an error message during the step can name the
    // card file and the step.
    SetToolSubject(std::string("bei der Restauration der Kartei "_cp) + base_ + std::string(", Schritt \""_cp) +
                   std::string(StepName(s)) + "\"");
    switch (s) {
      case RestoreStep::Prepare: Write("Action: Vorbereitung der Restauration........."_cp); break;
      case RestoreStep::CreateData: Write("        Anlegen der neuen Datendatei.........."_cp); break;
      case RestoreStep::CopyRecords: Counted("        Eintragen der Datensätze.............."_cp); break;
      case RestoreStep::DeleteOld: Write("        Löschen der defekten Dateien.........."_cp); break;
      case RestoreStep::CreateIndexes: Write("        Neuanlage der Indexdateien............"_cp); break;
      case RestoreStep::BuildIndexes: Counted("        Neuerstellung der Indexbezüge........."_cp); break;
      case RestoreStep::Close: Write("        Schließen der Dateien................."_cp); break;
    }
  }
  void End(restore::RestoreStep s) {
    using restore::RestoreStep;
    // The step is tested as well as the counter, because counter_ keeps its state after a counted
    // step: when DeleteOld ends, Shown() can still be true from CopyRecords, yet its line needs
    // only the plain "ok".
    if (counter_.Shown() && s == RestoreStep::CopyRecords) {
      FinishCountedLine("        Eintragen der Datensätze..............ok"_cp);
    } else if (counter_.Shown() && s == RestoreStep::BuildIndexes) {
      FinishCountedLine("        Neuerstellung der Indexbezüge.........ok"_cp);
    } else {
      WriteLine("ok"_cp);
      if (s == RestoreStep::Close) WriteLine();
    }
  }
  void Counted(std::string_view line) {
    Write(line);
    // Each counted step starts with a fresh counter, so nothing of the previous step's count
    // carries over.
    counter_ = ConsoleCounter(kCounterColumn);
    // Without a counter the line stays open in its normal colour, and End appends "ok" to it.
    if (!counter_.Shown()) return;
    SetColour(kGreyBlinking);
    platform::ConsoleToColumn(kCounterColumn, kErr);
  }
  // Ends a step line whose counter ran at column 47: the whole line again.
  static void FinishCountedLine(std::string_view line) {
    // Grey comes first, or the rewritten line would blink like the counter.
    SetColour(kGrey);
    platform::ConsoleToColumn(1, kErr);
    WriteLine(line);
  }
  static std::string_view StepName(restore::RestoreStep s) {
    using restore::RestoreStep;
    switch (s) {
      case RestoreStep::Prepare: return "Vorbereitung der Restauration"_cp;
      case RestoreStep::CreateData: return "Anlegen der neuen Datendatei"_cp;
      case RestoreStep::CopyRecords: return "Eintragen der Datensätze"_cp;
      case RestoreStep::DeleteOld: return "Löschen der defekten Dateien"_cp;
      case RestoreStep::CreateIndexes: return "Neuanlage der Indexdateien"_cp;
      case RestoreStep::BuildIndexes: return "Neuerstellung der Indexbezüge"_cp;
      case RestoreStep::Close: return "Schließen der Dateien"_cp;
    }
    // Reached only by a value outside the enumeration, since each step returns above.
    return {};
  }

  std::string base_;
  ConsoleCounter counter_{kCounterColumn};
};


// What a failure inside the rebuild adds to its sentence: the data are safe.
std::string SafeDataNote(const std::string& base) {
  // Names both files because the text is made once, before the rebuild starts, and has to hold for
  // whichever step fails.
  return std::string(" Die bisherigen Daten sind erhalten (in "_cp) + base + ".DAT" + std::string(" oder "_cp) + base +
         ".BAK" + std::string("); ein neuer Lauf von kartrest setzt die Restauration fort."_cp);
}

// The failures that can be told before anything is changed: a file error
// sentence, or "" when the rebuild may start.
std::string Precondition(const std::string& base, int& status) {
  const std::string dat = base + ".DAT";
  // The status is set ahead of each check, so an early return carries the one that fits: bad input
  // for a missing or unreadable .DAT, a failure for a problem with the directory.
  status = ToolBadInput;
  if (platform::KindOfFile(dat) == platform::FileKind::Missing)
    return std::string("FEHLER: Ausgewählte Datendatei "_cp) + dat + std::string(" konnte nicht gefunden werden!"_cp);
  if (std::string problem = InputFileProblem(dat); !problem.empty()) return Shouted(problem);
  status = ToolFailed;
  if (std::string problem = SetDirectoryProblem(base); !problem.empty())
    return Shouted(problem) + std::string(" Die Kartei bleibt unverändert."_cp);
  status = ToolSucceeded;
  return {};
}

}  // namespace

// Nothing is changed until RestoreCardSet is called; the refusals above that call can simply
// return.
int RestoreCardFile(std::string_view input) {
  // A set named with its directory is rebuilt there, as if started there.
  const platform::SetDirectory where = platform::EnterDirectoryOfSet(input);
  if (!where.error.empty()) {
    Abort(std::string("FEHLER: "_cp) + where.error);
    return ToolBadInput;
  }
  if (std::string problem = SetNameProblem(where.name); !problem.empty()) {
    Abort(Shouted(problem));
    return ToolBadInput;
  }
  // "karten.dat" becomes "KARTEN", from which the names KARTEN.DAT and KARTEN.BAK are formed.
  const std::string base = platform::UpperCaseName(platform::WithoutExtension(where.name));
  int status = ToolSucceeded;
  if (std::string problem = Precondition(base, status); !problem.empty()) {
    Abort(problem);
    return status;
  }
  // An error deep in the rebuild ends the program with the step, the cause
  // and where the data are.
  const std::string note = SafeDataNote(base);
  // Both handlers copy the note, because they stay installed after this function and its locals
  // are gone. They must be set before the rebuild, or an error in it would be reported without the
  // note.
  platform::SetRunTimeErrorPresenter([note](std::string_view) {
    ToolFailure(Shouted(RunTimeErrorSentence(platform::RunTimeErrorCode())) + note, ToolFailed);
  });
  SetStoreFatalWindow([note](std::uint16_t code) { ToolMessage(Shouted(StoreErrorText(code)) + note); });

  // Declared here and not inside the rebuild, so that it lives until this function returns, past
  // the closing text.
  platform::FileLock lock;
  StepLines lines(base);
  restore::RestoreResult r = restore::RestoreCardSet(base, lock, lines.Progress());
  switch (r.outcome) {
    // Precondition has already looked for the file, but it can disappear between that check and
    // the rebuild.
    case restore::RestoreOutcome::Missing:
      Abort(std::string("FEHLER: Ausgewählte Datendatei "_cp) + base + std::string(".DAT konnte nicht gefunden werden!"_cp));
      return ToolBadInput;
    case restore::RestoreOutcome::Locked:
      Abort(std::string("FEHLER: "_cp) + CardFileInUseText(base));
      return ToolSetInUse;
    case restore::RestoreOutcome::NoSpace:
      // The first line gives the cause; Abort then adds the size of the .DAT file and the free
      // space, followed by the usual closing lines.
      WriteLine("FEHLER: Sie haben zu wenig freien Plattenspeicher!"_cp);
      Abort(std::string("        "_cp) + base + std::string(".DAT braucht "_cp) +
            std::to_string(platform::FileSizeOf(base + ".DAT")) + std::string(" Bytes, frei sind "_cp) +
            std::to_string(platform::FreeDiskBytes()) + ".");
      return ToolFailed;
    case restore::RestoreOutcome::Done:
    // An unsound set has been rebuilt too, so it gets the closing text first and its problem and
    // the failure status after that.
    case restore::RestoreOutcome::Unsound:
      break;
  }
  ClosingText(base);
  if (r.outcome == restore::RestoreOutcome::Unsound) {
    WriteLine("FEHLER: Die wiederhergestellte Kartei ist nicht fehlerfrei:"_cp);
    WriteLine(std::string("        ") + r.problem);
    WriteLine();
    return ToolFailed;
  }
  return ToolSucceeded;
}

int RunRestoreDialogue() {
  Introduction();
  Write("Bitte geben Sie den Namen der defekten Datei ein:"_cp);
  std::string input;
  // A failed read, such as the end of the input, counts as an empty name and goes through the same
  // name check as a typed one.
  if (!platform::ConsoleReadLine(input)) input.clear();
  if (input.size() > kMaxInput) input.resize(kMaxInput);
  WriteLine();
  const int status = RestoreCardFile(input);
  // RestoreCardFile returns from many places with the colour it last set, so the reset is done
  // here once for all of them.
  platform::ConsoleResetColour(kErr);
  return status;
}

int RestoreNamedCardFile(std::string_view name) {
  const int status = RestoreCardFile(name);
  // Needed without the introduction as well, since the closing text and the counted steps set
  // colours.
  platform::ConsoleResetColour(kErr);
  return status;
}
