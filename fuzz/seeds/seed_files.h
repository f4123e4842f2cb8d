// Seed inputs of the fuzz harnesses, each made by the project's own writers
// and packed the way its harness reads them.  Both halves work in the
// current directory and leave their files there.
#pragma once

#include <string>
#include <vector>

namespace fuzz_seeds {

struct Seed {
  std::string target;  // harness name: the seed goes to corpus/<target>/
  std::string name;    // file name within that corpus
  std::string bytes;
};

// Version-1 card files (S.DAT and S.CRD) and what kartexp writes from them:
// seeds of export_fuzz (the v1 set), index_fuzz (the .CRD) and import_fuzz
// (the interchange file).  Built with the version-1 engine.
std::vector<Seed> LegacySeeds();

// Card file sets of the current format: seeds of card_fuzz, restore_fuzz,
// index_fuzz (title index, mark index) and set_fuzz (.TAG and .INF).
std::vector<Seed> CardSetSeeds();

// Little-endian 16-bit length followed by the bytes.
std::string WithLength16(const std::string& bytes);

}  // namespace fuzz_seeds
