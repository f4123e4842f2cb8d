// What the card benchmarks share at start: the --cards=N option (taken out
// of the arguments before Google Benchmark sees them) and a scratch
// directory that is the current one while they run.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench_support {

// The value of --cards=N, or fallback; the option is removed from argv.
inline int TakeCardsOption(int& argc, char** argv, int fallback) {
  int cards = fallback;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--cards=", 8) != 0) continue;
    cards = std::atoi(argv[i] + 8);
    for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
    --argc;
    --i;
  }
  return cards;
}

// A fresh directory under /tmp, current while the object lives, removed after.
class ScratchRun {
 public:
  explicit ScratchRun(const std::string& tag) : old_(std::filesystem::current_path()) {
    std::string pattern = "/tmp/" + tag + "_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  ~ScratchRun() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchRun(const ScratchRun&) = delete;
  ScratchRun& operator=(const ScratchRun&) = delete;

 private:
  std::filesystem::path old_, dir_;
};

}  // namespace bench_support
