// kartimp --csv on the files a spreadsheet user brings: each case with the
// exit status, the messages on standard error and the cards (and the
// rejected rows) it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cards/card_store.h"
#include "cards/card_test_support.h"
#include "platform/cp437.h"
#include "platform/wrap_text.h"
#include "storage/engine.h"
#include "storage/key_index.h"
#include "tool_run.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Runs the import tool as a separate process on small CSV files and compares everything it leaves:
// exit status, standard error, cards, marks and rejected rows. A table drives the first test. Each
// case empties the working directory, writes ADR.CSV, runs the tool and reads the set back through
// the card store and its mark index. Expectations are kept in UTF-8, so card text is converted
// from code page 437 before it is compared. Two further tests chain several runs on the same
// files, where each step needs what the run before it left behind.
const std::string kKartimp = KARTIMP_PATH;

// A card as the test expects it: UTF-8, lines without their trailing blanks,
// up to the last one that is not empty.
struct CardSeen {
  // Title, mark and lines all take part in the defaulted comparison, and the vectors are compared
  // in order. A wrong mark or an extra empty line in the middle of a card therefore fails a case
  // just as a wrong title does.
  std::string title;
  bool marked = false;
  std::vector<std::string> lines;
  bool operator==(const CardSeen&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it when a comparison of cards
// fails. A marked card "A" with the single line "eins" prints as {"A" * 1 lines |eins}.
void PrintTo(const CardSeen& c, std::ostream* os) {
  *os << "{\"" << c.title << "\"" << (c.marked ? " *" : "") << " " << c.lines.size() << " lines";
  for (const std::string& l : c.lines) *os << " |" << l;
  *os << "}";
}

// For a string that is empty or all blanks find_last_not_of gives npos, and npos + 1 wraps to 0,
// so the result is empty. Other strings are cut just after their last character that is not a
// blank: "ab  " gives index 1 and keeps 2 characters.
std::string Trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// The messages as the tool writes them: each wrapped at 80 columns.
std::string AsWritten(const std::vector<std::string>& messages) {
  // Wrapping happens in code page 437, where an umlaut is one byte and so one column; wrapping the
  // UTF-8 text would count it as two and break lines too early. An empty list gives an empty
  // string, which makes a case without messages demand silence on standard error.
  std::string out;
  for (const std::string& m : messages)
    for (const std::string& line : platform::WrapText(cp437::FromUtf8(m), 80)) out += cp437::ToUtf8(line) + "\n";
  return out;
}

class CsvImportTest : public CardTest {
 protected:
  static std::vector<std::string> Files() { return FilesHere(); }
  static void ClearDirectory() {
    // Removes everything in the current directory, subdirectories included, so it may only be
    // called while a test's own scratch directory is the current one.
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  }
  // Every card of the set with its mark, in title order.
  static std::vector<CardSeen> Cards(const std::string& base) {
    // Whether an operation worked is reported through the shared StoreOk, which has to be looked
    // at before the next store or index call changes it. If the set cannot be opened, the failure
    // is recorded and an empty list comes back, so the test goes on to its other checks.
    ResetStorageEngine();
    std::vector<CardSeen> cards;
    CardStore store;
    OpenCardStore(store, base + ".DAT", base + ".ZKX", OpenMode::ReadOnly);
    EXPECT_TRUE(StoreOk) << base;
    if (!StoreOk) return cards;
    KeyIndex marks;
    OpenKeyIndex(marks, base + ".TAG", TitleKeyLength, false, OpenMode::ReadOnly);
    EXPECT_TRUE(StoreOk) << base << ".TAG";
    Card c;
    std::string found;
    for (ReadNextCard(store, c, found); StoreOk; ReadNextCard(store, c, found)) {
      CardSeen seen;
      seen.title = cp437::ToUtf8(c.Title);
      std::int32_t ref = 0;
      // The lookup gets a copy of the title, so the card just read stays as it is whatever the
      // call does with its key argument.
      std::string key = c.Title;
      IndexFind(marks, ref, key);
      // A card counts as marked when its title is found in the .TAG index; the mark is not taken
      // from the card record.
      seen.marked = StoreOk;
      // Card lines are numbered from 1, so slot 0 is left out. Each line loses its trailing blanks
      // first; only then can the next step recognise the unused lines at the end as empty. Empty
      // lines between filled ones stay.
      for (int i = 1; i <= CardLineCount; ++i) seen.lines.push_back(cp437::ToUtf8(Trimmed(c.Lines[static_cast<std::size_t>(i)])));
      while (!seen.lines.empty() && seen.lines.back().empty()) seen.lines.pop_back();
      cards.push_back(std::move(seen));
      // The lookup for an unmarked card leaves StoreOk false. It is set back here so that the
      // failed lookup is not taken for the end of the cards.
      StoreOk = true;
    }
    CloseKeyIndex(marks);
    CloseCardStore(store);
    return cards;
  }
};

// Starts with a blank because it is appended to the last sentence of an error. Both then form one
// message and are wrapped together.
constexpr const char* kNothingRead = " Es wurde nichts eingelesen.";

// The argument appears in the suggested command as the user typed it, here "adr", while the file
// is named in capitals as ADR.CSV.
std::string NoHeaderMessage(const std::string& argument) {
  return "Fehler: ADR.CSV, Zeile 1: keine Kopfzeile erkannt. Erwartet wird die Kopfzeile Titel,Markierung,Text (oder "
         "title,mark,text), getrennt durch Komma, Semikolon oder Tabulator. Eine Datei ohne Kopfzeile liest \"kartimp "
         "--csv --no-header " +
         argument + "\"." + kNothingRead;
}

// Lines(1, 3) gives "Zeile 1\nZeile 2\nZeile 3" without a final line feed, so the caller decides
// what follows the last line, such as a closing quote or further empty lines.
std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += (i > from ? "\n" : "") + std::string("Zeile ") + std::to_string(i);
  return text;
}

// The same lines as a list, in the form a card is expected to show them.
std::vector<std::string> LineList(int from, int to) {
  std::vector<std::string> lines;
  for (int i = from; i <= to; ++i) lines.push_back("Zeile " + std::to_string(i));
  return lines;
}

TEST_F(CsvImportTest, EachKindOfFileGivesItsStatusMessagesAndCards) {
  // The first 65 characters end with "breiter"; the next word would end at 69, past the limit of
  // 68, so the break falls before "ist".
  const std::string para =
      "Dies ist eine ziemlich lange Zeile aus einer Tabelle, die breiter ist als eine Karte und deshalb umbricht.";
  // Without a blank there is no place to break, so the 75 letters are cut hard into 68 and 7.
  const std::string word(75, 'w');
  // 70 characters but 74 bytes in UTF-8. The expected title keeps 68 characters, the 66 letters
  // and "äö", which shows that the limit counts characters and not bytes.
  const std::string title70 = std::string(66, 'T') + "äöüß";
  struct Case {
    const char* what;
    // The exact bytes of the file. The case with a NUL needs the s suffix, since a plain literal
    // would end at the NUL when converted. In the Windows-1252 case the literal is split after
    // \xDF, because the following "e" would otherwise be read as another hex digit.
    std::string csv;
    std::vector<std::string> options;  // besides --csv
    // 0 when all is imported, even with warnings; 1 when the file is refused as a whole; 4 when
    // cards were imported but some rows were rejected.
    int exit;
    std::vector<std::string> messages;
    // In title order, not file order: the input rows "Meier, Klaus" and "B" are expected as "B"
    // first.
    std::vector<CardSeen> cards;  // for a refused file: none, and no file written
    std::string rejected;         // ADR.REJ, "" for none
  } cases[] = {
      {"semicolon, as a German spreadsheet saves it",
       "Titel;Markierung;Text\r\nMeier, Klaus;*;\"Ringstraße 4\r\n80331 München\"\r\nSchmidt, Eva;;Hauptstraße 1\r\n",
       {},
       0,
       {},
       {{"Meier, Klaus", true, {"Ringstraße 4", "80331 München"}}, {"Schmidt, Eva", false, {"Hauptstraße 1"}}},
       ""},
      {"Windows-1252, as a German spreadsheet on Windows saves it",
       "Titel;Markierung;Text\r\nMeier, Klaus;ja;\"Ringstra\xDF" "e 4\r\n80331 M\xFCnchen, 5 \x80\"\r\n", {}, 0,
       {"Hinweis: ADR.CSV ist kein UTF-8 und wurde als Windows-1252 (ANSI) gelesen, wie Tabellenkalkulationen unter "
        "Windows es speichern.",
        "Warnung: 1 Zeichen ohne Entsprechung in Codepage 437 wurde durch \"?\" ersetzt."},
       {{"Meier, Klaus", true, {"Ringstraße 4", "80331 München, 5 ?"}}},
       ""},
      {"tab", "Titel\tMarkierung\tText\nA\tx\teins\nB\t\t\"zwei, drei; vier\"\n", {}, 0, {},
       {{"A", true, {"eins"}}, {"B", false, {"zwei, drei; vier"}}}, ""},
      {"byte order mark and CR LF", "\xEF\xBB\xBFTitel,Markierung,Text\r\nA,*,\"eins\r\nzwei\"\r\n", {}, 0, {},
       {{"A", true, {"eins", "zwei"}}}, ""},
      {"English header, line feeds only", "title,mark,text\nA,yes,eins\nB,no,\n", {}, 0, {},
       {{"A", true, {"eins"}}, {"B", false, {}}}, ""},
      {"no header", "Meier, Klaus;*;Ringstraße 4\r\n", {}, 1, {NoHeaderMessage("adr")}, {}, ""},
      {"no header, said so", "Meier, Klaus;*;Ringstraße 4\r\nB;;b\r\n", {"--no-header"}, 0, {},
       {{"B", false, {"b"}}, {"Meier, Klaus", true, {"Ringstraße 4"}}}, ""},
      {"wrong header", "Name;Vorname;Ort\r\nMeier;Klaus;München\r\n", {}, 1, {NoHeaderMessage("adr")}, {}, ""},
      {"empty file", "", {}, 1, {NoHeaderMessage("adr")}, {}, ""},
      {"unterminated quote", "Titel,Markierung,Text\r\nA,,eins\r\nB,,\"zwei\r\nC,,drei\r\n", {}, 1,
       {std::string("Fehler: ADR.CSV, Zeile 3: Das Anführungszeichen, mit dem hier ein Feld beginnt, wird bis zum Ende "
                    "der Datei nicht geschlossen. Erwartet wird ein zweites \" am Ende des Feldes; ein \" im Feld wird "
                    "verdoppelt (\"\").") +
        kNothingRead},
       {}, ""},
      {"extra columns", "Titel;Markierung;Text\r\nA;;eins\r\nB;;zwei;drei\r\n", {}, 1,
       {std::string("Fehler: ADR.CSV, Zeile 3: 4 Felder, erwartet werden 3 (Titel, Markierung, Text), getrennt durch "
                    "Semikolon. Ein Feld, das selbst ein Semikolon, ein Anführungszeichen oder einen Zeilenumbruch "
                    "enthält, muss in Anführungszeichen (\") stehen.") +
        kNothingRead},
       {}, ""},
      {"a column missing", "Titel,Markierung,Text\r\nA,\"x\ny\"\r\n", {}, 1,
       {std::string("Fehler: ADR.CSV, Zeile 2: 2 Felder, erwartet werden 3 (Titel, Markierung, Text), getrennt durch "
                    "Komma. Ein Feld, das selbst ein Komma, ein Anführungszeichen oder einen Zeilenumbruch enthält, "
                    "muss in Anführungszeichen (\") stehen.") +
        kNothingRead},
       {}, ""},
      {"duplicates", "Titel,Markierung,Text\r\nA,,eins\r\nB,,zwei\r\nA,*,\"noch ein A, markiert\"\r\n", {}, 4,
       {"ADR.CSV, Zeile 4: nicht übernommen, der Titel ist schon vergeben.",
        "1 Zeile wurde nicht übernommen; sie steht in ADR.REJ."},
       {{"A", false, {"eins"}}, {"B", false, {"zwei"}}},
       "Titel,Markierung,Text\r\nA,*,\"noch ein A, markiert\"\r\n"},
      {"empty and blank titles", "Titel;Markierung;Text\r\n;*;ohne Titel\r\n   ;;nur Blanks\r\nC;;c\r\n", {}, 4,
       {"ADR.CSV, Zeile 2: nicht übernommen, der Titel ist leer.",
        "ADR.CSV, Zeile 3: nicht übernommen, der Titel ist leer.",
        "2 Zeilen wurden nicht übernommen; sie stehen in ADR.REJ."},
       {{"C", false, {"c"}}},
       "Titel;Markierung;Text\r\n;*;ohne Titel\r\n   ;;nur Blanks\r\n"},
      {"NUL and tab in titles", "Titel,Markierung,Text\r\nA\0B,,x\r\nTab\tim Titel,,y\r\nD,,d\r\n"s, {}, 4,
       {"ADR.CSV, Zeile 2: nicht übernommen, der Titel enthält ein Steuerzeichen (Code 0).",
        "ADR.CSV, Zeile 3: nicht übernommen, der Titel enthält ein Steuerzeichen (Code 9).",
        "2 Zeilen wurden nicht übernommen; sie stehen in ADR.REJ."},
       {{"D", false, {"d"}}},
       "Titel,Markierung,Text\r\nA\0B,,x\r\nTab\tim Titel,,y\r\n"s},
      {"long lines", "Titel,Markierung,Text\r\nLang,,\"" + para + "\n" + word + "\nkurz\"\r\n", {}, 0,
       {"Warnung: 2 Textzeilen waren länger als 68 Zeichen und wurden am letzten Leerzeichen davor umbrochen."},
       {{"Lang", false,
         {"Dies ist eine ziemlich lange Zeile aus einer Tabelle, die breiter", "ist als eine Karte und deshalb umbricht.",
          std::string(68, 'w'), std::string(7, 'w'), "kurz"}}},
       ""},
      {"200 lines, and 199 with empty ones after them",
       "Titel,Markierung,Text\r\nVoll,,\"" + Lines(1, 200) + "\"\r\nGenau,,\"" + Lines(1, 199) + "\n\n\n\"\r\n", {}, 0,
       {"Warnung: ADR.CSV, Zeile 2: Der Text hat mehr als 199 Zeilen; die Zeilen nach Zeile 199 fehlen auf der Karte."},
       {{"Genau", false, LineList(1, 199)}, {"Voll", false, LineList(1, 199)}},
       ""},
      {"a title of 70 characters", "Titel,Markierung,Text\r\n" + title70 + ",,x\r\n", {}, 0,
       {"Warnung: ADR.CSV, Zeile 2: Der Titel hat mehr als 68 Zeichen; die ersten 68 sind übernommen."},
       {{std::string(66, 'T') + "äö", false, {"x"}}},
       ""},
      {"mark words",
       "Titel,Markierung,Text\r\nm1,*,\r\nm2,x,\r\nm3,X,\r\nm4,ja,\r\nm5, JA ,\r\nm6,j,\r\nm7,yes,\r\nm8,1,\r\n"
       "m9,True,\r\nu1,,\r\nu2,nein,\r\nu3,No,\r\nu4,0,\r\nu5,vielleicht,\r\n",
       {}, 0,
       {"Warnung: ADR.CSV, Zeile 15: Markierung \"vielleicht\" nicht erkannt; die Karte ist nicht markiert (markiert: *, "
        "x, ja, j, yes, 1, true; nicht markiert: leer, nein, no, 0)."},
       {{"m1", true, {}}, {"m2", true, {}}, {"m3", true, {}}, {"m4", true, {}}, {"m5", true, {}}, {"m6", true, {}},
        {"m7", true, {}}, {"m8", true, {}}, {"m9", true, {}}, {"u1", false, {}}, {"u2", false, {}},
        {"u3", false, {}}, {"u4", false, {}}, {"u5", false, {}}},
       ""},
      {"empty rows", "Titel;Markierung;Text\r\nA;;a\r\n\r\n;;\r\nB;;b\r\n", {}, 0,
       {"Hinweis: 1 leere Zeile wurde übergangen."}, {{"A", false, {"a"}}, {"B", false, {"b"}}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases use the same directory and file names, so an ADR.REJ or ADR.DAT left by the
    // previous case would spoil the checks below.
    ClearDirectory();
    PutBytes("ADR.CSV", c.csv);
    std::vector<std::string> args = {"--csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("adr");
    const ToolResult r = RunTool(kKartimp, args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, c.exit);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, AsWritten(c.messages));
    // A refused file leaves no set to open, so the card checks are skipped.
    if (c.exit == 1) {
      EXPECT_EQ(Files(), std::vector<std::string>{"ADR.CSV"});  // nothing written, nothing left over
      continue;
    }
    EXPECT_EQ(Cards("ADR"), c.cards);
    if (c.rejected.empty())
      EXPECT_FALSE(fs::exists("ADR.REJ"));
    else
      EXPECT_EQ(FileBytes("ADR.REJ"), c.rejected);
    for (const std::string& f : Files()) EXPECT_EQ(f.find("~$"), std::string::npos) << f;
  }
}

TEST_F(CsvImportTest, ARefusedFileLeavesTheOldSetAndItsRejectedRowsAlone) {
  PutBytes("ADR.CSV", "Titel,Markierung,Text\r\nAlt,,x\r\nAlt,,doppelt\r\n");
  // This run has to end with 4: it leaves both a card file and a reject file, the two things the
  // refused run must not touch.
  ASSERT_EQ(RunTool(kKartimp, {"--csv", "ADR"}).exitCode, 4);
  const std::string dat = FileBytes("ADR.DAT"), rej = FileBytes("ADR.REJ");
  // The duplicate stands before the unterminated quote, so a tool that reported or saved rows
  // while still reading would be caught.
  PutBytes("ADR.CSV", "Titel,Markierung,Text\r\nNeu,,x\r\nNeu,,doppelt\r\nKaputt,,\"offen\r\n");
  const ToolResult r = RunTool(kKartimp, {"--csv", "ADR"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(FileBytes("ADR.DAT"), dat);
  EXPECT_EQ(FileBytes("ADR.REJ"), rej);
  EXPECT_EQ(r.err.find("schon vergeben"), std::string::npos) << "rows named for an import that did not happen";
  // A run without rejected rows leaves an older ADR.REJ as it is.
  PutBytes("ADR.CSV", "Titel,Markierung,Text\r\nNeu,,x\r\n");
  EXPECT_EQ(RunTool(kKartimp, {"--csv", "ADR"}).exitCode, 0);
  EXPECT_EQ(FileBytes("ADR.REJ"), rej);
  // One card shows that the new set replaced the old one; adding "Neu" to "Alt" would give two.
  EXPECT_EQ(Cards("ADR").size(), 1u);
}

TEST_F(CsvImportTest, RejectedRowsImportAgainOnceMended) {
  PutBytes("ADR.CSV", "title;mark;text\r\nA;ja;\"eins\r\nzwei\"\r\nA;nein;\"anderes A\r\nmit zwei Zeilen\"\r\n");
  ASSERT_EQ(RunTool(kKartimp, {"--csv", "ADR"}).exitCode, 4);
  // B.REJ keeps the input's header and separator; with a new title the row is a card.
  std::string rej = FileBytes("ADR.REJ");
  // Rows still end in CR LF, but the line break inside the quoted field comes back as a bare line
  // feed.
  EXPECT_EQ(rej, "title;mark;text\r\nA;nein;\"anderes A\nmit zwei Zeilen\"\r\n");
  // The search includes the CR LF so that it matches only an A that starts a row; + 2 steps over
  // those two bytes to the A itself.
  rej.replace(rej.find("\r\nA;") + 2, 1, "A2");
  PutBytes("NEU.CSV", rej);
  ASSERT_EQ(RunTool(kKartimp, {"--csv", "NEU"}).exitCode, 0);
  EXPECT_EQ(Cards("NEU"), (std::vector<CardSeen>{{"A2", false, {"anderes A", "mit zwei Zeilen"}}}));
}

}  // namespace
