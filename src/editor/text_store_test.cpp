/*
 * Checks the line store through its public functions: how text is normalised, how LastLine and
 * usedBytes follow each change, what happens when the budget runs short, and how the marked block
 * moves with its lines. The tests work on the global g_editor, so the fixture resets it before
 * each one. Most of them fill the store with numbered lines, which makes it plain where a line
 * ended up.
 */
#include "editor/text_store.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/testing/headless_screen.h"

namespace editor {
namespace {

const std::string kMark(1, kParagraphMark);

class TextStoreTest : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetEditor();
  }
  static std::string Text(int n) { return std::string(LineText(n)); }
  static TextStore& Store() { return g_editor.store; }
  // Lines 1..count hold "1", "2", ...
  static void Number(int count) {
    for (int n = 1; n <= count; ++n) SetLine(n, std::to_string(n));
  }
};

TEST_F(TextStoreTest, SetLineCutsBlanksAndGathersParagraphMarks) {
  struct Case {
    std::string in, stored;
  };
  const Case cases[] = {
      {"abc   ", "abc"},
      {"abc" + kMark, "abc" + kMark},
      {"abc   " + kMark + "  ", "abc" + kMark},
      {"a" + kMark + "b" + kMark, "a b" + kMark},
      {kMark, kMark},
      {"   ", ""},
      {std::string(150, 'x'), std::string(140, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_TRUE(SetLine(3, c.in));
    EXPECT_EQ(Text(3), c.stored);
  }
}

TEST_F(TextStoreTest, GetLinePadsTo140AndIsBlankBelow199) {
  SetLine(1, "ab");
  TextLine t = GetLine(1);
  EXPECT_EQ(std::string(t.data(), 4), "ab  ");
  EXPECT_EQ(TrimmedText(t), "ab");
  // The table does have a slot 200; GetLine stops at 199, and 0 lies below its range.
  EXPECT_EQ(TrimmedText(GetLine(200)), "");
  EXPECT_EQ(TrimmedText(GetLine(0)), "");
}

TEST_F(TextStoreTest, LastLineFollowsStoredAndEmptiedLines) {
  EXPECT_EQ(Store().LastLine, 1);
  SetLine(5, "x");
  EXPECT_EQ(Store().LastLine, 5);
  SetLine(2, "y");
  EXPECT_EQ(Store().LastLine, 5);
  SetLine(5, "");
  EXPECT_EQ(Store().LastLine, 4);  // lowered by one only
  SetLine(1, "");
  EXPECT_EQ(Store().LastLine, 4);
}

TEST_F(TextStoreTest, MemoryCountsOnlyTheTextOfNonBlankLines) {
  SetLine(1, "abc   ");
  SetLine(2, "defg");
  SetLine(3, "   ");
  EXPECT_EQ(Store().usedBytes, 7);
  SetLine(1, "");
  EXPECT_EQ(Store().usedBytes, 4);
  DeleteLines(1, 5);
  EXPECT_EQ(Store().usedBytes, 0);
}

TEST_F(TextStoreTest, RefusedLineKeepsItsTextAndReportsOnce) {
  // Both lines pass because the check looks at what is free before the new text is added: reserve
  // + 4 for the first, reserve + 2 for the second. Then 7 bytes are used.
  Store().MemoryBudget = kMemoryReserve + 4;
  ASSERT_TRUE(SetLine(1, "ab"));
  ASSERT_TRUE(SetLine(2, "cdefg"));  // now 3 below the reserve
  // Input for the one message box that the first refusal opens.
  PushKeys({'x'});
  PushPause(300);
  EXPECT_FALSE(SetLine(1, "abc"));
  EXPECT_TRUE(Store().memoryFull);
  EXPECT_EQ(Text(1), "ab");
  EXPECT_FALSE(SetLine(3, "z"));  // no second message: no key is read
  EXPECT_EQ(Text(3), "");
  EXPECT_TRUE(SetLine(2, ""));  // emptying always works
  EXPECT_TRUE(SetLine(1, "abc"));
  EXPECT_FALSE(Store().memoryFull);
}

TEST_F(TextStoreTest, MoveLineTakesOverTheText) {
  Number(3);
  MoveLine(3, 6);
  EXPECT_EQ(Text(6), "3");
  EXPECT_EQ(Text(3), "");
  EXPECT_EQ(Store().LastLine, 6);
  MoveLine(6, 2);
  EXPECT_EQ(Text(2), "3");  // line 2's own text is released
  EXPECT_EQ(Store().LastLine, 5);
  EXPECT_EQ(Store().usedBytes, 2);
}

TEST_F(TextStoreTest, InsertLinesMovesTextDown) {
  Number(4);
  InsertLines(2, 2);
  EXPECT_EQ(Text(1), "1");
  EXPECT_EQ(Text(2), "");
  EXPECT_EQ(Text(3), "");
  EXPECT_EQ(Text(4), "2");
  EXPECT_EQ(Text(6), "4");
  EXPECT_EQ(Store().LastLine, 6);
  InsertLines(10, 1);  // below the text: nothing moves
  EXPECT_EQ(Store().LastLine, 6);
  EXPECT_EQ(Text(7), "");
}

TEST_F(TextStoreTest, LinesPushedBelow199AreLost) {
  Number(199);
  const long before = Store().usedBytes;
  InsertLines(1, 3);
  // The number shows the old position: 196 + 3 = 199.
  EXPECT_EQ(Text(199), "196");
  EXPECT_EQ(Store().LastLine, 199);
  EXPECT_EQ(Store().usedBytes, before - 9);  // "197", "198", "199"
  DeleteLines(1, 3);
  EXPECT_EQ(Text(196), "196");
  EXPECT_EQ(Text(197), "");  // nothing comes back from below
  EXPECT_EQ(Store().LastLine, 196);
}

TEST_F(TextStoreTest, DeleteLinesMovesTextUpAndStopsAtLastLine) {
  Number(5);
  DeleteLines(2, 2);
  EXPECT_EQ(Text(2), "4");
  EXPECT_EQ(Text(3), "5");
  EXPECT_EQ(Text(4), "");
  EXPECT_EQ(Store().LastLine, 3);
  DeleteLines(3, 10);  // cut to LastLine
  EXPECT_EQ(Text(3), "");
  EXPECT_EQ(Store().LastLine, 2);
  DeleteLines(5, 1);
  DeleteLines(1, 0);
  EXPECT_EQ(Text(1), "1");
  EXPECT_EQ(Text(2), "4");
}

TEST_F(TextStoreTest, BlockFollowsInsertedAndDeletedLines) {
  struct Case {
    const char* name;
    EditorBlock before;
    bool insert;
    int a, n;
    EditorBlock after;
  };
  // The block values read c1, r1, c2, r2; the rows move and the columns stay. Near the end, 198 +
  // 3 is held at 199. Deleting a one-line block puts back the default block, columns included.
  const Case cases[] = {
      {"insert above", {1, 5, 10, 8}, true, 3, 2, {1, 7, 10, 10}},
      {"insert inside", {1, 5, 10, 8}, true, 6, 1, {1, 5, 10, 9}},
      {"insert below", {1, 5, 10, 8}, true, 9, 1, {1, 5, 10, 8}},
      {"insert near the end", {1, 198, 10, 199}, true, 1, 3, {1, 199, 10, 199}},
      {"delete above", {1, 5, 10, 8}, false, 2, 1, {1, 4, 10, 7}},
      {"delete the first line", {1, 5, 10, 8}, false, 5, 1, {1, 5, 10, 7}},
      {"delete the last line", {1, 5, 10, 8}, false, 8, 1, {1, 5, 10, 7}},
      {"delete below", {1, 5, 10, 8}, false, 9, 1, {1, 5, 10, 8}},
      {"delete a one-line block", {3, 6, 9, 6}, false, 6, 1, {2, 2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    // A full store keeps the deleted rows within LastLine; DeleteLines returns before it touches
    // the block when a lies below the text.
    Number(199);
    g_editor.block = c.before;
    if (c.insert) InsertLines(c.a, c.n);
    else DeleteLines(c.a, c.n);
    const EditorBlock& b = g_editor.block;
    EXPECT_EQ(b.c1, c.after.c1);
    EXPECT_EQ(b.r1, c.after.r1);
    EXPECT_EQ(b.c2, c.after.c2);
    EXPECT_EQ(b.r2, c.after.r2);
  }
}

}  // namespace
}  // namespace editor
