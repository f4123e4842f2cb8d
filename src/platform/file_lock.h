// Advisory locks on open card file sets: one running program per set.  The
// lock is taken on the set's data file (flock, so it is not lost when another
// descriptor of the same file is closed) and dropped when released or when the
// process ends.
#pragma once

#include <string_view>

namespace platform {

enum class LockResult { Locked, HeldByOther, Failed };

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes an exclusive lock on the existing file `name` (program-built name,
  // case-blind as in file_io.h) without waiting.  A lock already held by this
  // object is released first.
  LockResult Acquire(std::string_view name);
  // A shared lock for a reader: held by any number of readers at once, and
  // refused (HeldByOther) while a program holds the exclusive one, which in
  // turn is refused while a reader holds this.  Needs only read access.
  LockResult AcquireShared(std::string_view name);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The two objects trade what they hold.
  void Swap(FileLock& other) noexcept {
    int fd = fd_;
    fd_ = other.fd_;
    other.fd_ = fd;
  }

 private:
  LockResult Take(std::string_view name, int operation);
  int fd_ = -1;
};

}  // namespace platform
