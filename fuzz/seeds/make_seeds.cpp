// Writes the seed corpora of the fuzz harnesses: make_seeds CORPUS_DIR puts
// every seed into CORPUS_DIR/<target>/<name>.  The card files are written in
// a scratch directory that is removed afterwards.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "seed_files.h"

namespace fuzz_seeds {

std::string WithLength16(const std::string& bytes) {
  std::string out;
  out += static_cast<char>(bytes.size() & 0xFF);
  out += static_cast<char>((bytes.size() >> 8) & 0xFF);
  return out + bytes;
}

}  // namespace fuzz_seeds

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fprintf(stderr, "make_seeds CORPUS_DIR\n");
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  char pattern[] = "/tmp/zm_seeds_XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const fs::path work = pattern;
  fs::current_path(work);

  int written = 0;
  for (auto make : {fuzz_seeds::LegacySeeds, fuzz_seeds::CardSetSeeds}) {
    for (const fuzz_seeds::Seed& s : make()) {
      fs::create_directories(out / s.target);
      std::ofstream(out / s.target / s.name, std::ios::binary) << s.bytes;
      ++written;
    }
  }
  fs::current_path("/");
  fs::remove_all(work);
  std::printf("%d seeds written to %s\n", written, out.c_str());
  return 0;
}
