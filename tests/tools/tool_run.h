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

// Starts the tool without waiting; returns its process id.  With outFd, its
// standard output goes to a pipe whose reading end is stored there.
int StartTool(const std::string& path, const std::vector<std::string>& args, int* outFd = nullptr);
