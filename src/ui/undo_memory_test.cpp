// The heap an undo history really holds, measured, for a full card of 199
// lines edited for 10,000 steps.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "ui/undo_history.h"

namespace {
std::atomic<long> g_heapBytes{0};
}  // namespace

// GCC sees the replaced delete inlined next to its own new and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  g_heapBytes.fetch_add(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (p != nullptr) g_heapBytes.fetch_sub(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace ui {
namespace {

using Text = std::vector<std::string>;

// The editor's text of a full card: 199 lines of 68 characters and the 20
// lines below them that are always blank.
Text FullCard() {
  Text t;
  for (int n = 1; n <= 199; ++n) {
    std::string line;
    for (int c = 0; c < 68; ++c) line += static_cast<char>('a' + (n + c) % 26);
    t.push_back(line);
  }
  t.resize(219);
  return t;
}

// A line inserted blank is filled again when it is typed into.
std::string& Filled(std::string& line) {
  if (line.size() < 68) line.resize(68, 'x');
  return line;
}

// The edits of a day at the card: mostly a word typed into a line, now and
// then a line inserted or deleted, a block of 5 lines moved, a paragraph of
// 12 lines re-flowed, a word replaced in every line.
void Edit(Text& t, int step) {
  const std::size_t line = static_cast<std::size_t>(step * 37 % 190);
  switch (step % 20) {
    case 0:
      t.insert(t.begin() + static_cast<std::ptrdiff_t>(line), "");
      t.erase(t.begin() + 199);  // line 199 pushed out
      break;
    case 1:
      t.erase(t.begin() + static_cast<std::ptrdiff_t>(line));
      t.insert(t.begin() + 198, std::string(68, 'n'));
      break;
    case 2: {
      Text block(t.begin() + static_cast<std::ptrdiff_t>(line), t.begin() + static_cast<std::ptrdiff_t>(line) + 5);
      t.erase(t.begin() + static_cast<std::ptrdiff_t>(line), t.begin() + static_cast<std::ptrdiff_t>(line) + 5);
      t.insert(t.begin() + static_cast<std::ptrdiff_t>((line + 40) % 190), block.begin(), block.end());
      break;
    }
    case 3:
      if (step % 100 == 3)
        for (std::size_t n = 0; n < 199; ++n) Filled(t[n]).replace(10, 4, std::to_string(step % 10000));
      else
        for (std::size_t n = line; n < line + 12 && n < 199; ++n) t[n] = Filled(t[n]).substr(3) + t[n].substr(0, 3);
      break;
    default:
      Filled(t[line]).replace(static_cast<std::size_t>(step % 60), 5, "Wort" + std::to_string(step % 10));
      break;
  }
}

TEST(UndoMemory, AFullCardEditedFor10000StepsTakesLessThanAMegabyte) {
  platform::SetClock(std::make_shared<platform::FakeClock>());
  // Only what the history allocates and frees itself is counted.
  long held = 0;
  auto counted = [&](auto&& work) {
    const long before = g_heapBytes.load();
    work();
    held += g_heapBytes.load() - before;
  };
  UndoHistory history;
  Text card = FullCard();
  counted([&] { history.Start(card); });
  std::vector<Text> kept;  // the text at each of the last 1,000 steps
  constexpr int kSteps = 10000;
  for (int step = 1; step <= kSteps; ++step) {
    Edit(card, step);
    const EditPlace place{step, 0, 0, 0, 0, 0, 0, 0};
    counted([&] { history.Record(card, place, place, EditKind::Command); });
    if (step >= kSteps - 1000) kept.push_back(card);
  }
  std::cout << "undo history after " << kSteps << " steps: " << held << " bytes measured, " << history.MemoryBytes()
            << " counted, " << history.UndoSteps() << " steps to undo\n";
  EXPECT_LT(held, 1024 * 1024);
  // The history's own count, which its budget is kept by, is not below what
  // the heap gives it.
  EXPECT_GE(static_cast<long>(history.MemoryBytes()), held);
  ASSERT_GE(history.UndoSteps(), 1000u);
  // The last 1,000 steps go back exactly.
  EditPlace p{};
  for (int back = 1; back <= 1000; ++back) {
    ASSERT_TRUE(history.Undo(p));
    ASSERT_EQ(history.Text(), kept[kept.size() - 1 - static_cast<std::size_t>(back)]) << back << " steps back";
  }
  platform::SetClock(nullptr);
}

}  // namespace
}  // namespace ui
