// Card file sets written and read back with the cards library, each in a
// child process in the scenario's directory, so the test process keeps no
// storage state.
//
//   MakeSet(s.Dir(), "ADRESSEN", {{"Apfel", {"rot"}, true}, {"Zebra"}});
//   EXPECT_EQ(DumpSet(s.Dir(), "ADRESSEN"), "*Apfel\n  rot\n Zebra\n");
#pragma once

#include <string>
#include <vector>

namespace cards_ui_test {

struct CardSpec {
  std::string title;               // UTF-8
  std::vector<std::string> lines;  // lines 1, 2, ... in UTF-8
  bool marked = false;
};

// The store (.DAT, .ZKX, .CRP) and, when a card is marked, the .TAG.
void MakeSet(const std::string& dir, const std::string& base, const std::vector<CardSpec>& cards);

// The cards in title order: "*" or " " for the mark index, the title, then
// each line up to the last non-blank one as two blanks and the line without
// its trailing blanks; then "mark without card: T" for every other mark key.
// "no card file" when the store does not open.
std::string DumpSet(const std::string& dir, const std::string& base);

}  // namespace cards_ui_test
