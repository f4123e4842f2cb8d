/*
 * Drives the undo history through its public calls and compares whole texts, so a step that
 * restores a text only in part fails. A test gives Start the first text, hands Record the next
 * text with the places before and after the edit, and walks with Undo and Redo. Undo fills its
 * argument with the place before the edit, Redo with the place after it. A fake clock is installed
 * before a test and removed afterwards, since the time between two keys helps decide whether they
 * share a step.
 */
#include "ui/undo_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace ui {
namespace {

using Text = std::vector<std::string>;

class UndoHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetClock(clock); }
  void TearDown() override { platform::SetClock(nullptr); }

  // A place that tells steps apart: its first number.
  static EditPlace Place(int n) { return {n, 0, 0, 0, 0, 0, 0, 0}; }

  // The texts undo goes back through, one step at a time, until nothing is
  // left to undo.
  Text UndoAll() {
    Text seen;
    EditPlace p{};
    while (history.Undo(p)) seen.push_back(history.Text()[0]);
    return seen;
  }

  std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
  UndoHistory history;
};

TEST_F(UndoHistoryTest, UndoAndRedoGiveBackTextAndPlaceOfEitherSide) {
  const Text before = {"a", "b", "c", "d", "e", "f"};
  // One Record carries several separate changes: b becomes B and B2, d goes, F comes in before f.
  const Text after = {"a", "B", "B2", "c", "e", "F", "f"};  // changed, grown, shrunk, inserted
  history.Start(before);
  history.Record(after, Place(1), Place(2), EditKind::Command);
  EditPlace p{};
  // The second round shows that Redo leaves a step that can be undone again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(history.Undo(p));
    EXPECT_EQ(history.Text(), before);
    EXPECT_EQ(p, Place(1));
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(history.Redo(p));
    EXPECT_EQ(history.Text(), after);
    EXPECT_EQ(p, Place(2));
    EXPECT_FALSE(history.CanRedo());
  }
}

TEST_F(UndoHistoryTest, WithoutAStepNothingMoves) {
  history.Start(Text{"x"});
  // Starts at 7 so that a failed Undo or Redo that still wrote a place would show.
  EditPlace p = Place(7);
  EXPECT_FALSE(history.Undo(p));
  EXPECT_FALSE(history.Redo(p));
  EXPECT_EQ(p, Place(7));
  history.Record(Text{"x"}, Place(1), Place(2), EditKind::Command);  // nothing changed: no step
  EXPECT_FALSE(history.CanUndo());
}

// One line of text changed key by key; what undo then goes back through.
TEST_F(UndoHistoryTest, StepsAreWordsRunsAndCommands) {
  struct Key {
    EditKind kind;
    char typed;
    const char* textAfter;
    int pauseMs = 0;  // before the key
  };
  // A Command that leaves the text as it is makes no step but ends the run: a, jump, b is undone
  // as "a", then "".
  constexpr EditKind T = EditKind::Typing, B = EditKind::Backspace, D = EditKind::Delete, C = EditKind::Command;
  struct Case {
    const char* what;
    const char* start;
    std::vector<Key> keys;
    Text undone;  // the text after each undo
  } cases[] = {
      {"a word with its blanks, then the next word",
       "",
       {{T, 'a', "a"}, {T, 'b', "ab"}, {T, ' ', "ab "}, {T, ' ', "ab  "}, {T, 'c', "ab  c"}},
       {"ab  ", ""}},
      {"a pause in a word",
       "",
       {{T, 'a', "a"}, {T, 'b', "ab"}, {T, 'c', "abc", 1000}},
       {"ab", ""}},
      {"a short pause is no pause", "", {{T, 'a', "a"}, {T, 'b', "ab", 999}}, {""}},
      {"a cursor jump in a word",
       "",
       {{T, 'a', "a"}, {C, 0, "a"}, {T, 'b', "ab"}},
       {"a", ""}},
      {"a run of Backspace", "abcd", {{B, 0, "abc"}, {B, 0, "ab"}, {B, 0, "a"}}, {"abcd"}},
      {"a run of Del, then Backspace",
       "abcd",
       {{D, 0, "bcd"}, {D, 0, "cd"}, {B, 0, "d"}},
       {"cd", "abcd"}},
      {"typing after Backspace", "ab", {{B, 0, "a"}, {T, 'x', "ax"}}, {"a", "ab"}},
      {"every command its own step", "a", {{C, 0, "b"}, {C, 0, "c"}}, {"b", "a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one history, so Start also has to drop what the previous case left to redo.
    history.Start(Text{c.start});
    for (const Key& k : c.keys) {
      // The limit lies at one second: 999 ms still joins two keys, 1000 ms parts them.
      clock->Advance(k.pauseMs);
      history.Record(Text{k.textAfter}, Place(0), Place(0), k.kind, k.typed);
    }
    EXPECT_EQ(UndoAll(), c.undone);
  }
}

TEST_F(UndoHistoryTest, AJoinedStepKeepsThePlaceBeforeItsFirstKeyAndAfterItsLast) {
  history.Start(Text{""});
  history.Record(Text{"a"}, Place(1), Place(2), EditKind::Typing, 'a');
  history.Record(Text{"ab"}, Place(2), Place(3), EditKind::Typing, 'b');
  EditPlace p{};
  ASSERT_TRUE(history.Undo(p));
  EXPECT_EQ(p, Place(1));
  ASSERT_TRUE(history.Redo(p));
  EXPECT_EQ(p, Place(3));
  EXPECT_EQ(history.Text(), Text{"ab"});
}

TEST_F(UndoHistoryTest, TypingAfterAnUndoStartsAStep) {
  history.Start(Text{""});
  history.Record(Text{"a"}, Place(0), Place(0), EditKind::Typing, 'a');
  EditPlace p{};
  ASSERT_TRUE(history.Undo(p));
  // No time has passed since the "a", so the undo alone must keep "b" out of its step.
  history.Record(Text{"b"}, Place(0), Place(0), EditKind::Typing, 'b');
  EXPECT_FALSE(history.CanRedo());  // the undone "a" cannot come back
  EXPECT_EQ(UndoAll(), Text{""});
}

// Steps of 199 changed lines each: the oldest go, the newest stay whole.
TEST_F(UndoHistoryTest, BeyondItsBudgetTheOldestStepsGo) {
  auto card = [](char c) { return Text(199, std::string(68, c)); };
  history.Start(card('a'));
  const int steps = 80;  // about 20 KB each
  // Neighbouring steps have different letters, so a step changes all 199 lines. Place(i) numbers
  // the state after step i.
  for (int i = 1; i <= steps; ++i) history.Record(card(static_cast<char>('a' + i % 26)), Place(i - 1), Place(i), EditKind::Command);
  EXPECT_LE(history.MemoryBytes(), UndoHistory::kByteBudget + 2 * 20 * 1024);
  const std::size_t kept = history.UndoSteps();
  EXPECT_LT(kept, static_cast<std::size_t>(steps));
  EXPECT_GT(kept, 10u);
  EditPlace p{};
  // The failing last call leaves p alone, so p keeps the place of the oldest step kept.
  while (history.Undo(p)) {
  }
  // With 50 steps kept, undo would end at state 30, whose letter is 'a' + 4, an e.
  const int oldest = steps - static_cast<int>(kept);
  EXPECT_EQ(p, Place(oldest));
  EXPECT_EQ(history.Text(), card(static_cast<char>('a' + oldest % 26)));
}

}  // namespace
}  // namespace ui
