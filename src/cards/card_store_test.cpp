/*
 * Checks the card store from both sides: cards go in through the public calls and are compared
 * with the lines read back, the keys in the chunk index and the raw bytes of the data file. Each
 * test starts on a newly created set in g_cards. Results come through the global StoreOk, which
 * every further store call may change, so a test looks at it before it calls the store again. Raw
 * bytes are looked at only after the set is closed. Some tests insert index entries and chunks by
 * hand to build states that WriteCard does not produce.
 */
#include "cards/card_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_test_support.h"
#include "cards/marks.h"

namespace {

// A stored blank line comes back as 68 blanks, while a line that was not stored stays an empty
// string. The tests use this difference to see where a card ends.
const std::string kBlank68(68, ' ');

// Card lines count from 1, so lines[0] becomes Lines[1]. Lines not given stay empty.
Card MakeCard(std::string title, std::vector<std::string> lines) {
  Card c;
  c.Title = std::move(title);
  for (std::size_t i = 0; i < lines.size(); ++i) c.Lines[i + 1] = lines[i];
  return c;
}

// The form in which ReadChunks returns a line. s may have at most 68 bytes; with more the
// subtraction would wrap around. Bytes count, not letters, so an umlaut in UTF-8 takes two.
std::string Padded(const std::string& s) { return s + std::string(68 - s.size(), ' '); }

class CardStoreTest : public CardTest {
 protected:
  // The base class sets up first, then the set is created. When the assertion fails here,
  // googletest does not run the test body.
  void SetUp() override {
    CardTest::SetUp();
    ASSERT_EQ(OpenCardSetFiles("K"), CardSetOpenResult::Created);
  }
  // A reference to the open set itself, not a copy: WriteCard, DeleteCard and ReplaceCard compare
  // its address with g_cards.Store to decide whether a change is noted in the log.
  CardStore& Store() { return g_cards.Store; }

  // Counts the card, so CardCount goes up with each success. A failed assertion leaves only this
  // helper; the calling test goes on.
  void Write(const Card& c) {
    WriteCard(Store(), c, c.Title, true);
    ASSERT_TRUE(StoreOk) << c.Title;
  }
  // Walks the whole chunk index. The walk ends by StoreOk turning false, so the caller has to
  // check the StoreOk of an earlier operation before calling this.
  std::vector<std::string> ChunkKeys() {
    std::vector<std::string> keys;
    IndexRewind(Store().ChunkIndex);
    std::int32_t ref = 0;
    std::string key;
    for (;;) {
      IndexNext(Store().ChunkIndex, ref, key);
      if (!StoreOk) break;
      keys.push_back(key);
    }
    return keys;
  }
  // Record n of the closed .DAT file.
  std::string DatRecord(int n) { return FileBytes("K.DAT").substr(static_cast<std::size_t>(n) * 328, 328); }
  // Returns the card even when nothing was found; only StoreOk tells the two apart. With exact
  // false the returned Title may be a greater one than asked for.
  Card Read(const std::string& title, bool exact = true) {
    Card c;
    c.Title = title;
    std::string found;
    ReadCard(Store(), c, found, exact);
    return c;
  }
};

// The bytes of a chunk record: key and text, each filled up with 03.
std::string ChunkBytes(const std::string& key, const std::string& text) {
  // The parts add up to the record length: 1 length byte + 71 for the key + 1 length byte + 255
  // for the text = 328. A key over 71 or a text over 255 bytes would wrap the fill count.
  std::string r;
  r += static_cast<char>(key.size());
  r += key + std::string(71 - key.size(), '\x03');
  r += static_cast<char>(text.size());
  r += text + std::string(255 - text.size(), '\x03');
  return r;
}

// Lines as they lie in a chunk text, each behind its length byte. The caller supplies the stored
// form, including the one blank that packing appends to lines shorter than 68.
std::string Packed(std::initializer_list<std::string> lines) {
  std::string t;
  for (const auto& l : lines) t += static_cast<char>(l.size()) + l;
  return t;
}

TEST_F(CardStoreTest, AllBlankCardIsOneChunkOfThreeBlankLines) {
  Write(MakeCard("Akte", {}));
  EXPECT_EQ(ChunkKeys(), (std::vector<std::string>{"Akte  1"}));
  Card c = Read("Akte");
  ASSERT_TRUE(StoreOk);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.Lines[static_cast<std::size_t>(i)], kBlank68) << i;
  for (int i = 4; i <= 199; ++i) EXPECT_TRUE(c.Lines[static_cast<std::size_t>(i)].empty()) << i;
  EXPECT_EQ(c.Mark, " ");

  CloseCardSetFiles();
  // Record 0 is the header, so one chunk makes a file of two records.
  EXPECT_EQ(FileBytes("K.DAT").size(), 2u * 328);
  EXPECT_EQ(DatRecord(1), ChunkBytes("Akte  1", Packed({" ", " ", " "})));
}

TEST_F(CardStoreTest, LinesAreTrimmedAndOneBlankLineFollowsTheText) {
  // Three lengths around the limit: 68 characters are stored without a blank, 67 get one blank and
  // so also reach 68, and the blanks after a full line are dropped.
  std::string full68(68, 'x');
  std::string text67 = std::string(66, 'y') + "z";
  Card c = MakeCard("Brief", {"Hallo  ", "", "  eingerückt", full68, text67 + " ", full68 + "   "});
  c.Lines[10] = "zehn";
  Write(c);
  CloseCardSetFiles();
  // Lines 1-11 are stored (line 10 is the last with text, then one blank
  // line), all in one chunk.
  std::string text = Packed({"Hallo ", " ", "  eingerückt ", full68, text67 + " ", full68, " ", " ", " ",
                             "zehn ", " "});
  EXPECT_EQ(DatRecord(1), ChunkBytes("Brief  1", text));
  EXPECT_EQ(FileBytes("K.DAT").size(), 2u * 328);

  ASSERT_EQ(OpenCardSetFiles("K"), CardSetOpenResult::Opened);
  Card back = Read("Brief");
  ASSERT_TRUE(StoreOk);
  EXPECT_EQ(back.Lines[1], Padded("Hallo"));
  EXPECT_EQ(back.Lines[3], Padded("  eingerückt"));
  EXPECT_EQ(back.Lines[4], full68);
  EXPECT_EQ(back.Lines[5], text67 + " ");
  EXPECT_EQ(back.Lines[6], full68);
  EXPECT_EQ(back.Lines[10], Padded("zehn"));
  EXPECT_EQ(back.Lines[11], kBlank68);
  EXPECT_TRUE(back.Lines[12].empty());
}

TEST_F(CardStoreTest, FullCardTakesSixtySevenChunks) {
  Card c;
  c.Title = "Akte";
  for (int i = 1; i <= 199; ++i) {
    std::string line(68, static_cast<char>('A' + i % 26));
    // The digit and the letter together repeat only after 130 lines, so a line read back in a
    // wrong neighbouring place shows up.
    line[0] = static_cast<char>('0' + i % 10);
    c.Lines[static_cast<std::size_t>(i)] = line;
  }
  Write(c);
  std::vector<std::string> keys = ChunkKeys();
  ASSERT_EQ(keys.size(), 67u);
  EXPECT_EQ(keys[0], "Akte  1");
  EXPECT_EQ(keys[8], "Akte  9");
  // The chunk number is set right-aligned in three places, so that chunk 10 sorts after chunk 9.
  EXPECT_EQ(keys[9], "Akte 10");
  EXPECT_EQ(keys[66], "Akte 67");

  Card back = Read("Akte");
  ASSERT_TRUE(StoreOk);
  for (int i = 1; i <= 199; ++i)
    EXPECT_EQ(back.Lines[static_cast<std::size_t>(i)], c.Lines[static_cast<std::size_t>(i)]) << i;

  CloseCardSetFiles();
  std::string first = DatRecord(1);
  // Offset 72 is the text length byte, behind the key's length byte and its 71 bytes.
  EXPECT_EQ(static_cast<unsigned char>(first[72]), 207);  // 3 lines of 69 bytes
  std::string last = DatRecord(67);
  EXPECT_EQ(last, ChunkBytes("Akte 67", Packed({c.Lines[199]})));
}

TEST_F(CardStoreTest, ChunksAreReadWhereverTheirRecordsLie) {
  // Card M's five chunks (one line each) added to the data file in a given
  // order, with chunks of N between them: M reads the same every time, and
  // chunks in neighbouring records come with one read.
  struct Case {
    const char* order;  // M chunk numbers, '-' a chunk of N
    // Reads follow from the records in chunk order. For "13245" chunks 1 to 5 lie in records 1, 3,
    // 2, 4, 5: only 4 and 5 are neighbours going up, which makes four reads. "54321" gives falling
    // record numbers, so nothing is joined.
    int reads;
  } cases[] = {{"12345", 1}, {"12-345", 2}, {"54321", 5}, {"1-2-3-4-5", 5}, {"13245", 4}};
  const char* const words[] = {"eins", "zwei", "drei", "vier", "fuenf"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    ResetStorageEngine();
    ResetCardState();
    // The position in the table gives each case a set name of its own, O0 to O4, so each one is
    // created new and its records start at 1.
    ASSERT_EQ(OpenCardSetFiles(std::string("O") + std::to_string(&c - cases)), CardSetOpenResult::Created);
    std::string title = "M";
    // ReadCard looks for the title first, so M needs an entry here. N gets none, since its chunks
    // only take up records.
    IndexInsert(Store().TitleIndex, 0, title);
    int others = 0;
    for (const char* at = c.order; *at != 0; ++at) {
      ChunkRecord r{};
      std::string key = *at == '-' ? "N" : "M";
      AppendChunkNumber(key, *at == '-' ? ++others : *at - '0');
      r.Start(key);
      const std::string text = *at == '-' ? std::string("fremd") : std::string(words[*at - '1']);
      r.Text[0] = static_cast<char>(text.size());
      std::memcpy(r.Text + 1, text.data(), text.size());
      r.TextLength = static_cast<std::uint8_t>(text.size() + 1);
      KeyedAdd(Store(), key, &r);
      ASSERT_TRUE(StoreOk);
    }
    // Starts the count afresh, so that the writes and look-ups above are left out. The expected
    // numbers cover the data records alone and leave no room for index reads.
    platform::FileFaults::Clear();
    Card m = Read("M");
    ASSERT_TRUE(StoreOk);
    EXPECT_EQ(platform::FileFaults::Done(platform::FileOp::Read), c.reads);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.Lines[static_cast<std::size_t>(i + 1)], Padded(words[i])) << i;
    EXPECT_TRUE(m.Lines[6].empty());
    CloseCardSetFiles();
  }
}

// The title index refuses the duplicate before any chunk is written, so neither the count nor the
// stored chunk changes.
TEST_F(CardStoreTest, WritingAnExistingTitleFailsAndKeepsTheCard) {
  Write(MakeCard("A", {"alt"}));
  WriteCard(Store(), MakeCard("A", {"neu", "zwei"}), "A", true);
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(CardCount, 1);
  EXPECT_EQ(Read("A").Lines[1], Padded("alt"));
  EXPECT_EQ(ChunkKeys().size(), 1u);
}

TEST_F(CardStoreTest, InexactReadTakesTheFirstTitleNotSmaller) {
  for (const char* t : {"A", "Ba", "C"}) Write(MakeCard(t, {std::string("Inhalt ") + t}));
  struct Case {
    const char* asked;
    bool exact;
    bool found;
    const char* title;
  } cases[] = {
      {"B", false, true, "Ba"}, {"Bz", false, true, "C"}, {"D", false, false, "D"},
      {"B", true, false, "B"},  {"Ba", true, true, "Ba"}, {"", false, true, "A"},
  };
  for (const auto& c : cases) {
    // The old line and the old found text show what a failed read touches: the lines are emptied,
    // while the title and found keep their values.
    Card card = MakeCard(c.asked, {"vorher"});
    std::string found = "unverändert";
    ReadCard(Store(), card, found, c.exact);
    EXPECT_EQ(StoreOk, c.found) << c.asked;
    EXPECT_EQ(card.Title, c.title) << c.asked;
    EXPECT_TRUE(card.Lines[4].empty());  // emptied even when nothing is found
    if (c.found) {
      EXPECT_EQ(found, c.title);
      EXPECT_EQ(card.Lines[1], Padded(std::string("Inhalt ") + c.title));
    } else {
      EXPECT_EQ(found, "unverändert");
      EXPECT_TRUE(card.Lines[1].empty());
    }
  }
}

TEST_F(CardStoreTest, ReadingNeverBorrowsChunksOfAnotherCard) {
  // "X  2"'s chunk key "X  2  1" sorts right where a second chunk of X would.
  Write(MakeCard("X", {"eins"}));
  Write(MakeCard("X  2", {"fremd"}));
  // After "X  1" the index step lands on "X  2  1", which is greater than the expected "X  2".
  // That proves chunk 2 absent; a comparison of the beginning alone would take the foreign chunk.
  Card c = Read("X", false);
  ASSERT_TRUE(StoreOk);
  EXPECT_EQ(c.Title, "X");
  EXPECT_EQ(c.Lines[1], Padded("eins"));
  EXPECT_EQ(c.Lines[2], kBlank68);
  EXPECT_TRUE(c.Lines[4].empty());
}

TEST_F(CardStoreTest, ChunksOfAnotherCardBetweenTheChunksAreSteppedOver) {
  // The chunk keys of "X  1Z" ("X  1Z  1", ...) sort between "X  1" and
  // "X  2": stepping the chunk index from chunk 1 of X meets them first.
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) lines.push_back(std::string(60, static_cast<char>('a' + i)));
  Write(MakeCard("X  1Z", lines));
  Write(MakeCard("X", lines));
  Write(MakeCard("W", {"w"}));
  auto expectFull = [&](const Card& c, const std::string& title) {
    EXPECT_EQ(c.Title, title);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(c.Lines[i + 1], Padded(lines[i])) << title << i;
    EXPECT_EQ(c.Lines[13], kBlank68) << title;
    EXPECT_TRUE(c.Lines[14].empty()) << title;
  };
  Card c;
  std::string found;
  std::vector<std::string> order;
  // The empty title of a new card sorts before all others, so the walk begins at the first title.
  // At the end c keeps the last card, from which the walk back starts.
  for (ReadNextCard(Store(), c, found); StoreOk; ReadNextCard(Store(), c, found)) {
    order.push_back(found);
    if (found != "W") expectFull(c, found);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"W", "X", "X  1Z"}));
  for (ReadPrevCard(Store(), c, found); StoreOk; ReadPrevCard(Store(), c, found))
    if (found != "W") expectFull(c, found);
  // Exact reads search for the title instead of stepping to it and have to return the same
  // content.
  expectFull(Read("X"), "X");
  expectFull(Read("X  1Z"), "X  1Z");
}

TEST_F(CardStoreTest, SteppingThroughTitleOrder) {
  for (const char* t : {"C", "A", "Ba"}) Write(MakeCard(t, {t}));
  std::vector<std::string> forward, backward;
  Card c;
  std::string found;
  for (ReadNextCard(Store(), c, found); StoreOk; ReadNextCard(Store(), c, found)) forward.push_back(found);
  EXPECT_EQ(forward, (std::vector<std::string>{"A", "Ba", "C"}));
  EXPECT_EQ(c.Title, "C");  // unchanged at the end
  EXPECT_EQ(c.Lines[1], Padded("C"));
  // Starts from C, which c still holds, so C itself does not appear again.
  for (ReadPrevCard(Store(), c, found); StoreOk; ReadPrevCard(Store(), c, found)) backward.push_back(found);
  EXPECT_EQ(backward, (std::vector<std::string>{"Ba", "A"}));

  // From an absent title: next is the next greater title; previous skips the
  // greatest smaller title, on which the failed look-up left the cursor.
  struct Case {
    const char* from;
    bool forward;
    bool ok;
    const char* title;
  } cases[] = {{"B", true, true, "Ba"}, {"Bb", false, true, "A"}, {"Bb", true, true, "C"},
               {"D", false, true, "Ba"}, {"0", false, false, "0"}, {"A", false, false, "A"}};
  // For "Bb" backwards the failed search leaves the cursor on "Ba", and the step before it gives
  // "A". "0" sorts before "A", so nothing lies before it.
  for (const auto& k : cases) {
    Card card;
    card.Title = k.from;
    if (k.forward)
      ReadNextCard(Store(), card, found);
    else
      ReadPrevCard(Store(), card, found);
    EXPECT_EQ(StoreOk, k.ok) << k.from;
    EXPECT_EQ(card.Title, k.title) << k.from;
  }
}

TEST_F(CardStoreTest, DeleteRemovesEveryChunkAndCounts) {
  Card big;
  big.Title = "Gross";
  for (int i = 1; i <= 20; ++i) big.Lines[static_cast<std::size_t>(i)] = std::string(60, 'g');
  Write(big);
  Write(MakeCard("Klein", {"k"}));
  ASSERT_EQ(CardCount, 2);
  // Klein has one chunk; the rest belong to Gross: 20 lines, four to a chunk, make 5, with the
  // closing blank line still fitting into the last.
  std::size_t bigChunks = ChunkKeys().size() - 1;
  ASSERT_GT(bigChunks, 1u);

  DeleteCard(Store(), "Gross", true);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(CardCount, 1);
  EXPECT_EQ(ChunkKeys(), (std::vector<std::string>{"Klein  1"}));
  EXPECT_EQ(Store().Data.Header.FreeCount, static_cast<std::int32_t>(bigChunks));
  Read("Gross");
  EXPECT_FALSE(StoreOk);

  // Deleting an absent title counts as success, but the count may only go down when the title was
  // there.
  DeleteCard(Store(), "Fehlt", true);
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(CardCount, 1);

  // Freed records are used again for the next card.
  std::int32_t before = Store().Data.RecordCount;
  Write(MakeCard("Neu", {"n"}));
  // The card takes a freed record, so the file does not grow.
  EXPECT_EQ(Store().Data.RecordCount, before);
}

TEST_F(CardStoreTest, ReplaceKeepsOneCardWithTheNewContent) {
  Write(MakeCard("A", {"alt", "alt", "alt", "alt", "alt"}));
  ReplaceCard(Store(), MakeCard("A", {"neu"}), "A");
  EXPECT_TRUE(StoreOk);
  // Replacing leaves the count alone, even though the new chunk goes to a record of its own before
  // the old one is freed.
  EXPECT_EQ(CardCount, 1);
  Card c = Read("A");
  EXPECT_EQ(c.Lines[1], Padded("neu"));
  EXPECT_EQ(c.Lines[2], kBlank68);
  EXPECT_TRUE(c.Lines[4].empty());
}

// A card of 67 chunks replaced by one of a single line: no chunk of the old
// card stays behind (a read would bring its lines back), and the 66 records
// it no longer needs are free.
TEST_F(CardStoreTest, ACardOfSixtySevenChunksShrinksToOne) {
  Card c;
  c.Title = "Akte";
  for (int i = 1; i <= 199; ++i) c.Lines[static_cast<std::size_t>(i)] = std::string(68, static_cast<char>('A' + i % 26));
  Write(c);
  ASSERT_EQ(ChunkKeys().size(), 67u);
  ReplaceCard(Store(), MakeCard("Akte", {"nur noch eine Zeile"}), "Akte");
  EXPECT_EQ(ChunkKeys(), std::vector<std::string>{"Akte  1"});
  const Card back = Read("Akte");
  EXPECT_EQ(back.Lines[1], Padded("nur noch eine Zeile"));
  for (int i = 4; i <= 199; ++i) EXPECT_TRUE(back.Lines[static_cast<std::size_t>(i)].empty()) << i;
  CloseCardSetFiles();
  // Record 0 holds the header. The temporary string lives until the end of the full expression,
  // long enough for UnpackHeader to read its bytes.
  const RecordHeader h = UnpackHeader(reinterpret_cast<const unsigned char*>(DatRecord(0).data()));
  EXPECT_EQ(h.FreeCount, 67);  // the old 67 and the new one minus the one it holds
}

// A chunk's text holds at most 250 bytes: a line that brings it to 250
// stays, one that would make it 251 starts the next chunk.
TEST_F(CardStoreTest, AChunkTextEndsAtTwoHundredFiftyBytesExactly) {
  const std::string full(68, 'x');  // 69 bytes packed (no blank after 68)
  struct Case {
    std::size_t fourth;  // characters of the fourth line
    std::size_t chunks;
    int firstLength;
  } cases[] = {
      {41, 2, 250},  // 3 * 69 + 1 + 41 + 1 blank = 250: stays in chunk 1
      {42, 2, 207},  // it would make 251: chunk 2 (with the blank line after it)
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fourth);
    const std::string title = "T" + std::to_string(k.fourth);
    Write(MakeCard(title, {full, full, full, std::string(k.fourth, 'y')}));
    std::vector<ChunkRecord> chunks;
    // Packs into a vector of its own to see the chunk lengths. The number of valid chunks is in
    // g_cards.PackedChunks, as the vector may be longer than the card needs.
    PackCard(MakeCard(title, {full, full, full, std::string(k.fourth, 'y')}), title, chunks);
    ASSERT_EQ(g_cards.PackedChunks, k.chunks);
    EXPECT_EQ(chunks[0].TextLength, k.firstLength);
    const Card back = Read(title);
    EXPECT_EQ(back.Lines[4], Padded(std::string(k.fourth, 'y')));
  }
}

TEST_F(CardStoreTest, DamagedChunksAreReadSafely) {
  // Title entries added by hand: one without chunks, one with a chunk whose
  // length bytes are wrong.
  std::int32_t ref = 0;
  std::string title = "Ohne";
  IndexInsert(Store().TitleIndex, 0, title);
  title = "Kaputt";
  IndexInsert(Store().TitleIndex, 0, title);
  ChunkRecord r{};
  r.Start("Kaputt  1");
  // The first length byte says 70, over the line limit but true to the text; the second says 90
  // with only 4 bytes left. Reading keeps 68 characters of the first yet moves on by 70, so it
  // still meets the second length byte in its place.
  std::string text = std::string(1, static_cast<char>(70)) + std::string(70, 'L') + std::string(1, static_cast<char>(90)) + "kurz";
  std::memcpy(r.Text, text.data(), text.size());
  r.TextLength = static_cast<std::uint8_t>(text.size());
  std::string key = "Kaputt  1";
  KeyedAdd(Store(), key, &r);
  ASSERT_TRUE(StoreOk);
  (void)ref;

  Card c = Read("Kaputt");
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(c.Lines[1], std::string(68, 'L'));  // cut to 68
  EXPECT_EQ(c.Lines[2], Padded("kurz"));        // length byte past the text
  EXPECT_TRUE(c.Lines[3].empty());

  MarkTitle("Ohne");
  Card d = MakeCard("Ohne", {"vorher"});
  std::string found;
  ReadCard(Store(), d, found, true);
  // Without chunk 1 the read fails, but only after the title was found. So Title, found and the
  // mark are set all the same.
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(d.Title, "Ohne");
  EXPECT_EQ(found, "Ohne");
  EXPECT_TRUE(d.Lines[1].empty());
  EXPECT_EQ(d.Mark, "*");
}

TEST_F(CardStoreTest, KeyedReadAcceptsAnInexactKeyOnlyWhenItContainsTheText) {
  Write(MakeCard("Akte", {"a"}));
  Write(MakeCard("Café", {"c"}));
  struct Case {
    const char* asked;
    bool exact;
    bool ok;
    const char* key;
  } cases[] = {{"Akte  1", true, true, "Akte  1"}, {"Akte", true, false, "Akte"},  {"Akte", false, true, "Akte  1"},
               {"Ak", false, true, "Akte  1"},     {"B", false, false, "Café  1"}, {"Cafe", false, false, "Café  1"}};
  for (const auto& c : cases) {
    std::string key = c.asked;
    // An inexact read moves to the first key not smaller, then checks that it contains the asked
    // text. "Ak" is accepted with "Akte  1"; "B" arrives at "Café  1" and is refused, though key
    // still receives what was found.
    ChunkRecord r{};
    KeyedRead(Store(), &r, key, c.exact);
    EXPECT_EQ(StoreOk, c.ok) << c.asked;
    if (c.ok) {
      EXPECT_EQ(r.KeyText(), c.key);
    }
    if (!c.exact) {
      EXPECT_EQ(key, c.key) << c.asked;
    }
  }
}

TEST_F(CardStoreTest, ChunkKeyLeftFromADamagedCardStopsTheWrite) {
  ChunkRecord r{};
  // A chunk key without a title entry, placed where the second chunk of a card Z belongs.
  r.Start("Z  2");
  std::string key = "Z  2";
  KeyedAdd(Store(), key, &r);
  ASSERT_TRUE(StoreOk);
  KeyedAdd(Store(), key, &r);  // present: refused
  EXPECT_FALSE(StoreOk);

  Card c = MakeCard("Z", {});
  // Eight lines of 60 characters need two chunks, so the write gets past chunk 1 and meets the key
  // left behind. It returns before the card is counted.
  for (int i = 1; i <= 8; ++i) c.Lines[static_cast<std::size_t>(i)] = std::string(60, 'z');
  WriteCard(Store(), c, "Z", true);
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(CardCount, 0);
  // The title and chunk 1 stay; a later write of the title is refused.
  EXPECT_EQ(ChunkKeys(), (std::vector<std::string>{"Z  1", "Z  2"}));
  WriteCard(Store(), c, "Z", true);
  EXPECT_FALSE(StoreOk);
  // Deleting it cleans up every chunk it reaches.
  DeleteCard(Store(), "Z", true);
  EXPECT_TRUE(StoreOk);
  EXPECT_TRUE(ChunkKeys().empty());
}

TEST_F(CardStoreTest, LongTitlesAreCutTo68) {
  std::string longTitle(70, 'T');
  Card c = MakeCard(longTitle, {"x"});
  WriteCard(Store(), c, longTitle, true);
  ASSERT_TRUE(StoreOk);
  // 68 bytes of title and 3 of chunk number fill the 71 bytes of the key field exactly.
  EXPECT_EQ(ChunkKeys(), (std::vector<std::string>{std::string(68, 'T') + "  1"}));
  Card back = Read(std::string(68, 'T'));
  EXPECT_TRUE(StoreOk);
  Read(longTitle);  // exact: the cut title is another title
  EXPECT_FALSE(StoreOk);
}

TEST_F(CardStoreTest, ManyCardsStepInOrder) {
  const int n = 3000;
  // Written in falling order, so every title goes in before all those present. Five digits with
  // leading zeros make the order of the bytes that of the numbers.
  for (int i = n - 1; i >= 0; --i) {
    char title[32];
    std::snprintf(title, sizeof title, "Karte %05d", i);
    Card c = MakeCard(title, {title});
    WriteCard(Store(), c, title, true);
    ASSERT_TRUE(StoreOk);
  }
  CloseCardSetFiles();
  // The walk below runs on files opened again after closing, not on what was in use while writing.
  ResetStorageEngine();
  ASSERT_EQ(OpenCardSetFiles("K"), CardSetOpenResult::Opened);
  // Opening is not relied on for the number of cards; it is counted here.
  CountCards();
  EXPECT_EQ(CardCount, n);
  Card c;
  std::string found;
  int i = 0;
  for (ReadNextCard(Store(), c, found); StoreOk; ReadNextCard(Store(), c, found), ++i) {
    char title[32];
    std::snprintf(title, sizeof title, "Karte %05d", i);
    ASSERT_EQ(found, title);
    ASSERT_EQ(c.Lines[1], Padded(title));
  }
  // The loop also ends early on a failed step, which only this count of cards would show.
  EXPECT_EQ(i, n);
}

}  // namespace
