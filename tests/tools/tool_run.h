// Runs a tool as a child process in the current directory, with the given
// standard input, and collects its standard output and standard error.
#pragma once

#include <string>
#include <vector>

struct ToolResult {
  bool exited = false;
  int exitCode = -1;
  std::string out;  // UTF-8, as the tool wrote it
  std::string err;  // standard error, UTF-8
};

// fileSizeLimit: the limit on the size of files the tool writes (ulimit -f),
// in bytes; 0 for none.
ToolResult RunTool(const std::string& path, const std::vector<std::string>& args, const std::string& input = "",
                   unsigned long fileSizeLimit = 0);

// The same with standard error on a terminal (a pseudo-terminal of 80
// columns that passes the bytes through unchanged), as when a person runs
// the tool: err is what the terminal received.
ToolResult RunToolOnTerminal(const std::string& path, const std::vector<std::string>& args,
                             const std::string& input = "");

// The same as a user without root's rights: run by root, the tool takes
// the user nobody (the test hands it the directory: HandToUnprivilegedUser);
// run by anyone else, it runs as they are.  For cases about files and
// folders the user may not write, which root writes all the same.
ToolResult RunToolUnprivileged(const std::string& path, const std::vector<std::string>& args);
// Run by root: gives the current directory and everything in it (not
// below) to the user nobody.  False when that failed.
bool HandToUnprivilegedUser();

// The names in the current directory, sorted.
std::vector<std::string> FilesHere();

// Starts the tool without waiting; returns its process id.  With outFd, its
// standard output goes to a pipe whose reading end is stored there; with
// terminalFd, its standard error goes to a pseudo-terminal whose master end
// is stored there (a read returns -1 with EIO once the tool has ended and
// everything was read).
int StartTool(const std::string& path, const std::vector<std::string>& args, int* outFd = nullptr,
              int* terminalFd = nullptr);
