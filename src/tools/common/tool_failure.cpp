/*
 * Gives the console tools one way to end on an error and builds the German sentences for it. After
 * StartConsoleTool, run-time errors reach ToolFailure too, which prints the text, runs the
 * registered cleanup and halts. The cleanup and the subject are shared by the whole process, so a
 * tool must set them before the work they cover; StoreErrorText and RunTimeErrorSentence read the
 * subject.
 */
#include "tools/common/tool_failure.h"

#include <utility>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_error_text.h"
#include "platform/file_io.h"
#include "platform/file_names.h"
#include "platform/halt.h"
#include "platform/runtime_error.h"
#include "platform/signals.h"
#include "platform/wrap_text.h"

namespace {

std::function<void()>& Cleanup() {
  static std::function<void()> cleanup;
  return cleanup;
}

std::string& Subject() {
  static std::string subject;
  return subject;
}

// " beim Schreiben der neuen Kartei ADR", or nothing.
std::string SubjectPart() { return Subject().empty() ? std::string() : " " + Subject(); }

}  // namespace

void StartConsoleTool() {
  platform::IgnoreFileSizeSignal();
  // The text handed to the presenter is ignored; the sentence is built from the error code so that
  // it can name the tool's subject. ToolFailure does not return, so neither does the presenter.
  platform::SetRunTimeErrorPresenter(
      [](std::string_view) { ToolFailure(RunTimeErrorSentence(platform::RunTimeErrorCode()), ToolFailed); });
}

void ToolMessage(std::string_view text) {
  const auto width = static_cast<std::size_t>(platform::ConsoleWidth(platform::ConsoleStream::Error));
  for (const std::string& line : platform::WrapText(text, width)) platform::ConsoleWriteErrorLine(line);
}

void ToolFailure(std::string_view text, int exitCode) {
  // The message comes before the cleanup, so the reason is shown even if the cleanup runs into
  // trouble.
  if (!text.empty()) ToolMessage(text);
  // The cleanup is taken out of its slot before it runs. If it fails and comes back to
  // ToolFailure, the slot is empty and the program halts instead of running it again without end.
  if (auto cleanup = std::exchange(Cleanup(), nullptr)) cleanup();
  platform::Halt(exitCode);
}

void SetToolCleanup(std::function<void()> cleanup) { Cleanup() = std::move(cleanup); }

void SetToolSubject(std::string phrase) { Subject() = std::move(phrase); }

std::string FileErrorText(std::string_view name, std::string_view action, int code) {
  std::string text;
  text += "Fehler: Die Datei "_cp;
  text += name;
  text += " kann nicht "_cp;
  text += action;
  text += " werden ("_cp;
  text += platform::FileErrorReason(code);
  text += ")."_cp;
  return text;
}

std::string InputFileProblem(std::string_view name) {
  std::string text;
  text += "Fehler: "_cp;
  text += name;
  // The kind is found from the name before anything tries to read: opening a FIFO could block
  // until some other process writes to it.
  switch (platform::KindOfFile(name)) {
    case platform::FileKind::Missing: return text += " wurde nicht gefunden."_cp;
    case platform::FileKind::Directory: return text += " ist ein Verzeichnis, keine Datei."_cp;
    case platform::FileKind::Other: return text += " ist keine gewöhnliche Datei (FIFO, Gerät oder Socket)."_cp;
    case platform::FileKind::Regular: break;
  }
  // 5 is the code for access denied; CanRead gives only yes or no, so the code is supplied here.
  if (!platform::CanRead(name)) return FileErrorText(name, "gelesen"_cp, 5);
  return {};
}

std::string SetDirectoryProblem(std::string_view base) {
  if (platform::DirectoryWritable(platform::DirectoryPart(base))) return {};
  std::string text;
  text += "Fehler: Im Verzeichnis der Kartei "_cp;
  text += platform::NamePart(base);
  text += " kann keine Datei angelegt werden ("_cp;
  text += platform::FileErrorReason(5);
  text += ")."_cp;
  return text;
}

std::string StoreErrorText(int code) {
  std::string reason;
  // Codes 1 to 99 are file errors with their own wording. Zero, negative codes and those from 100
  // on go to the table below, where an unlisted one gets the general text about a wrong record or
  // page length.
  if (code > 0 && code < 100) {
    reason = platform::FileErrorReason(code);
  } else {
    switch (code) {
      case 100: reason = "Datensatz nicht lesbar, Datei zu kurz oder beschädigt"_cp; break;
      case 101: reason = "Datensatz nicht schreibbar: Platte voll, Dateigröße begrenzt oder Schreibfehler"_cp; break;
      case 1005: reason = "nicht genügend Speicher"_cp; break;
      case 1006: reason = "Indexdatei beschädigt"_cp; break;
      default: reason = "falsche Satz- oder Seitenlänge, keine Datei dieser Art"_cp; break;
    }
  }
  std::string text;
  text += "Fehler: Datenverwaltungsfehler "_cp;
  text += std::to_string(code);
  // The part brings its own leading blank, so the sentence closes up without a subject:
  // "Datenverwaltungsfehler 100 (...)" or "Datenverwaltungsfehler 100 beim Schreiben der neuen
  // Kartei ADR (...)".
  text += SubjectPart();
  text += " ("_cp;
  text += reason;
  text += ")."_cp;
  return text;
}

std::string RunTimeErrorSentence(int code) {
  std::string reason;
  switch (code) {
    case platform::kDiskReadError: reason = "Datei nicht lesbar, zu kurz oder beschädigt"_cp; break;
    case platform::kDiskWriteError: reason = "Datei nicht schreibbar: Platte voll, Dateigröße begrenzt oder Schreibfehler"_cp; break;
    default: reason = platform::FileErrorReason(code); break;
  }
  std::string text;
  text += "Fehler"_cp;
  // The code number appears only when there is no subject: "Fehler: Laufzeitfehler 101 (...)." as
  // against "Fehler beim Schreiben der neuen Kartei ADR (...)."
  text += Subject().empty() ? std::string(": Laufzeitfehler "_cp) + std::to_string(code) : SubjectPart();
  text += " ("_cp;
  text += reason;
  text += ")."_cp;
  return text;
}
