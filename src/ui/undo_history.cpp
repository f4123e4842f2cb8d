#include "ui/undo_history.h"

#include <algorithm>
#include <iterator>

#include "platform/clock.h"
#include "ui/line_diff.h"

namespace ui {
namespace {

// What the heap gives out for a request of n bytes: a header and a
// rounding to 16 bytes, 32 at the least.
std::size_t HeapBlock(std::size_t n) {
  if (n == 0) return 0;
  return std::max<std::size_t>(32, (n + 8 + 15) / 16 * 16);
}

std::size_t StringBytes(const std::string& s) {
  static const std::size_t kInline = std::string().capacity();
  return s.capacity() > kInline ? HeapBlock(s.capacity() + 1) : 0;
}

std::size_t LinesBytes(const std::vector<std::string>& lines) {
  std::size_t bytes = HeapBlock(lines.capacity() * sizeof(std::string));
  for (const std::string& s : lines) bytes += StringBytes(s);
  return bytes;
}

bool SameText(std::span<const std::string> a, std::span<const std::string> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace

void UndoHistory::Start(std::span<const std::string> text) {
  Clear();
  text_.assign(text.begin(), text.end());
}

void UndoHistory::Clear() {
  std::vector<std::string>().swap(text_);
  std::vector<std::string>().swap(base_);
  std::deque<Step>().swap(steps_);
  done_ = 0;
  stepBytes_ = 0;
  open_ = false;
}

std::vector<UndoHistory::Hunk> UndoHistory::Hunks(std::span<const std::string> from,
                                                  std::span<const std::string> to) {
  std::vector<Hunk> hunks;
  for (const LineChange& c : DiffLines(from, to)) {
    const auto first = from.begin() + c.oldFirst;
    hunks.push_back({c.newFirst, c.newCount, std::vector<std::string>(first, first + c.oldCount)});
  }
  return hunks;
}

std::size_t UndoHistory::StepBytes(const Step& step) {
  // The deque keeps whole steps in blocks of 512 bytes: a quarter more for
  // what a block leaves over and for the deque's map.
  std::size_t bytes = sizeof(Step) * 5 / 4 + HeapBlock(step.hunks.capacity() * sizeof(Hunk));
  for (const Hunk& h : step.hunks) bytes += LinesBytes(h.other);
  return bytes;
}

std::size_t UndoHistory::MemoryBytes() const { return stepBytes_ + LinesBytes(text_) + LinesBytes(base_); }

bool UndoHistory::JoinsOpenStep(EditKind kind, char typed, std::int64_t now) const {
  if (!open_ || kind != openKind_ || kind == EditKind::Command) return false;
  if (now - lastMs_ >= kTypingPauseMs) return false;
  // A word and the blanks after it are one step: the next word starts one.
  return !(kind == EditKind::Typing && typed != ' ' && lastTyped_ == ' ');
}

void UndoHistory::Record(std::span<const std::string> text, const EditPlace& before, const EditPlace& after,
                         EditKind kind, char typed) {
  const std::int64_t now = platform::NowMs();
  if (SameText(text_, text)) {
    // A key of the open run that changed nothing (a character typed over
    // the same one) stays in it; the cursor moved, or nothing happened:
    // the run ends.
    if (open_ && kind == openKind_ && JoinsOpenStep(kind, typed, now)) {
      steps_.back().after = after;
      lastTyped_ = typed;
      lastMs_ = now;
    } else {
      open_ = false;
    }
    return;
  }
  if (JoinsOpenStep(kind, typed, now)) {
    Step& s = steps_.back();
    stepBytes_ -= s.bytes;
    s.hunks = Hunks(base_, text);
    s.after = after;
    s.bytes = StepBytes(s);
    stepBytes_ += s.bytes;
  } else {
    for (std::size_t i = done_; i < steps_.size(); ++i) stepBytes_ -= steps_[i].bytes;
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(done_), steps_.end());
    Step s{before, after, Hunks(text_, text), 0};
    s.bytes = StepBytes(s);
    stepBytes_ += s.bytes;
    steps_.push_back(std::move(s));
    ++done_;
    open_ = kind != EditKind::Command;
    openKind_ = kind;
    if (open_) base_.swap(text_);  // the text before the step, for the typing still to come
  }
  text_.assign(text.begin(), text.end());
  lastTyped_ = typed;
  lastMs_ = now;
  KeepWithinBudget();
}

void UndoHistory::Swap(Step& step) {
  for (auto h = step.hunks.rbegin(); h != step.hunks.rend(); ++h) {
    const auto first = text_.begin() + h->at;
    if (static_cast<std::size_t>(h->count) == h->other.size()) {
      std::swap_ranges(first, first + h->count, h->other.begin());
      continue;
    }
    std::vector<std::string> replaced(std::make_move_iterator(first), std::make_move_iterator(first + h->count));
    text_.erase(first, first + h->count);
    text_.insert(text_.begin() + h->at, std::make_move_iterator(h->other.begin()),
                 std::make_move_iterator(h->other.end()));
    h->count = static_cast<int>(h->other.size());
    h->other = std::move(replaced);
  }
  // Ranges below a hunk that changed its length moved with it.
  int shift = 0;
  for (Hunk& h : step.hunks) {
    h.at += shift;
    shift += h.count - static_cast<int>(h.other.size());
  }
}

UndoHistory::Step& UndoHistory::SwapAt(std::size_t index) {
  Step& s = steps_[index];
  stepBytes_ -= s.bytes;
  Swap(s);
  s.bytes = StepBytes(s);
  stepBytes_ += s.bytes;
  return s;
}

bool UndoHistory::Undo(EditPlace& place) {
  if (!CanUndo()) return false;
  open_ = false;
  place = SwapAt(--done_).before;
  KeepWithinBudget();
  return true;
}

bool UndoHistory::Redo(EditPlace& place) {
  if (!CanRedo()) return false;
  place = SwapAt(done_++).after;
  KeepWithinBudget();
  return true;
}

void UndoHistory::KeepWithinBudget() {
  while (stepBytes_ > kByteBudget && steps_.size() > 1) {
    if (done_ > 0) {
      stepBytes_ -= steps_.front().bytes;
      steps_.pop_front();
      --done_;
    } else {
      stepBytes_ -= steps_.back().bytes;
      steps_.pop_back();
    }
  }
}

}  // namespace ui
