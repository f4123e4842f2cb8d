/*
 * Takes flock locks on an existing file through a descriptor that the object keeps open while it
 * holds the lock; exclusive and shared requests go through one path.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_io.h"

namespace platform {

LockResult FileLock::Acquire(std::string_view name) { return Take(name, LOCK_EX); }

LockResult FileLock::AcquireShared(std::string_view name) { return Take(name, LOCK_SH); }

LockResult FileLock::Take(std::string_view name, int operation) {
  // The old lock goes first, so a failed attempt leaves nothing held.
  Release();
  int fd = ::open(OsPath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LockResult::Failed;
  int rc;
  do {
    rc = ::flock(fd, operation | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Read before close, which may overwrite errno.
    bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? LockResult::HeldByOther : LockResult::Failed;
  }
  fd_ = fd;
  return LockResult::Locked;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
