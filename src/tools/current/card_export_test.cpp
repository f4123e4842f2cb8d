// Round trips of current sets through kartexp --csv / --current and kartimp,
// run in-process on sets written by the card store itself.
#include "tools/current/card_export.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_test_support.h"
#include "cards/marks.h"
#include "platform/cp437.h"
#include "platform/halt.h"
#include "tools/common/tool_store_fatal.h"
#include "tools/import/card_import.h"

namespace {

// Carries the exit code from the halt handler to Run, in place of ending the test process.
struct ToolHalted {
  int code;
};

// title -> (mark, lines 1-199 as read back)
using SetContents = std::map<std::string, std::pair<std::string, std::vector<std::string>>>;

// Lets the tools run inside the test process: SetUp turns a halt into an exception, Run turns that
// into a return value, and TearDown takes back the handler, the store hooks and the cleanup, which
// are global and would otherwise reach into the next test.
class CardExportTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    platform::SetHaltHandler([](int code) { throw ToolHalted{code}; });
  }
  void TearDown() override {
    platform::SetHaltHandler(nullptr);
    SetStoreFatalWindow(nullptr);
    SetStoreErrorTone(nullptr);
    StoreErrorHook = nullptr;
    SetToolCleanup(nullptr);
    CardTest::TearDown();
  }
  // Gives 0 when f returns and the exit code when f halts. Engine and card state are reset first
  // so that nothing of an earlier run is carried over, and the fatal stop is installed after the
  // reset. Results of f come out through its captured variables.
  template <class F>
  static int Run(F f) {
    ResetStorageEngine();
    ResetCardState();
    InstallToolStoreFatal();
    try {
      f();
      return 0;
    } catch (const ToolHalted& h) {
      return h.code;
    }
  }
  // MakeCard("Sechzehn", 16, "Zeile ") fills Lines[1] to Lines[16] with "Zeile 1" to "Zeile 16";
  // Lines[0] and the lines after 16 stay as a new Card has them.
  static Card MakeCard(std::string_view title, int lines, std::string_view text) {
    Card c;
    c.Title = title;
    for (int i = 1; i <= lines; ++i) c.Lines[static_cast<std::size_t>(i)] = std::string(text) + std::to_string(i);
    return c;
  }
  // The source set: 1-line, 15-line, 16-line and 199-line cards, umlauts,
  // box characters, quotes, commas, a full-width line, an empty inner line
  // and a card without content; two of them marked.
  static void WriteSourceSet(const std::string& base) {
    // Created is demanded, so the set must not exist yet when this is called.
    ASSERT_EQ(OpenCardSetFiles(base), CardSetOpenResult::Created);
    std::vector<Card> cards = {
        MakeCard("Eine Zeile", 1, "nur eine "),
        MakeCard("Fünfzehn, \"genau\""_cp, 15, "Müller, \"Ärger\" ÄÖÜß ÉÅÆÇÑ "_cp),
        MakeCard("Sechzehn"_cp, 16, "Zeile "),
        MakeCard("Lang ╔═╗"_cp, 199, "│ Kästchen ┼ "_cp),
        MakeCard("Leer", 0, ""),
    };
    cards[0].Lines[1] = std::string(68, 'x');
    cards[2].Lines[3].clear();
    cards[4].Title = "  Blanks vorn und hinten  ";
    // A tab and two control bytes: the CSV shows them as symbols, and the import has to turn these
    // back into the same bytes.
    cards[1].Lines[2] = "a\tb\x01\x7F";
    for (Card& c : cards) WriteCard(g_cards.Store, c, c.Title, true);
    MarkTitle(cards[1].Title);
    MarkTitle(cards[3].Title);
    CloseCardSetFiles();
  }
  // Reads through freshly reset state, so the contents come from the files and not from what an
  // earlier step left in memory.
  static SetContents ReadSet(const std::string& base) {
    ResetStorageEngine();
    ResetCardState();
    SetContents contents;
    EXPECT_EQ(OpenCardSetFiles(base), CardSetOpenResult::Opened);
    std::int32_t ref = 0;
    std::string key, found;
    Card card;
    IndexRewind(g_cards.Store.TitleIndex);
    for (;;) {
      IndexNext(g_cards.Store.TitleIndex, ref, key);
      if (!StoreOk) break;
      card.Title = key;
      ReadCard(g_cards.Store, card, found, true);
      // Copying starts at Lines[1], so index k of the vector is card line k + 1.
      contents[card.Title] = {card.Mark, {card.Lines.begin() + 1, card.Lines.end()}};
    }
    CloseCardSetFiles();
    return contents;
  }
};

TEST_F(CardExportTest, CsvRoundTripKeepsEveryCardAndMark) {
  WriteSourceSet("SRC");
  const SetContents before = ReadSet("SRC");
  ASSERT_EQ(before.size(), 5u);
  CurrentExportResult result;
  // The name is given in lower case on purpose of the check below: the output has to be SRC.CSV
  // all the same.
  ASSERT_EQ(Run([&] { result = ExportCurrentCardFile("src", CurrentExportForm::Csv, TextEncoding::Utf8, false); }), 0);
  EXPECT_EQ(result.cards, 5);
  EXPECT_EQ(result.cut, 0);
  const std::string csv = FileBytes("SRC.CSV");
  // 21 characters of header and the two of the line end make 23.
  EXPECT_EQ(csv.substr(0, 23), "Titel,Markierung,Text\r\n");
  // The 1-line card, byte by byte: title, no mark, the line unquoted.
  EXPECT_NE(csv.find("Eine Zeile,," + std::string(68, 'x') + "\r\n"), std::string::npos);
  // Quotes doubled, umlauts in UTF-8, lines joined by LF, control bytes as
  // the symbols shown for them.
  EXPECT_NE(csv.find("\"Fünfzehn, \"\"genau\"\"\",*,\"Müller, \"\"Ärger\"\" ÄÖÜß ÉÅÆÇÑ 1\na○b☺⌂\nMüller"),
            std::string::npos);
  EXPECT_EQ(csv.find("Sechzehn,,\"Zeile 1\nZeile 2\n\nZeile 4"), csv.find("Sechzehn"));
  EXPECT_NE(csv.find("  Blanks vorn und hinten  ,,\r\n"), std::string::npos);
  EXPECT_EQ(csv.find("\r\r"), std::string::npos);

  PutBytes("DST.CSV", csv);
  ImportResult imported;
  ASSERT_EQ(Run([&] { imported = ImportCardFile("dst", ImportOptions{true, std::nullopt, false}); }), 0);
  EXPECT_EQ(imported.read, 5);
  EXPECT_EQ(imported.rejected, 0);
  // Compares titles, marks and all lines of each card at once.
  EXPECT_EQ(ReadSet("DST"), before);
}

TEST_F(CardExportTest, InterchangeRoundTripInBothEncodingsCutsLongCards) {
  WriteSourceSet("SRC");
  SetContents expected = ReadSet("SRC");
  for (auto& [title, card] : expected) {
    // A card cut after line 15 reads back as one written with 15 lines.
    if (!card.second[15].empty()) {
      card.second[15] = std::string(68, ' ');
      for (std::size_t i = 16; i < card.second.size(); ++i) card.second[i].clear();
    }
    card.first = " ";  // kartimp keeps no marks from the interchange file
  }
  // The second pass finds SRC.$$$ and the DST set of the first one in place, so it also covers
  // writing over them.
  for (TextEncoding encoding : {TextEncoding::Cp437, TextEncoding::Utf8}) {
    SCOPED_TRACE(encoding == TextEncoding::Utf8 ? "utf8" : "cp437");
    CurrentExportResult result;
    ASSERT_EQ(Run([&] { result = ExportCurrentCardFile("SRC", CurrentExportForm::Interchange, encoding, false); }), 0);
    EXPECT_EQ(result.cards, 5);
    EXPECT_EQ(result.cut, 2);  // the 16- and the 199-line card
    const std::string text = FileBytes("SRC.$$$");
    std::string cp437Title;  // not built from the literal in the macro: clang 14 crashes on that
    cp437Title += "Fünfzehn"_cp;
    // Each spelling must be there in its own encoding and absent in the other.
    EXPECT_EQ(text.find(cp437Title) != std::string::npos, encoding == TextEncoding::Cp437);
    EXPECT_EQ(text.find("Fünfzehn") != std::string::npos, encoding == TextEncoding::Utf8);
    PutBytes("DST.$$$", text);
    ASSERT_EQ(Run([&] { ImportCardFile("DST", ImportOptions{false, std::nullopt, false}); }), 0);
    EXPECT_EQ(ReadSet("DST"), expected);
  }
}

TEST_F(CardExportTest, ExportRefusesWhatIsNoCompleteSet) {
  EXPECT_EQ(Run([] { ExportCurrentCardFile("NIX", CurrentExportForm::Csv, TextEncoding::Utf8, false); }), ToolBadInput);
  WriteSourceSet("TEIL");
  std::remove("TEIL.CRP");
  EXPECT_EQ(Run([] { ExportCurrentCardFile("TEIL", CurrentExportForm::Csv, TextEncoding::Utf8, false); }),
            ToolBadInput);
  // The state of the set is checked before any output is made, so neither the final nor the
  // temporary file may exist.
  EXPECT_FALSE(platform::NameTaken("TEIL.CSV"));
  EXPECT_FALSE(platform::NameTaken("TEIL~$.CSV"));
}

TEST_F(CardExportTest, DamagedMarksStillExportTheCards) {
  WriteSourceSet("SRC");
  PutBytes("SRC.TAG", "kaputt");
  CurrentExportResult result;
  ASSERT_EQ(Run([&] { result = ExportCurrentCardFile("SRC", CurrentExportForm::Csv, TextEncoding::Utf8, false); }), 0);
  EXPECT_EQ(result.cards, 5);
  // Six bytes of text are no sound index, so Marked answers false for every title, including the
  // two marked in the source set.
  EXPECT_EQ(FileBytes("SRC.CSV").find(",*,"), std::string::npos);
}

TEST_F(CardExportTest, Utf8InterchangeFileIsFoundAndUnknownCharactersBecomeQuestionMarks) {
  std::string card = "Grüße € 😀\r\n*\r\nÄrger mit Müller\r\n";
  // The first line of text and these 14 empty ones make up the 15 lines of an interchange card.
  for (int i = 0; i < 14; ++i) card += "\r\n";
  PutBytes("UTF.$$$", card);
  PutBytes("CP.$$$", cp437::FromUtf8(card));
  ASSERT_EQ(Run([] { ImportCardFile("UTF", ImportOptions{false, std::nullopt, false}); }), 0);
  ASSERT_EQ(Run([] { ImportCardFile("CP", ImportOptions{false, std::nullopt, false}); }), 0);
  const SetContents utf = ReadSet("UTF"), cp = ReadSet("CP");
  ASSERT_EQ(utf.size(), 1u);
  std::string title, line;
  // One question mark for each character, though the euro sign takes three bytes in UTF-8 and the
  // emoji four. In CP.$$$ they were replaced before the import, in UTF.$$$ by it, and both sets
  // must come out equal.
  title += "Grüße ? ?"_cp;
  line += "Ärger mit Müller"_cp;
  EXPECT_EQ(utf.begin()->first, title);
  EXPECT_EQ(utf.begin()->second.second[0].substr(0, 16), line);
  EXPECT_EQ(cp, utf);
  // Forced code page 437, the UTF-8 bytes stay bytes.
  ASSERT_EQ(Run([] { ImportCardFile("UTF", ImportOptions{false, TextEncoding::Cp437, false}); }), 0);
  // C3 BC is the UTF-8 form of ü, read here as two separate characters of code page 437.
  EXPECT_EQ(ReadSet("UTF").begin()->first.substr(0, 4), "Gr\xC3\xBC");
}

}  // namespace
