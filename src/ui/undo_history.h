// The undo and redo history of one editing session of the text editor or the
// memo.  The editor hands over its text as lines after every command; the
// history keeps, per step, only the lines that the step changed, and gives
// the text, the cursor and the block back as they were before the step
// (undo) or after it (redo).
//
// Steps are changes as a user thinks of them: typed characters up to a pause
// of kTypingPauseMs, the end of a word (a character typed after a blank
// starts a new step) or any other key; a run of Backspace or of Del in the
// same way; every other command that changes the text is one step of its
// own, however much it changes.  A command that changes nothing ends a run
// (a cursor jump) and is no step.
//
// Invariants:
//  - text_ is the text as the editor holds it after the last Record, Undo or
//    Redo.
//  - steps_[0, done_) can be undone, newest last; steps_[done_, end) can be
//    redone, next first.  Recording a change forgets what could be redone.
//  - A step's hunks hold the lines of the other side of the step: for a step
//    that can be undone those of the text before it, for one that can be
//    redone those after it; their positions are lines of text_.
//  - An open step (open_) is the newest step and takes further typing of its
//    kind; base_ is the text before it.
//  - The steps take at most kByteBudget bytes (MemoryBytes counts them with
//    the copies of the text); the oldest go first, the newest always stays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

namespace ui {

// Where the editor's cursor, view and block stood, and whatever else goes
// back with the text: the editor's own numbers, handed back as they were.
using EditPlace = std::array<int, 8>;

// What made a change; typing, Backspace and Del runs become one step each.
enum class EditKind : std::uint8_t { Command, Typing, Backspace, Delete };

class UndoHistory {
 public:
  static constexpr std::size_t kByteBudget = 768 * 1024;
  static constexpr std::int64_t kTypingPauseMs = 1000;

  // A new session on the text: nothing to undo or redo.
  void Start(std::span<const std::string> text);
  // Forgets everything and gives the memory back.
  void Clear();

  // After a command: the text as it is now, the place before the command
  // and after it, what the command was (and the character typed).  A change
  // becomes a step, or joins the open one; no change ends a run.
  void Record(std::span<const std::string> text, const EditPlace& before, const EditPlace& after, EditKind kind,
              char typed = 0);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // One step back (forward): Text() is then the text to show and place the
  // place to go to.  False, and nothing changes, without a step.
  bool Undo(EditPlace& place);
  bool Redo(EditPlace& place);

  const std::vector<std::string>& Text() const { return text_; }
  // Steps that can be undone.
  std::size_t UndoSteps() const { return done_; }
  // Heap bytes the history holds: its steps and its copies of the text.
  std::size_t MemoryBytes() const;

 private:
  struct Hunk {
    int at = 0;     // first line of the range in text_
    int count = 0;  // lines of the range in text_
    std::vector<std::string> other;  // the range on the other side of the step
  };
  struct Step {
    EditPlace before{}, after{};
    std::vector<Hunk> hunks;  // in line order
    std::size_t bytes = 0;
  };

  static std::vector<Hunk> Hunks(std::span<const std::string> from, std::span<const std::string> to);
  static std::size_t StepBytes(const Step& step);
  // The step's hunks put into text_: text_ goes to the step's other side.
  void Swap(Step& step);
  // Swap of steps_[index], its bytes counted again.
  Step& SwapAt(std::size_t index);
  bool JoinsOpenStep(EditKind kind, char typed, std::int64_t now) const;
  void KeepWithinBudget();

  std::vector<std::string> text_, base_;
  std::deque<Step> steps_;
  std::size_t done_ = 0;
  std::size_t stepBytes_ = 0;
  bool open_ = false;
  EditKind openKind_ = EditKind::Command;
  char lastTyped_ = 0;
  std::int64_t lastMs_ = 0;
};

}  // namespace ui
