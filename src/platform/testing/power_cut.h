// The power-cut simulator of the tests: what a program changes on disk is
// recorded through the file layer's observer (file_io.h), and from the record
// the states a power cut could leave are built.
//
// The model: a file's bytes are on disk up to its last commit; what was
// written (or its size set) after that is kept at a cut only in part - a
// random prefix of those writes, or, for each 512-byte sector they touched,
// each write's part of it kept or lost at random (so later writes may
// survive earlier ones).  A directory's names (files made, renamed, linked,
// deleted in it) are on disk up to its last commit; of the changes after it
// a random prefix is kept.  A file made after the last commit of its
// directory and not kept by that prefix is gone, whatever was written to it.
//
// Only the current directory is followed (names without a directory part).
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace platform {

// One thing the program did to the disk, in order.
struct DiskEvent {
  enum class Kind : std::uint8_t { Exists, Created, Resized, Written, Committed, Renamed, Linked, Deleted, DirectoryCommitted, Mark };
  Kind kind = Kind::Mark;
  std::uint64_t file = 0;  // inode
  std::string name, to;    // names (Mark: its text)
  std::int64_t offset = 0;  // Written: the offset; Resized: the size
  std::string bytes;        // Written
};

// Records the events of this process into a log file (appended with plain
// writes, so a kill loses nothing written before it).  Install in the child
// that runs the program, with the current directory the one followed; the
// files there at that moment are recorded as existing.
class PowerCutRecorder final : public FileChangeObserver {
 public:
  explicit PowerCutRecorder(const std::string& logPath);
  ~PowerCutRecorder() override;
  PowerCutRecorder(const PowerCutRecorder&) = delete;
  PowerCutRecorder& operator=(const PowerCutRecorder&) = delete;

  // A mark in the record (the tests note "confirmed" moments with it).
  void Mark(std::string_view text);

  void Created(std::string_view path, FileIdentity file) override;
  void Resized(FileIdentity file, std::int64_t size) override;
  void Written(FileIdentity file, std::int64_t offset, const void* bytes, std::size_t n) override;
  void Committed(FileIdentity file) override;
  void Renamed(std::string_view from, std::string_view to) override;
  void Linked(std::string_view from, std::string_view to) override;
  void Deleted(std::string_view path) override;
  void DirectoryCommitted(std::string_view directory) override;

 private:
  void Put(const DiskEvent& e);
  int fd_ = -1;
};

std::vector<DiskEvent> ReadDiskEvents(const std::string& logPath);

// The files of a directory, by name.
using DirectoryImage = std::map<std::string, std::string>;
DirectoryImage ReadDirectoryImage(const std::string& dir);
// Makes dir hold exactly these files.
void WriteDirectoryImage(const std::string& dir, const DirectoryImage& files);

// The disk as the events of a recorded run leave it.
class DiskHistory {
 public:
  // before: the files when the recorder was installed (their contents; the
  // record names their inodes).
  DiskHistory(DirectoryImage before, std::vector<DiskEvent> events);

  std::size_t EventCount() const { return events_.size(); }
  const DiskEvent& Event(std::size_t i) const { return events_[i]; }

  // Everything the program did up to and with event `upTo` (a kill then):
  // no loss.
  DirectoryImage AllWritten(std::size_t upTo) const;
  // A power cut right after event `upTo`: what reached the disk, with a
  // random part of the rest (the model above).
  DirectoryImage AfterCut(std::size_t upTo, std::mt19937& random) const;
  // The first event after `after` by which everything done up to `after`
  // is on disk (files committed, names committed), or EventCount() when
  // that never happens.
  std::size_t DurableBy(std::size_t after) const;

 private:
  DirectoryImage before_;
  std::vector<DiskEvent> events_;
};

}  // namespace platform
