// kartexp, kartimp and kartrest run as child processes in a scratch
// directory; the files they leave are checked byte by byte or read back
// through the card store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/card_test_support.h"
#include "cards/marks.h"
#include "legacy_card_file.h"
#include "platform/cp437.h"
#include "platform/file_lock.h"
#include "storage/engine.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kKartexp = KARTEXP_PATH;
const std::string kKartimp = KARTIMP_PATH;
const std::string kKartrest = KARTREST_PATH;

std::string Utf8(std::string_view cp) { return cp437::ToUtf8(cp); }

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The lines as a terminal shows them: a carriage return or a move to column
// n (ESC [ n G) writes over what the line held; colour changes are skipped;
// trailing blanks are dropped.  Code page 437, one byte per column.
std::vector<std::string> SeenLines(const std::string& utf8Out) {
  // Back in code page 437 a character is one byte, so byte positions can serve as columns.
  const std::string out = cp437::FromUtf8(utf8Out);
  // Starts with one empty line, so the result has at least one element and front() and back() are
  // valid even for empty output.
  std::vector<std::string> lines(1);
  std::size_t col = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char ch = out[i];
    if (ch == '\n') {
      lines.emplace_back();
      col = 0;
    } else if (ch == '\r') {
      col = 0;
    } else if (ch == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      // Finds the letter that ends the escape sequence, past its digits and semicolons. A sequence
      // cut off by the end of the output stops the scan.
      std::size_t end = out.find_first_not_of("0123456789;", i + 2);
      if (end == std::string::npos) break;
      // Columns in the sequence count from 1, col from 0: ESC [ 47 G gives 46. A missing number
      // reads as 0 and is raised to 1, the first column.
      if (out[end] == 'G') col = static_cast<std::size_t>(std::max(1, std::atoi(out.c_str() + i + 2)) - 1);
      i = end;
    } else {
      std::string& line = lines.back();
      // After a move beyond the end of the line, the gap is filled with blanks; inside the line
      // the old character is overwritten.
      if (line.size() <= col) line.resize(col + 1, ' ');
      line[col++] = ch;
    }
  }
  // For a line of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole line
  // is erased.
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

// A card as read back from the store. Lines are numbered 1 to 199 as in the store's own card; slot
// 0 stays empty.
struct StoredCard {
  std::string title;
  std::array<std::string, 200> lines;
};

// The card store's fixture (engine and card state fresh, a scratch directory
// as the current one) with what the tool scenarios read back.
class ToolsTest : public CardTest {
 protected:
  static std::string Bytes(const std::string& name) { return FileBytes(name); }
  static void Put(const std::string& name, const std::string& bytes) { PutBytes(name, bytes); }
  static std::vector<std::string> Files() { return FilesHere(); }
  // Every card of the card file, in title order.
  static std::vector<StoredCard> ReadAll(const std::string& base) {
    ResetStorageEngine();
    CardStore store;
    OpenCardStore(store, base + ".DAT", base + ".ZKX");
    EXPECT_TRUE(StoreOk) << base;
    std::vector<StoredCard> cards;
    if (!StoreOk) return cards;
    Card c;
    std::string found;
    for (ReadNextCard(store, c, found); StoreOk; ReadNextCard(store, c, found)) {
      StoredCard s;
      s.title = c.Title;
      for (int i = 1; i <= 199; ++i) s.lines[static_cast<std::size_t>(i)] = c.Lines[static_cast<std::size_t>(i)];
      cards.push_back(std::move(s));
    }
    CloseCardStore(store);
    return cards;
  }
};

// What a card line reads back as after WriteCard: trimmed and padded to 68
// for the stored lines (the text and one blank line after it, at least 3),
// empty beyond.
std::vector<std::string> ExpectedLines(const std::vector<std::string>& lines) {
  int last = 2;
  for (int i = 2; i <= static_cast<int>(lines.size()); ++i)
    if (!RightTrimmed(lines[static_cast<std::size_t>(i - 1)]).empty()) last = i;
  int count = std::min(last + 1, 199);
  std::vector<std::string> out(200);
  for (int i = 1; i <= count; ++i) {
    std::string t = i <= static_cast<int>(lines.size()) ? RightTrimmed(lines[static_cast<std::size_t>(i - 1)]) : "";
    // Text over 68 characters is cut. The min keeps the unsigned subtraction from wrapping below
    // zero for such text.
    out[static_cast<std::size_t>(i)] = t.substr(0, 68) + std::string(68 - std::min<std::size_t>(t.size(), 68), ' ');
  }
  return out;
}

std::string InterchangeCard(const std::string& title, const std::string& mark, const std::vector<std::string>& lines) {
  std::string s = title + "\r\n" + mark + "\r\n";
  // Writes 15 text lines whatever is passed: missing ones become empty lines and surplus ones are
  // dropped, since the reader finds the next title by counting 17 lines.
  for (int i = 0; i < 15; ++i) s += (i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : "") + "\r\n";
  return s;
}

// ---- kartexp -------------------------------------------------------------

TEST_F(ToolsTest, ExportRefusesWhatIsNoSourceFile) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {"missing", [] {}, "Fehler: Quelldatei ALT.DAT nicht gefunden\n"},
      {"a directory", [] { fs::create_directory("ALT.DAT"); }, "Fehler: ALT.DAT ist ein Verzeichnis, keine Datei.\n"},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("ALT.DAT", 0600), 0); },
       Utf8("Fehler: ALT.DAT ist keine gewöhnliche Datei (FIFO, Gerät oder Socket).\n"_cp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("ALT.DAT");
    c.make();
    ToolResult r = RunTool(kKartexp, {"ALT", "NEU"});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(fs::exists("NEU.$$$"));
  }
}

// The cards as kartexp writes them, in the given order.
std::string ExportedCards(const std::vector<LegacyCard>& cards) {
  std::string s;
  for (const LegacyCard& c : cards) {
    s += c.Title + "\r\n" + c.Mark + "\r\n";
    for (const auto& l : c.Lines) s += l + "\r\n";
  }
  return s;
}

TEST_F(ToolsTest, ExportWithoutASoundIndexWritesEveryIntactCardInDataFileOrder) {
  std::vector<LegacyCard> cards;
  for (int i = 0; i < 300; ++i) {
    LegacyCard c{"Karte " + std::to_string((i * 7) % 300), i % 2 ? "*" : "", {}};
    c.Lines[0] = "Zeile von " + c.Title;
    cards.push_back(c);
  }
  WriteLegacyCardFile("ALT", cards, true);
  const std::string crd = Bytes("ALT.CRD");
  ASSERT_GT(crd.size(), 3u * 1545);  // a root over leaves
  std::string oneBadPage = crd;
  oneBadPage[2 * 1545] = '\0';  // a page without items
  std::string wrongLength(1605, '\0');
  wrongLength[0] = wrongLength[1] = wrongLength[2] = wrongLength[3] = '\xFF';
  wrongLength[12] = static_cast<char>(1605 & 0xFF);
  wrongLength[13] = static_cast<char>(1605 >> 8);
  std::string refOutside = crd;
  refOutside[1545 + 5 + 3] = '\x7F';  // the first item's record number lies beyond the .DAT
  struct Case {
    const char* what;
    std::string crd;  // "" removes the index
  } cases[] = {{"index missing", ""}, {"one bad page", oneBadPage}, {"index of another key length", wrongLength},
               {"record number beyond the data file", refOutside}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("ALT.CRD");
    if (!c.crd.empty()) Put("ALT.CRD", c.crd);
    ToolResult r = RunTool(kKartexp, {"ALT", "NEU"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, Utf8("Hinweis: Die Indexdatei ALT.CRD fehlt, ist nicht lesbar oder beschädigt. Die\n"
                          "unversehrten Karten der Datendatei werden in ihrer Reihenfolge ausgegeben.\n"
                          "300 unversehrte Karten in ALT.DAT gefunden.\n"_cp));
    EXPECT_TRUE(Bytes("NEU.$$$") == ExportedCards(cards));  // the free record left out
  }

  // Records that hold no card are passed over, with or without a sound free chain.
  std::string dat = Bytes("ALT.DAT");
  dat[1106 * 1] = 70;                     // a title longer than 68
  dat[1106 * 2 + 69 + 69 * 3] = static_cast<char>(200);  // line 4 too long
  dat[1106 * 3 + 1104] = 2;               // a mark of two characters
  dat[1106 * 4] = 0;                      // no title
  dat[0] = '\x05';                        // the free chain now leads astray
  Put("ALT.DAT", dat);
  ToolResult r = RunTool(kKartexp, {"ALT", "NEU"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("296 unversehrte Karten in ALT.DAT gefunden."), std::string::npos);
  std::vector<LegacyCard> intact(cards.begin() + 4, cards.end());
  EXPECT_TRUE(Bytes("NEU.$$$") == ExportedCards(intact));
}

TEST_F(ToolsTest, ExportStopsAfterAWholeCardAtTheFileSizeLimit) {
  std::vector<LegacyCard> cards;
  // Numbers from 100 to 199 have three digits, so the cards take the same number of bytes in the
  // export and stored order equals title order.
  for (int i = 0; i < 100; ++i) {
    LegacyCard c{"Karte " + std::to_string(100 + i), "", {}};
    c.Lines.fill(std::string(60, 'x'));
    cards.push_back(c);
  }
  WriteLegacyCardFile("ALT", cards, false);
  const std::size_t cardBytes = ExportedCards({cards[0]}).size();
  // A card takes 11 + 2 + 15 * 62 = 943 bytes, so 21 whole cards (19803 bytes) fit into the 20000
  // allowed.
  ToolResult r = RunTool(kKartexp, {"ALT", "NEU"}, "", 20000);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, Utf8("Fehler: Die Datei NEU.$$$ kann nicht geschrieben werden (Platte voll oder\nDateigröße begrenzt).\n"_cp));
  const std::string out = Bytes("NEU.$$$");
  // Integer division first, then multiplication: this rounds the limit down to a whole number of
  // cards, so half a card at the end would fail the test.
  EXPECT_EQ(out.size(), 20000 / cardBytes * cardBytes);
  EXPECT_EQ(out, ExportedCards({cards.begin(), cards.begin() + static_cast<long>(out.size() / cardBytes)}));
}

TEST_F(ToolsTest, ExportOfAnEmptyCardFileIsAnEmptyFile) {
  WriteLegacyCardFile("LEER", {}, false);
  // Old content makes sure the file is emptied and not merely left as it was when there are no
  // cards to write.
  Put("LEER.$$$", "alter Inhalt");
  // The extensions given are replaced: the source is LEER.DAT with its index, the output LEER.$$$
  // and not LEER.XYZ.
  ToolResult r = RunTool(kKartexp, {"LEER.DAT", "LEER.XYZ"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  ASSERT_TRUE(fs::exists("LEER.$$$"));
  EXPECT_EQ(fs::file_size("LEER.$$$"), 0u);
}

TEST_F(ToolsTest, ExportWritesSeventeenLinesPerCardInTitleOrder) {
  LegacyCard b{"B", "*", {}};
  b.Lines[0] = "Zeile eins von B  ";
  b.Lines[14] = std::string(68, 'x');
  LegacyCard a{"A", "", {}};
  a.Lines[1] = std::string("Grüße"_cp);
  LegacyCard c{"C ", " ", {}};
  WriteLegacyCardFile("ALT", {b, a, c}, true);
  ToolResult r = RunTool(kKartexp, {"ALT"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  std::string expected;
  for (const LegacyCard* card : {&a, &b, &c}) {
    expected += card->Title + "\r\n" + card->Mark + "\r\n";
    for (const auto& l : card->Lines) expected += l + "\r\n";
  }
  EXPECT_EQ(Bytes(".$$$"), expected);  // no D: the file ".$$$"
}

TEST_F(ToolsTest, LegacyCardFileRoundTripsThroughExportAndImport) {
  std::vector<LegacyCard> cards;
  for (int i = 0; i < 150; ++i) {
    LegacyCard c;
    c.Title = std::string("Karte Nr. "_cp) + std::to_string((i * 37) % 150) + std::string(" Müller"_cp);
    c.Mark = i % 3 == 0 ? "*" : (i % 3 == 1 ? " " : "");
    for (int l = 0; l < 15; ++l) {
      if ((i + l) % 4 == 0) continue;  // blank lines in between
      std::string text = "Zeile " + std::to_string(l + 1) + std::string((i + l) % 7, ' ');
      if (l == 14 && i % 5 == 0) text = std::string(68, static_cast<char>('a' + i % 26));
      c.Lines[static_cast<std::size_t>(l)] = text;
    }
    if (i % 10 == 0) c.Lines.fill("");
    cards.push_back(c);
  }
  WriteLegacyCardFile("V1", cards, true);
  // The version-1 files are only read: bytes a header rewrite would clear
  // stay, and files without write permission can be exported.
  std::string v1Dat = Bytes("V1.DAT");
  v1Dat[100] = 'x';
  Put("V1.DAT", v1Dat);
  const std::string v1Crd = Bytes("V1.CRD");
  fs::permissions("V1.DAT", fs::perms::owner_read);
  fs::permissions("V1.CRD", fs::perms::owner_read);
  ASSERT_EQ(RunTool(kKartexp, {"V1", "ADR"}).exitCode, 0);
  EXPECT_TRUE(Bytes("V1.DAT") == v1Dat);
  EXPECT_TRUE(Bytes("V1.CRD") == v1Crd);
  ToolResult r = RunTool(kKartimp, {"ADR"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");

  std::vector<StoredCard> back = ReadAll("ADR");
  std::vector<LegacyCard> sorted = cards;
  std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.Title < y.Title; });
  ASSERT_EQ(back.size(), sorted.size());
  for (std::size_t k = 0; k < back.size(); ++k) {
    ASSERT_EQ(back[k].title, sorted[k].Title);
    std::vector<std::string> expected = ExpectedLines({sorted[k].Lines.begin(), sorted[k].Lines.end()});
    for (int i = 1; i <= 199; ++i)
      ASSERT_EQ(back[k].lines[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)])
          << back[k].title << " line " << i;
  }
  EXPECT_FALSE(fs::exists("ADR.TAG"));
  EXPECT_FALSE(fs::exists("ADR.INF"));
}

// ---- kartimp -------------------------------------------------------------

TEST_F(ToolsTest, ImportRefusesWhatIsNoInterchangeFile) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {"missing", [] {}, "Fehler: IMP.$$$ wurde nicht gefunden.\n"},
      {"a directory", [] { fs::create_directory("IMP.$$$"); }, "Fehler: IMP.$$$ ist ein Verzeichnis, keine Datei.\n"},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("IMP.$$$", 0600), 0); },
       Utf8("Fehler: IMP.$$$ ist keine gewöhnliche Datei (FIFO, Gerät oder Socket).\n"_cp)},
      {"a device", [] { fs::create_symlink("/dev/zero", "IMP.$$$"); },
       Utf8("Fehler: IMP.$$$ ist keine gewöhnliche Datei (FIFO, Gerät oder Socket).\n"_cp)},
      {"unreadable", [] {
         Put("IMP.$$$", "A\r\n");
         fs::permissions("IMP.$$$", fs::perms::none);
       },
       "Fehler: Die Datei IMP.$$$ kann nicht gelesen werden (Zugriff verweigert).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Permission bits do not stop root from reading, so the case could not fail as expected there.
    if (std::string(c.what) == "unreadable" && ::geteuid() == 0) continue;  // root reads it all the same
    fs::remove_all("IMP.$$$");
    c.make();
    // Taken after the case has been set up, so that the comparison at the end shows what the tool
    // itself has added or removed.
    const std::vector<std::string> files = Files();
    ToolResult r = RunTool(kKartimp, {"IMP"});
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(Files(), files);
  }
}

TEST_F(ToolsTest, ReplacingASetThatHoldsCardsKeepsItAsABackup) {
  Put("IMP.$$$", InterchangeCard("Alt", "", {"alt"}));
  ASSERT_EQ(RunTool(kKartimp, {"IMP"}).exitCode, 0);
  Put("IMP.TAG", "Marken");
  const std::string old[] = {Bytes("IMP.DAT"), Bytes("IMP.ZKX"), Bytes("IMP.CRP"), Bytes("IMP.TAG")};

  Put("IMP.$$$", InterchangeCard("Neu", "", {"neu"}));
  ToolResult r = RunTool(kKartimp, {"IMP"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Die bisherige Kartei IMP ist gesichert als IMP.DT1, IMP.ZX1, IMP.CP1, IMP.TG1.\n");
  const char* backups[] = {"IMP.DT1", "IMP.ZX1", "IMP.CP1", "IMP.TG1"};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Bytes(backups[i]) == old[i]) << backups[i];
  std::vector<StoredCard> back = ReadAll("IMP");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].title, "Neu");

  // The next replacement takes the next free number; a set without cards
  // is replaced without a backup.
  r = RunTool(kKartimp, {"IMP"});
  EXPECT_EQ(r.err, "Die bisherige Kartei IMP ist gesichert als IMP.DT2, IMP.ZX2, IMP.CP2.\n");
  Put("LEER.$$$", "");
  ASSERT_EQ(RunTool(kKartimp, {"LEER"}).exitCode, 0);
  r = RunTool(kKartimp, {"LEER"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists("LEER.DT1"));
  EXPECT_FALSE(fs::exists("LEER~$.DAT"));
}

TEST_F(ToolsTest, ImportAtTheFileSizeLimitFailsAndLeavesTheOldSet) {
  Put("IMP.$$$", InterchangeCard("Alt", "", {"alt"}));
  ASSERT_EQ(RunTool(kKartimp, {"IMP"}).exitCode, 0);
  const std::vector<std::string> files = Files();
  const std::string dat = Bytes("IMP.DAT");
  std::string text;
  // A card needs at least one record of 328 bytes, so 300 cards take at least 98400 bytes and must
  // run into the limit of 40000.
  for (int i = 0; i < 300; ++i) text += InterchangeCard("Karte " + std::to_string(i), "", {"eins", "zwei"});
  Put("IMP.$$$", text);
  ToolResult r = RunTool(kKartimp, {"IMP"}, "", 40000);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("Fehler: Datenverwaltungsfehler"), std::string::npos) << r.err;
  // The same names as before the failed run, so the working files have been removed and no backup
  // was made.
  EXPECT_EQ(Files(), files);
  EXPECT_TRUE(Bytes("IMP.DAT") == dat);
}

TEST_F(ToolsTest, ImportOfAnEmptyFileGivesAnEmptyCardFile) {
  Put("ADR.$$$", "");
  ToolResult r = RunTool(kKartimp, {"ADR.TXT"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  // An empty set still consists of three files, because the store needs a header in each of them.
  EXPECT_EQ(Files(), (std::vector<std::string>{"ADR.$$$", "ADR.CRP", "ADR.DAT", "ADR.ZKX"}));
  // The sizes are those of the headers alone: one 328-byte record, one page for 71-byte keys and
  // one page for 68-byte keys.
  EXPECT_EQ(fs::file_size("ADR.DAT"), 328u);
  EXPECT_EQ(fs::file_size("ADR.ZKX"), 1605u);
  EXPECT_EQ(fs::file_size("ADR.CRP"), 1545u);
  EXPECT_TRUE(ReadAll("ADR").empty());
}

TEST_F(ToolsTest, ImportDropsRepeatedTitlesCutsLongOnesAndKeepsAPartialCard) {
  std::string title70 = std::string(68, 'T') + "XY";
  std::string text = InterchangeCard("A", "*", {"erste A"}) + InterchangeCard("A", "", {"zweite A"}) +
                     InterchangeCard(title70, "**", {"lang   ", "", "drei"}) + "Halb\r\n \r\nnur eine\r\nund zwei";
  Put("IMP.$$$", text);
  Put("IMP.DAT", "alte Daten");  // replaced, and kept as it cannot be told empty
  ToolResult r = RunTool(kKartimp, {"IMP"});
  // The repeated title is named with the line of its card and kept in
  // IMP.REJ as a CSV row; the status says a card was left out.
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            Utf8("Die bisherige Kartei IMP ist gesichert als IMP.DT1.\n"
                 "IMP.$$$, Zeile 18: nicht übernommen, der Titel ist schon vergeben.\n"
                 "1 Karte wurde nicht übernommen; sie steht in IMP.REJ.\n"_cp));
  EXPECT_EQ(Bytes("IMP.REJ"), "Titel,Markierung,Text\r\nA,,zweite A\r\n");
  EXPECT_EQ(Bytes("IMP.DT1"), "alte Daten");
  std::vector<StoredCard> back = ReadAll("IMP");
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].title, "A");
  EXPECT_EQ(RightTrimmed(back[0].lines[1]), "erste A");
  EXPECT_EQ(back[1].title, "Halb");
  EXPECT_EQ(RightTrimmed(back[1].lines[1]), "nur eine");
  EXPECT_EQ(RightTrimmed(back[1].lines[2]), "und zwei");
  EXPECT_EQ(back[1].lines[3], std::string(68, ' '));
  EXPECT_TRUE(back[1].lines[4].empty());
  EXPECT_EQ(back[2].title, std::string(68, 'T'));
  EXPECT_EQ(back[2].lines[1], "lang" + std::string(64, ' '));
  EXPECT_EQ(back[2].lines[4], std::string(68, ' '));
  EXPECT_TRUE(back[2].lines[5].empty());
}

TEST_F(ToolsTest, FileErrorsEndWithAMessageAndAnExitCode) {
  // The interchange file cannot be created: the directory is missing.
  WriteLegacyCardFile("ALT", {{"A", "", {}}}, false);
  ToolResult r = RunTool(kKartexp, {"ALT", "FEHLT/NEU"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Fehler: Die Datei FEHLT/NEU.$$$ kann nicht angelegt werden (Datei nicht\ngefunden).\n");

  // The new data file cannot be put in place: a directory has its name.
  Put("IMP.$$$", InterchangeCard("A", "", {"x"}));
  fs::create_directory("IMP.DAT");
  r = RunTool(kKartimp, {"IMP"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "Fehler: IMP.DAT ist ein Verzeichnis, keine Datei.\n");
  // The refused run has left no working files behind, and IMP.DAT is still there as the directory.
  EXPECT_EQ(Files(), (std::vector<std::string>{"ALT.CRD", "ALT.DAT", "IMP.$$$", "IMP.DAT"}));

  // A planted link in the place of the output is replaced, not written through.
  fs::remove("IMP.DAT");
  Put("OPFER", "fremd");
  fs::create_symlink("OPFER", "NEU.$$$");
  // This link stands in the place of a working file the import writes before it puts the new set
  // in place; the other one stands in the place of the final export file.
  fs::create_symlink("OPFER", "IMP~$.ZKX");
  ASSERT_EQ(RunTool(kKartexp, {"ALT", "NEU"}).exitCode, 0);
  ASSERT_EQ(RunTool(kKartimp, {"IMP"}).exitCode, 0);
  EXPECT_EQ(Bytes("OPFER"), "fremd");
  EXPECT_FALSE(fs::is_symlink("NEU.$$$"));
  EXPECT_EQ(ReadAll("IMP").size(), 1u);
}

TEST_F(ToolsTest, TheCountIsShownWhileTheImportRunsOnATerminalOnly) {
  std::string text;
  for (int i = 0; i < 60000; ++i) text += InterchangeCard("Karte " + std::to_string(i), "", {"eine Zeile", "noch eine"});
  Put("VIEL.$$$", text);
  int out = -1, terminal = -1;
  int pid = StartTool(kKartimp, {"VIEL"}, &out, &terminal);
  ASSERT_GT(pid, 0);
  std::string first;  // the first count, before any line end (it may come in more than one read)
  char byte = 0;
  while (first.size() < 2 && ::read(terminal, &byte, 1) == 1) first += byte;
  EXPECT_EQ(first, "\r1");
  const std::uintmax_t sizeThen = fs::file_size("VIEL~$.DAT");
  std::string rest;
  char buf[4096];
  for (ssize_t n; (n = ::read(terminal, buf, sizeof buf)) > 0;) rest.append(buf, static_cast<std::size_t>(n));
  ::close(terminal);
  std::string stdoutBytes;
  for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;) stdoutBytes.append(buf, static_cast<std::size_t>(n));
  ::close(out);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GE(rest.size(), 7u);
  EXPECT_EQ(rest.substr(rest.size() - 7), "\r60000\n");
  EXPECT_LT(sizeThen, fs::file_size("VIEL.DAT") / 2) << "the count came only at the end";
  EXPECT_EQ(stdoutBytes, "");  // standard output carries no progress, not even on a terminal's side
}

TEST_F(ToolsTest, NamesTypedInLowerCaseGiveUpperCaseFiles) {
  WriteLegacyCardFile("alt", {{"A", "", {}}}, false);
  // The helper appends upper-case extensions, so the files are renamed to have names entirely in
  // lower case.
  fs::rename("alt.DAT", "alt.dat");
  fs::rename("alt.CRD", "alt.crd");
  ASSERT_EQ(RunTool(kKartexp, {"alt", "neu"}).exitCode, 0);
  ASSERT_EQ(RunTool(kKartimp, {"neu.txt"}).exitCode, 0);
  // The source files keep their lower-case names, while the files the tools create have upper-case
  // ones. The import finds NEU.$$$ although "neu.txt" was typed.
  EXPECT_EQ(Files(), (std::vector<std::string>{"NEU.$$$", "NEU.CRP", "NEU.DAT", "NEU.ZKX", "alt.crd", "alt.dat"}));
  ASSERT_EQ(RunTool(kKartrest, {}, "neu\n").exitCode, 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"NEU.$$$", "NEU.BAK", "NEU.CRP", "NEU.DAT", "NEU.ZKX", "alt.crd", "alt.dat"}));
  ASSERT_EQ(ReadAll("NEU").size(), 1u);
}

TEST_F(ToolsTest, ASetOpenInAnotherProgramIsLeftAlone) {
  Put("IMP.$$$", InterchangeCard("A", "", {"neu"}));
  ASSERT_EQ(OpenCardSetFiles("IMP"), CardSetOpenResult::Created);
  CloseCardSetFiles();
  ResetCardState();
  const std::string dat = Bytes("IMP.DAT");
  const std::vector<std::string> files = Files();
  {
    platform::FileLock held;  // as kartei holds the set it has open
    ASSERT_EQ(held.Acquire("IMP.DAT"), platform::LockResult::Locked);
    ToolResult r = RunTool(kKartimp, {"IMP"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Die Kartei \"IMP\" wird bereits von einem anderen Programm bearbeitet!\n");
    r = RunTool(kKartrest, {"IMP"});
    EXPECT_EQ(r.exitCode, 3);  // as kartimp: the set is in use
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, Utf8("FEHLER: Die Kartei \"IMP\" wird bereits von einem anderen Programm bearbeitet!\n"
                          "        Programm wird abgebrochen\n\n"_cp));
    EXPECT_EQ(Bytes("IMP.DAT"), dat);
    EXPECT_EQ(Files(), files);
  }
  // Once it is free, both run.
  EXPECT_EQ(RunTool(kKartimp, {"IMP"}).exitCode, 0);
  EXPECT_EQ(ReadAll("IMP").size(), 1u);
  EXPECT_EQ(RunTool(kKartrest, {}, "IMP\n").exitCode, 0);
  EXPECT_TRUE(fs::exists("IMP.BAK"));
  EXPECT_EQ(ReadAll("IMP").size(), 1u);
}

// ---- kartrest ------------------------------------------------------------

class RestoreTest : public ToolsTest {
 protected:
  // A card file with cards of one to several chunks, deleted cards (free
  // records), marks and a form template name.
  void MakeHealthySet() {
    // An ASSERT in here ends this function but not the test that called it; the test would go on
    // with an incomplete set and the failure already recorded.
    ASSERT_EQ(OpenCardSetFiles("GUT"), CardSetOpenResult::Created);
    for (int i = 0; i < 40; ++i) {
      Card c;
      c.Title = "Karte " + std::to_string(i);
      // Gives 1, 9, 17, 25, 33 or 41 lines, so that some cards need a single record and others
      // several.
      for (int l = 1; l <= (i % 6) * 8 + 1; ++l) c.Lines[static_cast<std::size_t>(l)] = "Zeile " + std::to_string(l) + std::string(40, '-');
      WriteCard(g_cards.Store, c, c.Title, true);
      ASSERT_TRUE(StoreOk);
    }
    // Deletes cards 0, 7, 14, 21, 28 and 35. The cards marked below, 3 and 5, are not among them,
    // so both marks must survive the restore.
    for (int i = 0; i < 40; i += 7) DeleteCard(g_cards.Store, "Karte " + std::to_string(i), true);
    MarkTitle("Karte 3");
    MarkTitle("Karte 5");
    g_cards.Info.FormName = "ADRESSE";
    // Without free records the test could not show that the restore drops them.
    ASSERT_GT(g_cards.Store.Data.Header.FreeCount, 0);
    // RecordCount includes the header record, hence the 1. The result counts records, not cards,
    // as a long card takes several. It must be computed before the set is closed.
    liveRecords_ = g_cards.Store.Data.RecordCount - 1 - g_cards.Store.Data.Header.FreeCount;
    CloseCardSetFiles();
    ResetCardState();
  }
  std::int32_t liveRecords_ = 0;
};

TEST_F(RestoreTest, HealthySetKeepsEveryCardAndDropsFreeRecords) {
  MakeHealthySet();
  const std::vector<StoredCard> before = ReadAll("GUT");
  const std::string oldDat = Bytes("GUT.DAT");
  const std::string inf = Bytes("GUT.INF");

  // Asked for the name on a terminal: the dialogue and the counters on
  // standard error, nothing on standard output.
  ToolResult r = RunToolOnTerminal(kKartrest, {}, "GUT\n");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(Utf8("Bitte geben Sie den Namen der defekten Datei ein:\n"_cp)), std::string::npos);
  // The counters end at 0 at column 47, and the step lines written over
  // them keep no digit of a longer count.
  EXPECT_NE(r.err.find("\x1b[47G0 "), std::string::npos);
  const std::vector<std::string> seen = SeenLines(r.err);
  for (std::string_view line : {"        Eintragen der Datensätze..............ok"_cp,
                                "        Neuerstellung der Indexbezüge.........ok"_cp,
                                "GUT.BAK, welche keine Bedeutung mehr hat."_cp})
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::string(line)), seen.end()) << Utf8(line);

  EXPECT_TRUE(Bytes("GUT.BAK") == oldDat);
  EXPECT_EQ(Bytes("GUT.INF"), inf);
  EXPECT_TRUE(fs::exists("GUT.TAG"));  // the marks of kept cards stay
  std::string dat = Bytes("GUT.DAT");
  EXPECT_EQ(dat.size(), static_cast<std::size_t>(liveRecords_ + 1) * 328);
  EXPECT_EQ(dat.substr(0, 14), std::string("\xFF\xFF\xFF\xFF\0\0\0\0\0\0\0\0\x48\x01", 14));

  std::vector<StoredCard> after = ReadAll("GUT");
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].title, before[k].title);
    EXPECT_EQ(after[k].lines, before[k].lines) << after[k].title;
  }

  // A second run, named on the command line and written to a file, keeps
  // only its own .BAK: the first run's new .DAT.  It asks nothing, and its
  // step lines hold no counter.
  ToolResult again = RunTool(kKartrest, {"GUT.DAT"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err.find("Bitte geben"), std::string::npos);
  EXPECT_EQ(again.err.rfind(Utf8("Action: Vorbereitung der Restauration.........ok\n"
                                 "        Anlegen der neuen Datendatei..........ok\n"
                                 "        Eintragen der Datensätze..............ok\n"
                                 "        Löschen der defekten Dateien..........ok\n"
                                 "        Neuanlage der Indexdateien............ok\n"
                                 "        Neuerstellung der Indexbezüge.........ok\n"
                                 "        Schließen der Dateien.................ok\n\n"
                                 "ACHTUNG:\n"_cp),
                            0),
            0u);
  EXPECT_TRUE(Bytes("GUT.BAK") == dat);
  std::vector<std::string> files = Files();
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return f.size() > 4 && f.substr(f.size() - 4) == ".BAK"; }), 1);
  EXPECT_EQ(ReadAll("GUT").size(), before.size());

  // The rebuilt set opens as a whole, with the marks of its cards.
  ResetStorageEngine();
  ASSERT_EQ(OpenCardSetFiles("GUT"), CardSetOpenResult::Opened);
  CountCards();
  CountMarks();
  EXPECT_EQ(CardCount, static_cast<std::int32_t>(before.size()));
  EXPECT_EQ(MarkedCount, 2);
  EXPECT_EQ(g_cards.Info.FormName, "ADRESSE");
  CloseCardSetFiles();
}

TEST_F(RestoreTest, MissingFileIsReported) {
  ToolResult r = RunTool(kKartrest, {}, "FEHLT\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  std::string tail = Utf8(
      "FEHLER: Ausgewählte Datendatei FEHLT.DAT konnte nicht gefunden werden!\n        Programm wird abgebrochen\n\n"_cp);
  ASSERT_GE(r.err.size(), tail.size());
  EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
  EXPECT_TRUE(Files().empty());
  // The introduction, as the program starts.
  EXPECT_EQ(r.err.substr(0, 43), "\nZettelmeister Data Restore  Version 1.00\n\n");
  EXPECT_NE(r.err.find("die einen \"Datenverwaltungsfehler\" verursacht haben!\n"), std::string::npos);
  EXPECT_NE(r.err.find("DATENSICHERUNG des Zettelmeister Verzeichnisses! Verwenden Sie\n"), std::string::npos);
}

TEST_F(RestoreTest, HeaderOnlyDataFileGivesAnEmptyCardFile) {
  ASSERT_EQ(OpenCardSetFiles("LEER"), CardSetOpenResult::Created);
  CloseCardSetFiles();
  ResetCardState();
  ToolResult r = RunTool(kKartrest, {}, "LEER\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(fs::file_size("LEER.DAT"), 328u);
  EXPECT_EQ(fs::file_size("LEER.ZKX"), 1605u);
  EXPECT_EQ(fs::file_size("LEER.CRP"), 1545u);
  EXPECT_TRUE(ReadAll("LEER").empty());
}

// Builds a 328-byte record by hand: key length at byte 0, key from byte 1 (up to 71), text length
// at byte 72, text from byte 73 (up to 255). The filler is not zero, so comparing whole records
// also shows whether unused bytes were copied unchanged. A key is the title followed by the chunk
// number in three columns, as in "Gut  1".
std::string RawChunk(const std::string& key, const std::string& text) {
  std::string r(328, '\x03');
  r[0] = static_cast<char>(key.size());
  r.replace(1, key.size(), key);
  r[72] = static_cast<char>(text.size());
  r.replace(73, text.size(), text);
  return r;
}

TEST_F(RestoreTest, RecordTestAndFirstRecordWinsOnDuplicates) {
  std::string header(328, '\0');
  // Names record 5 as the first of one free record. Which records are kept depends on their
  // content and not on this chain.
  header.replace(0, 14, std::string("\x05\0\0\0\x01\0\0\0\0\0\0\0\x48\x01", 14));  // a stale header
  std::string freeRecord(328, '\0');
  freeRecord.replace(0, 4, "\xFF\xFF\xFF\xFF");
  // Read as a key, this has length 2 and a first character of 0, which lies below 31, so the
  // record is not taken for a card.
  std::string smallLink(328, '\x03');
  smallLink.replace(0, 4, std::string("\x02\0\0\0", 4));
  // The literals are split because a hex escape takes in every hex digit that follows: "\x06erste"
  // would swallow the first e. The key starting with byte 5 is below the limit of 31 and is
  // dropped.
  std::string dat = header + RawChunk("Gut  1", "\x06" "erste") + RawChunk("\x05Steuer  1", "\x02" "x ") +
                    freeRecord + RawChunk("Gut  1", "\x07" "zweite") + smallLink + RawChunk("Gut  2", "\x05" "mehr") +
                    RawChunk("\x1f!  1", "\x02" "y ");
  Put("ROH.DAT", dat);
  ToolResult r = RunTool(kKartrest, {}, "ROH\n");
  EXPECT_EQ(r.exitCode, 0);
  std::string out = Bytes("ROH.DAT");
  // Kept: the first "Gut  1", "Gut  2" and the one starting with byte 31 and
  // more; the later "Gut  1" could never be read and stays in the .BAK only.
  ASSERT_EQ(out.size(), 4u * 328);
  // Equal over the full 328 bytes, filler included; the later record with the text "zweite" must
  // not have replaced this one.
  EXPECT_EQ(out.substr(328, 328), RawChunk("Gut  1", "\x06" "erste"));
  EXPECT_EQ(out.substr(2 * 328, 328), RawChunk("Gut  2", "\x05" "mehr"));
  // The title index points at each card's chunk 1, the chunk-key index at
  // the first record of every key.
  {
    ResetStorageEngine();
    KeyIndex titles, chunks;
    OpenKeyIndex(titles, "ROH.CRP", 68, false);
    OpenKeyIndex(chunks, "ROH.ZKX", 71, false);
    ASSERT_TRUE(StoreOk);
    struct Case {
      KeyIndex* ix;
      std::string key;
      std::int32_t ref;
    } cases[] = {{&titles, "Gut", 1}, {&titles, "\x1f!", 3}, {&chunks, "Gut  1", 1}, {&chunks, "Gut  2", 2}};
    // After the gaps are closed the three kept records are numbered 1 to 3, so the indexes must
    // hold the new positions and not the old ones, 1, 6 and 7.
    for (auto& c : cases) {
      // Reset to a value that is no record number, so a failed search cannot pass with the result
      // of the one before.
      std::int32_t ref = -1;
      IndexFind(*c.ix, ref, c.key);
      EXPECT_TRUE(StoreOk) << c.key;
      EXPECT_EQ(ref, c.ref) << c.key;
    }
    CloseKeyIndex(titles);
    CloseKeyIndex(chunks);
  }
  std::vector<StoredCard> back = ReadAll("ROH");
  ASSERT_EQ(back.size(), 2u);
  // Byte 31 sorts before the letters, so this card comes first although its record stands last in
  // the file.
  EXPECT_EQ(back[0].title, "\x1f!");
  EXPECT_EQ(back[1].title, "Gut");
  EXPECT_EQ(RightTrimmed(back[1].lines[1]), "erste");
  EXPECT_EQ(RightTrimmed(back[1].lines[2]), "mehr");
}

// ---- an import killed part-way, then run again -----------------------------

TEST_F(ToolsTest, KilledImportLeavesTheOldSetAndARerunCompletes) {
  Put("CRASH.$$$", InterchangeCard("Alt", "", {"alt"}));
  ASSERT_EQ(RunTool(kKartimp, {"CRASH"}).exitCode, 0);
  // The content is kept to show later that the killed run did not touch the old set, and that the
  // second run saved it as the backup.
  const std::string old[] = {Bytes("CRASH.DAT"), Bytes("CRASH.ZKX"), Bytes("CRASH.CRP")};

  constexpr int kCards = 20000;
  std::string text;
  text.reserve(static_cast<std::size_t>(kCards) * 1100);
  for (int i = 0; i < kCards; ++i) {
    std::vector<std::string> lines;
    for (int l = 1; l <= 15; ++l) lines.push_back("Karte " + std::to_string(i) + " Zeile " + std::to_string(l) + std::string(40, '.'));
    // 7919 shares no factor with 20000, so the titles are distinct and the index is filled in
    // jumbled order.
    text += InterchangeCard("T" + std::to_string((i * 7919) % kCards), "", lines);
  }
  Put("CRASH.$$$", text);

  int pid = StartTool(kKartimp, {"CRASH"});
  ASSERT_GT(pid, 0);
  // Kill it once a good part of the cards (4 chunks each) is written.
  const std::uintmax_t target = static_cast<std::uintmax_t>(kCards) * 4 * 328 / 3;
  // An end to the polling in case the file does not reach its size.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool killedEarly = false;
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    if (fs::exists("CRASH~$.DAT") && fs::file_size("CRASH~$.DAT", ec) >= target) {
      // The half-made set is locked, as kartei's lock would find it.
      platform::FileLock probe;
      // EXPECT and not ASSERT: a fatal failure would leave the test before the kill and let the
      // child run on.
      EXPECT_EQ(probe.Acquire("CRASH~$.DAT"), platform::LockResult::HeldByOther);
      ::kill(pid, SIGKILL);
      killedEarly = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // WIFSIGNALED shows that the signal ended the tool. Had it finished just before, the checks
  // below would prove nothing about an interrupted run.
  ASSERT_TRUE(killedEarly && WIFSIGNALED(status)) << "kartimp ended before it could be killed";
  EXPECT_TRUE(Bytes("CRASH.DAT") == old[0]);
  EXPECT_TRUE(Bytes("CRASH.ZKX") == old[1]);
  EXPECT_TRUE(Bytes("CRASH.CRP") == old[2]);
  // The old set must not only have the same bytes but also open and read as a card file with its
  // one card.
  ASSERT_EQ(ReadAll("CRASH").size(), 1u);

  // The second run clears what the first left and completes.
  ToolResult r = RunTool(kKartimp, {"CRASH"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "Die bisherige Kartei CRASH ist gesichert als CRASH.DT1, CRASH.ZX1, CRASH.CP1.\n");
  EXPECT_EQ(ReadAll("CRASH").size(), static_cast<std::size_t>(kCards));
  EXPECT_TRUE(Bytes("CRASH.DT1") == old[0]);
  // Working files carry "~$" in their names; neither the killed run nor the completed one may
  // leave such a file.
  for (const std::string& f : Files()) EXPECT_EQ(f.find("~$"), std::string::npos) << f;
}

}  // namespace
