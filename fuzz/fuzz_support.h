// Shared set-up of the fuzz harnesses: a scratch directory as the current
// one, a started engine whose fatal stop and run-time errors throw back into
// the harness, and clean-up of the descriptors a stopped run leaves open.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/halt.h"
#include "platform/runtime_error.h"
#include "storage/engine.h"

namespace fuzz {

struct Halted {
  int exitCode;
};

inline std::set<int>& BaselineDescriptors() {
  static std::set<int> fds;
  return fds;
}

inline std::set<int> OpenDescriptors() {
  std::set<int> fds;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      int fd = std::atoi(e->d_name);
      if (fd != own) fds.insert(fd);
    }
    ::closedir(d);
  }
  return fds;
}

inline std::string& ScratchPath() {
  static std::string path;
  return path;
}

// Once per process: scratch directory (removed when the fuzzer exits, kept
// after a crash), engine, throwing halt, silent windows.
inline void Start() {
  char pattern[] = "/tmp/zm_fuzz_XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
  ScratchPath() = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(ScratchPath(), ec);
  });
  StartStorageEngine();
  SetStoreFatalWindow([](std::uint16_t) {});
  SetStoreErrorTone([] {});
  platform::SetRunTimeErrorPresenter([](std::string_view) {});
  platform::SetHaltHandler([](int code) { throw Halted{code}; });
  BaselineDescriptors() = OpenDescriptors();
}

// Runs f; a fatal stop or run-time error ends it early.  Afterwards the
// engine starts afresh and descriptors left open by a stopped run are closed.
template <class F>
void Run(F&& f) {
  try {
    f();
  } catch (const Halted&) {
  }
  ResetStorageEngine();
  for (int fd : OpenDescriptors())
    if (!BaselineDescriptors().count(fd)) ::close(fd);
}

// Empties the scratch directory: every input starts from the files it brings.
inline void ClearScratch() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(e.path(), ec);
}

inline void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

}  // namespace fuzz
