// Reading and stepping through cards, and the index look-ups under them, must
// not allocate once the caller's buffers have grown to their size.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/card_test_support.h"
#include "cards/marks.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// GCC sees the replaced delete inlined next to its own new and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class HotPathAllocationTest : public CardTest {};

// Allocations made by f.
template <class F>
long AllocationsOf(F&& f) {
  g_allocations = 0;
  g_counting = true;
  f();
  g_counting = false;
  return g_allocations;
}

TEST_F(HotPathAllocationTest, ReadingAndSteppingDoNotAllocate) {
  ASSERT_EQ(OpenCardSetFiles("HOT"), CardSetOpenResult::Created);
  constexpr int kCards = 3000;
  Card card;
  for (int i = 0; i < kCards; ++i) {
    card.Clear();
    card.Title = "Karteikarte mit einem langen Titel Nummer " + std::to_string(i * 7919 % kCards);
    for (int l = 1; l <= 3 + i % 20; ++l) card.Lines[static_cast<std::size_t>(l)] = std::string(20 + (i + l) % 48, 'a' + l % 26);
    WriteCard(g_cards.Store, card, card.Title, true);
    ASSERT_TRUE(StoreOk);
    if (i % 5 == 0) MarkTitle(card.Title);
  }

  std::string found;
  std::string key;
  std::int32_t ref = 0;
  int steps = 0;
  auto walk = [&] {
    steps = 0;
    card.Title.clear();
    for (ReadNextCard(g_cards.Store, card, found); StoreOk; ReadNextCard(g_cards.Store, card, found)) {
      ++steps;
      IsCardMarked(card);
    }
    for (ReadPrevCard(g_cards.Store, card, found); StoreOk; ReadPrevCard(g_cards.Store, card, found)) ++steps;
    for (int i = 0; i < kCards; i += 3) {
      card.Title = "Karteikarte mit einem langen Titel Nummer ";
      card.Title += static_cast<char>('0' + i % 10);
      ReadCard(g_cards.Store, card, found, false);
      key = card.Title;
      IndexFind(g_cards.Store.TitleIndex, ref, key);
      IndexSearch(g_cards.Store.ChunkIndex, ref, key);
      IndexNext(g_cards.Store.ChunkIndex, ref, key);
    }
  };
  // The counter sees allocations at all.
  static std::string* kept = nullptr;
  EXPECT_GT(AllocationsOf([] { kept = new std::string(100, 'x'); }), 0);
  delete kept;

  walk();  // the buffers grow to their size here
  EXPECT_EQ(steps, 2 * kCards - 1);
  EXPECT_EQ(AllocationsOf(walk), 0);
  EXPECT_EQ(steps, 2 * kCards - 1);

  // Deleting and writing cards again (records and pages from the free chains).
  auto rewrite = [&] {
    for (int i = 0; i < kCards; i += 2) {
      card.Title = "Karteikarte mit einem langen Titel Nummer ";
      card.Title += static_cast<char>('0' + i % 10);
      ReadCard(g_cards.Store, card, found, false);
      ASSERT_TRUE(StoreOk);
      DeleteCard(g_cards.Store, found, true);
      WriteCard(g_cards.Store, card, found, true);
      ASSERT_TRUE(StoreOk);
    }
  };
  rewrite();
  EXPECT_EQ(AllocationsOf(rewrite), 0);
  EXPECT_EQ(CardCount, kCards);
  CloseCardSetFiles();
}

}  // namespace
