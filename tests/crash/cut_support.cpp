/*
 * Helpers for replaying a recorded run up to a chosen event: CutPoints picks the events, StateOf
 * unpacks a directory image into a Scratch directory and reads the cards back.
 */
#include "cut_support.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace crash_test {
namespace fs = std::filesystem;

Scratch::Scratch(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("zm-" + tag + "-XXXXXX")).string();
  // mkdtemp fills in the X's in place; if it fails, dir_ stays empty and the destructor removes
  // nothing.
  if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
}

Scratch::~Scratch() {
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

SetState StateOf(const platform::DirectoryImage& files, const std::string& base) {
  Scratch s("state");
  platform::WriteDirectoryImage(s.Dir(), files);
  return ReadSetOnDisk(s.Dir(), base);
}

SetState TextsOnly(const SetState& state) {
  SetState out;
  // The first character is the mark; an empty text would make substr throw.
  for (const auto& [title, text] : state) out[title] = text.substr(1);
  return out;
}

std::vector<std::size_t> CutPoints(const platform::DiskHistory& disk, int randomWrites, std::uint32_t seed) {
  using K = platform::DiskEvent::Kind;
  std::mt19937 random(seed);
  std::vector<std::size_t> cuts, writes;
  for (std::size_t i = 0; i < disk.EventCount(); ++i) {
    const K k = disk.Event(i).kind;
    if (k == K::Committed || k == K::DirectoryCommitted || k == K::Renamed) cuts.push_back(i);
    if (k == K::Written) writes.push_back(i);
  }
  // Shuffling before the resize gives a random choice, repeatable for a given seed; with fewer
  // writes than asked for, all stay.
  std::shuffle(writes.begin(), writes.end(), random);
  if (writes.size() > static_cast<std::size_t>(randomWrites)) writes.resize(static_cast<std::size_t>(randomWrites));
  cuts.insert(cuts.end(), writes.begin(), writes.end());
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

}  // namespace crash_test
