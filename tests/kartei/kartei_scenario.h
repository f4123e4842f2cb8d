// Whole kartei runs for scenario tests: each run is a child process in its
// own scratch directory, on the headless display with a key script.  When the
// script runs dry the program is stopped where it waits, and the screen as
// the user saw it then comes back with the exit code, the tones and what it
// wrote to standard output and standard error.  Such a
// run did not end: its files can be looked at, but the next run (or file
// written by the test) starts from the files as they were before it.  Runs
// that end (Alt+X, a halt) leave their files for the next run.
//
//   Scenario s;
//   auto r = s.Run({}, {kEnter, kEnter});   // past the two start windows
//   EXPECT_EQ(r.Row(25).substr(61, 8), "ZMKARTEI");
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/key_input.h"
#include "platform/screen_grid.h"

namespace kartei_test {

struct RunResult {
  int exitCode = -1;
  bool scriptRanDry = false;  // stopped while waiting for a further key
  bool hung = false;          // still running at the time limit: killed
  std::string note;           // what RunOptions::note gave in the child
  int errorTones = 0;         // tone sequences started at 600 Hz
  int bells = 0;
  std::array<platform::Cell, platform::kScreenCols * 25> cells{};
  std::string console;  // what the run wrote to standard output (UTF-8)
  std::string errors;   // what it wrote to standard error (UTF-8)

  // Row in UTF-8, 80 columns; Cells: count cells from col.
  std::string Row(int row) const;
  std::string Cells(int col, int row, int count) const;
  std::uint8_t Colour(int col, int row) const;
};

struct RunOptions {
  int displayType = 4;
  std::int64_t freeDiskBytes = -1;  // -1: the real value
  // When the tests run as root (who may read and write every file), the run
  // takes this user id; -1 keeps the tests' own.
  int runAsUser = -1;
  int timeoutSeconds = 0;           // 0: none; a run still going then is killed
  bool tones = true;                // false: a terminal that has only its bell
  // Called in the child when the run ends (up to 4 KB of text come back).
  std::function<std::string()> note;
  // XDG_CONFIG_HOME of the run; empty: the scenario's own (see Scenario).
  std::string configHome;
};

// The scratch directory is ROOT/zettelmeister and XDG_CONFIG_HOME is ROOT,
// for the runs and, while the scenario lives, for everything the test
// starts (tmux sessions): the settings directory kartei falls back to is the
// scenario's directory itself, so no run reaches the user's settings or
// another test's, and a profile written there lies beside the set.
class Scenario {
 public:
  Scenario();
  ~Scenario();
  const std::string& Dir() const { return dir_; }
  const std::string& ConfigHome() const { return root_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // A card file set with cards of these titles (content: "Inhalt von " + title).
  void MakeCardFile(const std::string& base, const std::vector<std::string>& titles) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;

  // Runs kartei with the arguments; keys are key codes, or the script is
  // filled by the function.
  RunResult Run(std::vector<std::string> args, std::initializer_list<int> keys,
                const RunOptions& options = {}) const;
  RunResult Run(std::vector<std::string> args, const std::function<void(platform::ScriptedInput&)>& script,
                const RunOptions& options = {}) const;
  // The keys come from the input source that the function makes in the child.
  RunResult Run(std::vector<std::string> args,
                const std::function<std::shared_ptr<platform::InputSource>()>& makeInput,
                const RunOptions& options = {}) const;

 private:
  std::string SnapshotDir() const;
  // Puts back the files of before a run that was stopped while waiting.
  void SettleFiles() const;

  std::string root_, dir_;
  std::string previousConfigHome_;
  bool hadConfigHome_ = false;
  mutable bool restorePending_ = false;
};

}  // namespace kartei_test
