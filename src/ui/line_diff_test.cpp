#include "ui/line_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

using Text = std::vector<std::string>;

// The new text built from the old one and the changes: what stays between
// the changes is taken from the old text, what a change brings from the new.
Text Apply(const Text& oldText, const Text& newText, const std::vector<LineChange>& changes) {
  Text out;
  int from = 0;
  for (const LineChange& c : changes) {
    for (int i = from; i < c.oldFirst; ++i) out.push_back(oldText[static_cast<std::size_t>(i)]);
    for (int i = 0; i < c.newCount; ++i) out.push_back(newText[static_cast<std::size_t>(c.newFirst + i)]);
    from = c.oldFirst + c.oldCount;
  }
  for (int i = from; i < static_cast<int>(oldText.size()); ++i) out.push_back(oldText[static_cast<std::size_t>(i)]);
  return out;
}

// Lines "l1" ... "ln".
Text Numbered(int n) {
  Text t;
  for (int i = 1; i <= n; ++i) t.push_back("l" + std::to_string(i));
  return t;
}

TEST(LineDiff, ChangesAsFewLinesAsTheTextsShare) {
  Text full = Numbered(199);
  Text inserted = full;  // a blank line at line 5 pushes line 199 out
  inserted.insert(inserted.begin() + 4, "");
  inserted.pop_back();
  Text moved = Numbered(10);  // lines 2-3 moved below line 8
  moved.erase(moved.begin() + 1, moved.begin() + 3);
  moved.insert(moved.begin() + 6, {"l2", "l3"});
  struct Case {
    const char* what;
    Text oldText, newText;
    std::vector<LineChange> expected;
  } cases[] = {
      {"equal", Numbered(5), Numbered(5), {}},
      {"one line changed", {"a", "b", "c"}, {"a", "B", "c"}, {{1, 1, 1, 1}}},
      {"line inserted at the top", {"a", "b"}, {"x", "a", "b"}, {{0, 0, 0, 1}}},
      {"line deleted at the end", {"a", "b", "c"}, {"a", "b"}, {{2, 1, 2, 0}}},
      {"inserted into a full text", full, inserted, {{4, 0, 4, 1}, {198, 1, 199, 0}}},
      {"lines moved down", Numbered(10), moved, {{1, 2, 1, 0}, {8, 0, 6, 2}}},
      {"everything replaced", {"a", "b"}, {"x", "y", "z"}, {{0, 2, 0, 3}}},
      {"from nothing", {}, {"a"}, {{0, 0, 0, 1}}},
      {"to nothing", {"a", "b"}, {}, {{0, 2, 0, 0}}},
      {"a line changed, one added", {"x", "a", "x"}, {"x", "b", "x", "x"}, {{1, 1, 1, 2}}},
      {"two places apart", {"a", "b", "c", "d", "e"}, {"A", "b", "c", "d", "E"}, {{0, 1, 0, 1}, {4, 1, 4, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<LineChange> changes = DiffLines(c.oldText, c.newText);
    EXPECT_EQ(changes, c.expected);
    EXPECT_EQ(Apply(c.oldText, c.newText, changes), c.newText);
  }
}

}  // namespace
}  // namespace ui
