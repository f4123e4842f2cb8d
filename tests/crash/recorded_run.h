// Runs of kartei and the tools whose changes to the disk are recorded
// (platform/testing/power_cut.h), each in a child process in the given
// directory, and the start of kartei on what a cut left, answering what it
// asks as a user would who wants the cards back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/key_input.h"
#include "platform/testing/power_cut.h"
#include "set_on_disk.h"

namespace crash_test {

struct Recording {
  platform::DirectoryImage before;
  std::vector<platform::DiskEvent> events;
  bool finished = false;  // the child ended with exit status 0
  int status = -1;        // its exit status (128 + N after signal N)
};

// The body runs in a child in dir with a recorder installed; what it
// returns is the child's exit status.
Recording RecordInChild(const std::string& dir, const std::function<int(platform::PowerCutRecorder&)>& body);

// The cards of the open set as kartei has them (its store and marks), in the
// form of set_on_disk.h.
SetState CardsAsKarteiHasThem();

// kartei on the set base with the key script, on the headless display; each
// time changes reached the disk the recorder gets a mark with the cards as
// kartei has them then (ToText of CardsAsKarteiHasThem).
int RunRecordedKartei(platform::PowerCutRecorder& recorder, const std::string& base,
                      const std::function<void(platform::ScriptedInput&)>& script);

struct Restart {
  int exitCode = -1;
  bool repairOffered = false;
  std::int32_t cards = -1, marks = -1;  // CardCount and MarkedCount when it left
  std::string screen;  // the last screen before the end
};

// kartei started on base in dir (a child process; "": on the profile's set):
// it answers the repair question with "Ja", confirms every message and
// leaves by Alt+X.  After a power cut the machine has started anew: what the
// run before wrote and did not commit is only what the disk holds.
Restart RestartKartei(const std::string& dir, const std::string& base, bool afterPowerCut = false);

}  // namespace crash_test
