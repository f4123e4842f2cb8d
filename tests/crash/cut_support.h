// What the power-cut tests share: scratch directories, the cut points of a
// recorded run, the set a directory image holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/power_cut.h"
#include "set_on_disk.h"

namespace crash_test {

// A scratch directory under the system's temporary folder for the life of
// the object; removed with everything in it.
class Scratch {
 public:
  explicit Scratch(const std::string& tag);
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
};

// The cards of the set base in the files.
SetState StateOf(const platform::DirectoryImage& files, const std::string& base);
// The titles and texts without the marks.
SetState TextsOnly(const SetState& state);

// Where to cut a recorded run: every commit (of a file or of the
// directory), every rename, and writes picked at random.
std::vector<std::size_t> CutPoints(const platform::DiskHistory& disk, int randomWrites, std::uint32_t seed);

}  // namespace crash_test
