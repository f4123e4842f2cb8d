// Content walks behind the pass over the data file meet exactly the hits of
// the walk that reads every card, in the same order, with the same progress.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "browse/search.h"
#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/chunk_record.h"
#include "cards/marks.h"
#include "forms/card_window.h"
#include "frame/app_state.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"
#include "storage/engine.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/testing/headless_screen.h"

namespace browse {
namespace {

using Hits = std::vector<std::pair<std::string, int>>;

std::string Line60(char c) { return std::string(60, c); }

class SearchPrefilterTest : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ui::StartScreenKit();
    ui::StartKeyReader();
    ui::CreateDialogs();
    shell::ResetAppState();
    ResetStorageEngine();
    ResetCardState();
    ResetSearchState();
    ASSERT_EQ(OpenCardSetFiles("P"), CardSetOpenResult::Created);

    // Alpha: five chunks of four 60-character lines; the word in chunk 3.
    std::vector<std::string> alpha;
    for (int i = 0; i < 18; ++i) alpha.push_back(Line60(static_cast<char>('a' + i)));
    alpha[9] = Line60('x') + " nadel";
    Write("Alpha", alpha);
    // Beta: "na" ends chunk 1 (line 4), "del" begins chunk 2 (line 5).
    Write("Beta", {Line60('b'), Line60('b'), Line60('b'), Line60('b').substr(0, 58) + "na", "del" + Line60('b')});
    // Umlauts are not folded: müll finds Müller and MüLLER, not MÜLLER.
    Write("Gamma", {"Herr Müller", "zwei"});
    Write("Gamma2", {"HERR MÜLLER"});
    Write("Gamma3", {"herr MüLLER"});
    // A word with trailing blanks matches the blanks a line is padded with.
    Write("Delta nadel", {"am ende", "mitte nadel mitte"});
    // A card whose text is gone from the index: its record is free.
    Write("Zeta", {"nadel im Heuhaufen"});
    DeleteCard(g_cards.Store, "Zeta", true);
    Write("Omega", {"nichts", "NADEL"});
    // A record of Ypsilon's first chunk that the index does not lead to (a
    // change cut short): it holds the word, the card itself does not.
    Write("Ypsilon", {"heu"});
    ChunkRecord orphan;
    orphan.Start("Ypsilon  1");
    const std::string text = std::string(1, '\x06') + "nadel ";
    std::memcpy(orphan.Text, text.data(), text.size());
    orphan.TextLength = static_cast<std::uint8_t>(text.size());
    std::int32_t orphanRef = 0;
    AddRecord(g_cards.Store.Data, orphanRef, &orphan);
    ASSERT_TRUE(StoreOk);
    MarkTitle("Gamma");
    MarkTitle("Omega");
    CountCards();
    CountMarks();

    std::string found;
    shell::CurrentCard.Clear();
    ReadNextCard(g_cards.Store, shell::CurrentCard, found);
    forms::OpenCardWindow(shell::CurrentCard);
    g_search.HitSeen = [this](const std::string& title, int line) { hits.emplace_back(title, line); };
  }
  void TearDown() override {
    CloseCardSetFiles();
    ResetCardState();
    ResetSearchState();
    ResetStorageEngine();
    HeadlessScreen::TearDown();
  }
  void Write(const std::string& title, const std::vector<std::string>& lines) {
    Card c;
    c.Clear();
    c.Title = cp437::FromUtf8(title);
    for (std::size_t i = 0; i < lines.size(); ++i) c.Lines[i + 1] = cp437::FromUtf8(lines[i]);
    WriteCard(g_cards.Store, c, c.Title, true);
    ASSERT_TRUE(StoreOk) << title;
  }
  // Marking by the word, with or without the pass; the hits and the
  // progress count of the walk.
  std::pair<Hits, int> Run(bool wholeCard, const std::string& word, bool prefilter) {
    hits.clear();
    g_search.UsePrefilter = prefilter;
    (wholeCard ? g_search.CardSearchWord : g_search.ContentSearchWord) = cp437::FromUtf8(word);
    PushKeys({ui::kKeyEnter});
    if (wholeCard)
      ScanWholeCard(true);
    else
      ScanContent(true);
    return {hits, shell::g_app.ProgressDone};
  }

  Hits hits;
  platform::ScratchDirectory scratch_;
};

TEST_F(SearchPrefilterTest, SameHitsInTheSameOrderAsReadingEveryCard) {
  for (bool wholeCard : {false, true}) {
    for (const char* word : {"nadel", "na", "müll", "ende  ", "e", "lpha", "  ", "nadel mitte", "del", "Ü", "ü", "rr mü"}) {
      SCOPED_TRACE(std::string(word) + (wholeCard ? " whole card" : " content"));
      const auto plain = Run(wholeCard, word, false);
      const auto filtered = Run(wholeCard, word, true);
      EXPECT_EQ(filtered.first, plain.first);
      EXPECT_EQ(filtered.second, plain.second);
      EXPECT_EQ(plain.second, CardCount + 1) << "a walk to the end counts every card and the end";
    }
  }
  // What the walks find: lines on their own (no word across two lines, so
  // none across two chunks), umlauts folded as a-z are, padding blanks
  // matched.
  const auto lines = [&](const char* word) { return Run(false, word, true).first; };
  EXPECT_EQ(lines("nadel"), (Hits{{"Alpha", 10}, {"Delta nadel", 2}, {"Omega", 2}}));
  EXPECT_EQ(lines("müll"), (Hits{{"Gamma", 1}, {"Gamma2", 1}, {cp437::FromUtf8("Gamma3"), 1}}));
  EXPECT_EQ(lines("MÜLL"), lines("müll"));
  EXPECT_EQ(lines("ende  "), (Hits{{"Delta nadel", 1}}));
  EXPECT_EQ(Run(true, "nadel", true).first, (Hits{{"Alpha", 10}, {"Delta nadel", 0}, {"Omega", 2}}));
}

TEST_F(SearchPrefilterTest, ACardWithoutItsFirstChunkDoesNotEndTheWalk) {
  // Damage: the first chunk of Beta is gone from the chunk index.  The
  // walks examine Beta by its title alone and go on to the cards after it.
  std::string key = "Beta  1";
  std::int32_t ref = 0;
  IndexRemove(g_cards.Store.ChunkIndex, ref, key);
  ASSERT_TRUE(StoreOk);
  for (bool wholeCard : {false, true}) {
    const auto plain = Run(wholeCard, "nadel", false);
    EXPECT_EQ(Run(wholeCard, "nadel", true), plain);
    EXPECT_EQ(plain.first.back().first, "Omega");
  }
  // Its title is still matched.
  EXPECT_EQ(Run(true, "eta", false).first, (Hits{{"Beta", 0}}));
  EXPECT_EQ(Run(true, "eta", true).first, (Hits{{"Beta", 0}}));
}

TEST_F(SearchPrefilterTest, OnlyTheCardsThePassPointsAtAreRead) {
  auto reads = [&](bool prefilter) {
    platform::FileFaults::Clear();
    Run(false, "müll", prefilter);
    return platform::FileFaults::Done(platform::FileOp::Read);
  };
  const int plain = reads(false);
  const int filtered = reads(true);
  // A card's chunks lie side by side in the data file: one read a card.
  // Both end by reading the card to return to, Alpha.  The plain walk reads
  // the eight cards of the set, the other one block of the data file and
  // the three cards that hold the word (in either case).
  EXPECT_EQ(plain, 8 + 1);
  EXPECT_EQ(filtered, 1 + 3 + 1);
}

// The word at every place of texts of every length up to 100, in either
// case, among near misses and the anchor's byte: the fast scan agrees with a
// plain comparison everywhere.
TEST(ContentPrefilterScan, FindsTheWordAtEveryPlaceAndNothingElse) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  const bool wide = ContentPrefilter::WideScan;
  for (const bool tryWide : {false, wide}) {
  ContentPrefilter::WideScan = tryWide;
  for (std::string_view word : {"Q", "NADEL", "X1", "\x8E" /* Ä */, "BAR  "}) {
    ContentPrefilter filter;
    ASSERT_TRUE(filter.Prepare(word));
    std::string core(word);
    while (core.back() == ' ') core.pop_back();
    for (std::size_t length = 0; length <= 100; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text(length, ' ');
        for (std::size_t i = 0; i < length; ++i) text[i] = "qxbaNDel\x84"[i % 9];
        if (at + core.size() <= length)
          for (std::size_t i = 0; i < core.size(); ++i) text[at + i] = at % 2 == 0 ? core[i] : lower(core[i]);
        bool expected = false;
        for (std::size_t p = 0; p + core.size() <= length && !expected; ++p) {
          bool same = true;
          for (std::size_t i = 0; i < core.size() && same; ++i) same = FoldCase(text[p + i]) == core[i];
          expected = same;
        }
        EXPECT_EQ(filter.TextHolds(reinterpret_cast<const unsigned char*>(text.data()), text.size()), expected)
            << word << " in " << length << " bytes at " << at << (tryWide ? " (wide)" : "");
      }
    }
  }
  }
  ContentPrefilter::WideScan = wide;
}

}  // namespace
}  // namespace browse
