// Card files with chosen content for the search scenarios, and the marks
// as they stand in a card file's .TAG on disk.
#pragma once

#include <string>
#include <vector>

#include "../kartei/kartei_scenario.h"

namespace search_test {

struct CardSpec {
  std::string title;               // UTF-8
  std::vector<std::string> lines;  // content lines 1, 2, ... (UTF-8)
};

// Writes the card file set base (.DAT, .ZKX, .CRP) in the scenario's folder.
void MakeCards(const kartei_test::Scenario& s, const std::string& base, const std::vector<CardSpec>& cards);

// Writes base.TAG holding these titles as marks (cards of the titles need
// not exist: a mark left without its card).
void MakeMarks(const kartei_test::Scenario& s, const std::string& base, const std::vector<std::string>& titles);

// Titles of n cards named prefix + two digits from first on ("A01", ...).
std::vector<CardSpec> Numbered(const std::string& prefix, int first, int count);

// The keys of base.TAG in index order (UTF-8); the index is read with the
// storage engine in a child process.
std::vector<std::string> MarksOnDisk(const kartei_test::Scenario& s, const std::string& base);

}  // namespace search_test
