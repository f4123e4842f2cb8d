// The difference of two texts as lines: where lines of the old text were
// replaced by lines of the new one.  Lines compare as whole strings.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace ui {

// Lines [newFirst, newFirst + newCount) of the new text stand where lines
// [oldFirst, oldFirst + oldCount) of the old text stood (0-based).
struct LineChange {
  int oldFirst = 0, oldCount = 0;
  int newFirst = 0, newCount = 0;
  bool operator==(const LineChange&) const = default;
};

// The changes that turn the old text into the new one, in line order,
// keeping a longest common run of lines: an inserted line is one change of
// no old lines, even when every line below it moved.  Nothing for equal
// texts.  Made for texts of a few hundred lines: the lines between the
// common start and end take a table of their two counts multiplied.
std::vector<LineChange> DiffLines(std::span<const std::string> oldText, std::span<const std::string> newText);

}  // namespace ui
