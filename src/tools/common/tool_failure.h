// How the console tools end when something goes wrong: one German sentence on
// standard error and a non-zero exit status.  Standard output carries only
// the data a tool was asked for (--help, --version), so a failure is never
// reported as success and a redirected output never holds a message.
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum ToolExitCode : int {
  ToolSucceeded = 0,
  // input missing, not a regular file or not readable, a name no card file
  // can have, or a file refused before anything was written (a CSV file
  // without a header, with an open quote, a row of another number of
  // columns); nothing changed
  ToolBadInput = 1,
  ToolFailed = 2,       // reading or writing failed on the way (disk full, damaged file, ...)
  ToolSetInUse = 3,     // another program has the card file set open; nothing changed
  ToolRowsLeftOut = 4,  // done, but rows that cannot become cards were left out (B.REJ)
};

// Set up once at start: a write beyond the file-size limit becomes an
// ordinary write error (SIGXFSZ ignored), and a run-time error ends through
// ToolFailure with ToolFailed, worded with the tool's subject.
void StartConsoleTool();

// A message on standard error, wrapped at the width of its terminal.
void ToolMessage(std::string_view cp437Text);

// Shows the text (when not empty), runs the cleanup, ends with the code.
[[noreturn]] void ToolFailure(std::string_view cp437Text, int exitCode);

// What a failure must undo before the tool ends (temporary files); a later
// call replaces it, nullptr clears it.
void SetToolCleanup(std::function<void()> cleanup);

// What the tool works on, for the errors that arise deep in the storage
// engine or the rebuild, which know only a code: a phrase such as "beim
// Schreiben der neuen Kartei ADR".  Empty: none.
void SetToolSubject(std::string cp437Phrase);

// "Fehler: Die Datei NAME kann nicht <action> werden (<reason>)."; action is
// e.g. "gelesen" or "geschrieben", the reason platform::FileErrorReason.
std::string FileErrorText(std::string_view name, std::string_view action, int code);
// Empty when the name is a regular file this process can read; else the
// message: missing, a directory, not a regular file (FIFO, device, socket;
// it is never opened), not readable.
std::string InputFileProblem(std::string_view name);
// Empty when a new file can be made in the directory of the set base; else
// "Fehler: Im Verzeichnis der Kartei B kann keine Datei angelegt werden
// (Zugriff verweigert)."
std::string SetDirectoryProblem(std::string_view base);
// The text for a fatal storage engine error of the code, with the subject.
std::string StoreErrorText(int code);
// The text for a run-time error of the code (a file error code, or 100 / 101
// for a file that could not be read or written in full), with the subject.
std::string RunTimeErrorSentence(int code);
