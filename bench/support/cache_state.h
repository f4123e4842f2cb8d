// The two cache states the read benchmarks run in: the files as just
// written (their pages in the system's cache as the writer left them), and
// dropped from the cache, to be read from the disk again.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

namespace bench_support {

// Every file of the current directory on disk and out of the cache.
inline void DropFilesFromCache() {
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY);
    if (fd < 0) continue;
    ::fsync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

inline double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench_support
