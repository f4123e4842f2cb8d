// How the console tools end when something goes wrong: one German line on
// standard error and a non-zero exit status.  Standard output keeps only what
// a tool shows while it works (its texts and counts), so a failure is never
// reported as success.
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum ToolExitCode : int {
  ToolSucceeded = 0,
  ToolBadInput = 1,  // input missing, not a regular file or not readable; nothing changed
  ToolFailed = 2,    // reading or writing failed on the way (disk full, damaged file, ...)
  ToolSetInUse = 3,  // another program has the card file set open; nothing changed
};

// Set up once at start: a write beyond the file-size limit becomes an
// ordinary write error (SIGXFSZ ignored), and a run-time error ends through
// ToolFailure with ToolFailed.
void StartConsoleTool();

// A message on standard error, wrapped at the console width.
void ToolMessage(std::string_view cp437Text);

// Shows the text (when not empty), runs the cleanup, ends with the code.
[[noreturn]] void ToolFailure(std::string_view cp437Text, int exitCode);

// What a failure must undo before the tool ends (temporary files); a later
// call replaces it, nullptr clears it.
void SetToolCleanup(std::function<void()> cleanup);

// "Fehler: Die Datei NAME kann nicht <action> werden (<reason>)."; action is
// e.g. "gelesen" or "geschrieben", the reason platform::FileErrorReason.
std::string FileErrorText(std::string_view name, std::string_view action, int code);
// Empty when the name is a regular file this process can read; else the
// message: missing, a directory, not a regular file (FIFO, device, socket;
// it is never opened), not readable.
std::string InputFileProblem(std::string_view name);
// The text for a fatal storage engine error of the code.
std::string StoreErrorText(int code);
