// The card file commands of the Datei, Karte and Markieren menus in whole
// kartei runs on the headless display, against real files in a scratch
// directory: what the screen shows when the keys run out, and the files the
// commands leave on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../cards_ui/card_set_files.h"
#include "../kartei/kartei_scenario.h"
#include "../search/scenario_keys.h"
#include "../search/search_fixture.h"
#include "platform/file_lock.h"

namespace card_files_test {
namespace {

using cards_ui_test::DumpSet;
using cards_ui_test::MakeSet;
using kartei_test::RunOptions;
using kartei_test::RunResult;
using kartei_test::Scenario;
using search_test::Counter;
using search_test::Keys;
using search_test::OnScreen;
using search_test::Screen;
using search_test::Start;
using namespace ui;  // key codes

constexpr int kAltD = search_test::kAltD, kAltK = search_test::kAltK, kAltM = search_test::kAltM;
// Control character 25, Y being the 25th letter. The rename tests send it before typing, so that
// the field holds only the new name.
constexpr int kCtrlY = 25;

// The picker's grid: entry 1 at column 11 of row 9, 14 columns a cell.
std::string PickerRow(const RunResult& r, int row = 1) { return r.Cells(11, 8 + row, 56); }
// Eight cells wide, so shorter names come back with trailing blanks, as in "KUNDEN  ".
std::string WorkFile(const RunResult& r) { return r.Cells(62, 25, 8); }

// The titles in base.CRP, read as the mark index of a copy: the title index
// and the mark index are key indexes of the same key length.  Unlike a dump
// of the cards, it also shows a card with an empty title.
search_test::Marks TitlesOnDisk(const Scenario& s, const std::string& base) {
  // Overwriting lets a test call this for several sets in turn; the copy is removed again before
  // returning, so it does not stay among the files of the directory.
  std::filesystem::copy_file(s.Path(base + ".CRP"), s.Path("TITEL.TAG"), std::filesystem::copy_options::overwrite_existing);
  search_test::Marks titles = search_test::MarksOnDisk(s, "TITEL");
  std::filesystem::remove(s.Path("TITEL.TAG"));
  return titles;
}

// DumpSet's form: a star or blank for the mark, the title, then each text line indented by two.
// Tests compare against this whole string to show that a set is unchanged.
const std::string kAdressen = " Apfel\n  rot\n*Birne\n  gelb\n Zebra\n  gestreift\n";
const std::string kKunden = " Meier\n  Kunde seit 1990\n";

// Two sets in a scratch directory made anew for each test. The tests usually run a command twice:
// once with the keys ending at a message, to read it off the screen, and once to the program's
// exit, to look at the files.
class CardFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The third value marks the card, so an unchanged ADRESSEN counts 3/1: three cards, one
    // marked.
    MakeSet(s.Dir(), "ADRESSEN", {{"Apfel", {"rot"}}, {"Birne", {"gelb"}, true}, {"Zebra", {"gestreift"}}});
    MakeSet(s.Dir(), "KUNDEN", {{"Meier", {"Kunde seit 1990"}}});
  }
  // The names in the directory, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(s.Dir())) out.push_back(e.path().filename());
    // directory_iterator has no fixed order, and the tests compare with a written-out list.
    std::sort(out.begin(), out.end());
    return out;
  }
  bool Exists(const std::string& name) const { return s.Exists(name); }
  Scenario s;
};

// ---------------------------------------------------------------- choosing

TEST_F(CardFiles, F3ShowsThePickerOverTheCardFilesOfTheDirectory) {
  // The keys end with the picker open, so the run stops there; scriptRanDry tells this from a
  // program that ended by itself.
  RunResult r = s.Run({"ADRESSEN"}, Start()({kKeyF3}));
  ASSERT_TRUE(r.scriptRanDry);
  // Four cells of 14 columns make 56: the chosen entry fills the first, KUNDEN.ZKX with its
  // leading blank takes 11, and 31 blanks remain.
  EXPECT_EQ(PickerRow(r), "►ADRESSEN.ZKX◄ KUNDEN.ZKX" + std::string(31, ' '));
  const std::string dir = std::filesystem::path(s.Dir()).filename().string() + "/";
  EXPECT_NE(r.Row(8).find(dir + "─"), std::string::npos) << r.Row(8);
  EXPECT_EQ(r.Cells(1, 25, 59), " Bitte wählen Sie eine Kartei aus            │ ESC=Abbruch ");
}

TEST_F(CardFiles, ThePickedSetIsOpenedAndEscReopensTheSameOne) {
  RunResult r = s.Run({"ADRESSEN"}, Start()({kKeyF3, 'K', kKeyEnter, kKeyEsc}));
  EXPECT_EQ(WorkFile(r), "KUNDEN  ");
  EXPECT_EQ(Counter(r), " 1/0       ");
  EXPECT_EQ(r.Cells(6, 5, 5), "Meier");
  r = s.Run({"ADRESSEN"}, Start()({kKeyF3, 'K', kKeyEnter}).Exit());
  EXPECT_EQ(r.exitCode, 0);
  // Including the line end in the search makes KUNDEN the whole value, not the start of a longer
  // one.
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".WORKFILE:KUNDEN\r\n"), std::string::npos);
  EXPECT_TRUE(Exists("ADRESSEN.INF"));  // closed properly on the way
  EXPECT_TRUE(Exists("KUNDEN.TAG"));

  // Esc after moving to KUNDEN: the highlighted entry must not count, and ADRESSEN comes back with
  // its three cards and its mark.
  r = s.Run({"ADRESSEN"}, Start()({kAltD, 'A', kKeyRight, kKeyEsc, kKeyEsc}));
  EXPECT_EQ(WorkFile(r), "ADRESSEN");
  EXPECT_EQ(Counter(r), " 3/1       ");
  EXPECT_EQ(r.Cells(6, 5, 5), "Apfel");
}

TEST(ChooseCardFile, ASetThatCannotBeOpenedLeavesTheOpenOneOpen) {
  // Entries: ADRESSEN.ZKX, KAPUTT.ZKX, KUNDEN.ZKX, verylongname.ZKX.
  struct Case {
    const char* what;
    // K goes to KAPUTT, the first entry with that letter, so KUNDEN takes one more step right. The
    // list only refers to its elements; they live as long as the cases array it is initialised in.
    std::initializer_list<int> pick;
    const char* message;
  } cases[] = {
      {"held by another program", {kKeyF3, 'K', kKeyRight, kKeyEnter},
       "Die Kartei \"KUNDEN\" wird bereits von einem anderen Programm"},  // the line is wrapped here
      {"only some store files", {kKeyF3, 'K', kKeyEnter}, "Bitte mit KARTREST wiederherstellen."},
      {"a name of more than 8 characters", {kKeyF3, 'V', kKeyEnter},
       "Der Name einer Kartei hat höchstens 8 Zeichen."},
  };
  for (const Case& c : cases) {
    // Each run in a fresh directory: the lock is on the files as made here.
    for (bool confirmed : {false, true}) {
      Scenario s;
      MakeSet(s.Dir(), "ADRESSEN", {{"Apfel", {"rot"}}});
      MakeSet(s.Dir(), "KUNDEN", {{"Meier", {"Kunde seit 1990"}}});
      MakeSet(s.Dir(), "verylongname", {{"Lang", {"x"}}});
      MakeSet(s.Dir(), "KAPUTT", {{"Kaputt", {"x"}}});
      // One of the three store files is gone, which makes KAPUTT the incomplete set of the second
      // case.
      std::filesystem::remove(s.Path("KAPUTT.CRP"));
      platform::FileLock held;
      // The lock held here plays the other program.
      ASSERT_EQ(held.Acquire(s.Path("KUNDEN.DAT")), platform::LockResult::Locked);
      // The first round stops at the message; the second confirms it with Enter and checks which
      // set is open then.
      if (!confirmed) {
        RunResult r = s.Run({"ADRESSEN"}, Start()(c.pick));
        EXPECT_TRUE(OnScreen(r, c.message)) << c.what << "\n" << Screen(r);
        continue;
      }
      RunResult r = s.Run({"ADRESSEN"}, Start()(c.pick)({kKeyEnter}).Later()({kKeyEsc}));
      EXPECT_EQ(WorkFile(r), "ADRESSEN") << c.what << Screen(r);
      EXPECT_EQ(Counter(r), " 1/0       ") << c.what;
      EXPECT_EQ(r.Cells(6, 5, 5), "Apfel") << c.what;
      // VERYLONG is verylongname cut to eight characters in upper case: a long name has to be
      // refused, not shortened into a new set.
      EXPECT_FALSE(s.Exists("VERYLONG.DAT"));
      // A refused set must not get a new file in place of the missing one.
      EXPECT_FALSE(s.Exists("KAPUTT.CRP"));
    }
  }
}

TEST_F(CardFiles, DirectoryListsSubdirectoriesAndGoesBackToTheStartDirectory) {
  std::filesystem::create_directory(s.Path("ARCHIV"));
  RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'D'}));
  // Every file of the directory, then \. \.. \ARCHIV after the last file.
  std::vector<std::string> cells;
  // Reads the 9 rows by 4 columns of the picker in display order and leaves out empty cells.
  for (int row = 1; row <= 9; ++row)
    for (int col = 0; col < 4; ++col) {
      std::string cell = r.Cells(11 + 14 * col, 8 + row, 14);
      if (cell != std::string(14, ' ')) cells.push_back(cell);
    }
  // Stops the test here if entries are missing: n is unsigned, and n - 4 on a shorter list would
  // index outside it.
  ASSERT_GE(cells.size(), 10u) << Screen(r);
  EXPECT_EQ(cells[0], "►ADRESSEN.CRP◄");
  EXPECT_EQ(cells[1], " ADRESSEN.DAT ");
  const std::size_t n = cells.size();
  EXPECT_EQ(cells[n - 4], " KUNDEN.ZKX   ");
  EXPECT_EQ(cells[n - 3], "\\.            ");
  EXPECT_EQ(cells[n - 2], "\\..           ");
  EXPECT_EQ(cells[n - 1], "\\ARCHIV       ");
  // Into ARCHIV and Esc there: the profile and the set's .INF still go to
  // the start directory.
  r = s.Run({"ADRESSEN"}, Start()({kAltD, 'D', kKeyEnd, kKeyEnter, kKeyEsc}).Exit());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Exists("ZMKARTEI.PRO"));
  EXPECT_TRUE(Exists("ADRESSEN.INF"));
  // Nothing may be written into the directory that was only visited.
  EXPECT_TRUE(std::filesystem::is_empty(s.Path("ARCHIV")));
}

// ---------------------------------------------------------------- new

TEST_F(CardFiles, NewCardFileIsCreatedUpperCaseAndAsksForItsFirstCard) {
  RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'N'}));
  EXPECT_TRUE(OnScreen(r, "Name der neuen Datei"));
  EXPECT_EQ(r.Cells(1, 25, 59), " Bitte geben Sie den Namen der neuen Kartei e│ ESC=Abbruch ");
  // The full stop cannot be typed.
  r = s.Run({"ADRESSEN"}, Start()({kAltD, 'N'}).Text("neu.1")({kKeyEnter}));
  // The typed neu.1 loses its full stop and is put in upper case, giving NEU1.
  EXPECT_TRUE(OnScreen(r, "In der Kartei \"NEU1\" ist keine Karte")) << Screen(r);
  EXPECT_EQ(WorkFile(r), "NEU1    ");
  EXPECT_EQ(Counter(r), " 0/0       ");
  for (const char* f : {"NEU1.DAT", "NEU1.ZKX", "NEU1.CRP", "NEU1.TAG"}) EXPECT_TRUE(Exists(f)) << f;

  // The second Enter closes the message about the empty set; then come the title, Enter to reach
  // the text, the text, and Esc to finish the card.
  r = s.Run({"ADRESSEN"}, Start()({kAltD, 'N'}).Text("neu1")({kKeyEnter, kKeyEnter}).Text("Erste")({kKeyEnter})
                              .Text("Text")({kKeyEsc}).Exit());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(DumpSet(s.Dir(), "NEU1"), " Erste\n  Text\n");
  EXPECT_EQ(s.ReadFile("NEU1.INF").size(), 81u);
  EXPECT_EQ(DumpSet(s.Dir(), "ADRESSEN"), kAdressen);
}

TEST_F(CardFiles, NewCardFileRefusesAnExistingNameWhateverItsCase) {
  MakeSet(s.Dir(), "TEIL", {{"x", {}}});
  std::filesystem::remove(s.Path("TEIL.ZKX"));  // only .DAT and .CRP: still card data
  // Lower case on purpose: a new set's name goes to upper case, so these would land on KUNDEN and
  // TEIL.
  for (const char* name : {"kunden", "teil"}) {
    RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'N'}).Text(name)({kKeyEnter}));
    EXPECT_TRUE(OnScreen(r, "Kartei existiert bereits!")) << name;
    r = s.Run({"ADRESSEN"}, Start()({kAltD, 'N'}).Text(name)({kKeyEnter, kKeyEnter}).Later()({kKeyEsc}));
    EXPECT_EQ(WorkFile(r), "ADRESSEN") << name;
  }
  // Esc and an empty name change nothing.
  RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'N'}).Text("neu")({kKeyEsc, kKeyEsc}));
  EXPECT_EQ(WorkFile(r), "ADRESSEN");
  r = s.Run({"ADRESSEN"}, Start()({kAltD, 'N', kKeyEnter, kKeyEsc}));
  EXPECT_EQ(WorkFile(r), "ADRESSEN");
  EXPECT_FALSE(Exists("NEU.DAT"));
  // The refused creation must not have supplied the file removed above.
  EXPECT_FALSE(Exists("TEIL.ZKX"));
}

// ---------------------------------------------------------------- delete

TEST_F(CardFiles, DeleteAsksTwiceAndOnlyTabDeletes) {
  // KUNDEN.ZKX is the second entry.
  Keys picked = Start()({kAltD, 'L', kKeyRight, kKeyEnter});
  // Keys adds to itself, so each run works on a copy and picked stays at the point where KUNDEN is
  // chosen.
  RunResult r = s.Run({"ADRESSEN"}, Keys(picked));
  EXPECT_TRUE(OnScreen(r, "\"KUNDEN.ZKX\" löschen ?"));
  r = s.Run({"ADRESSEN"}, Keys(picked)({'j'}));
  EXPECT_TRUE(OnScreen(r, "Drücken Sie jetzt die TAB Taste um \"KUNDEN.ZKX\" zu löschen")) << Screen(r);
  EXPECT_EQ(r.Colour(40, 12), 15 + 16 * 4);  // white on red

  struct Case {
    const char* what;
    std::initializer_list<int> answer;
  } keep[] = {
      {"Nein", {'n'}},
      {"Esc at the question", {kKeyEsc}},
      {"Esc at the red window", {'j', kKeyEsc}},
      {"Enter at the red window", {'j', kKeyEnter}},
  };
  for (const Case& c : keep) {
    r = s.Run({"ADRESSEN"}, Keys(picked)(c.answer).Exit());
    EXPECT_EQ(r.exitCode, 0) << c.what;
    EXPECT_EQ(DumpSet(s.Dir(), "KUNDEN"), kKunden) << c.what;
  }

  r = s.Run({"ADRESSEN"}, Keys(picked)({'j', kKeyTab}));
  EXPECT_TRUE(OnScreen(r, "\"KUNDEN\" wurde gelöscht!")) << Screen(r);
  s.Run({"KUNDEN"}, Start().Exit());  // KUNDEN gets its .TAG and .INF
  // Without these two files the listing below could not show that .TAG and .INF are deleted with
  // the rest.
  ASSERT_TRUE(Exists("KUNDEN.TAG"));
  s.WriteFile("KUNDEN.OPN", "ZMOPK");  // a marker left by a program that ended inside its work
  r = s.Run({"ADRESSEN"}, Keys(picked)({'j', kKeyTab, kKeyEnter}).Later().Exit());
  EXPECT_EQ(r.exitCode, 0);
  // The exact listing also proves that KUNDEN.OPN is gone and that ADRESSEN keeps its own files.
  EXPECT_EQ(Files(), (std::vector<std::string>{"ADRESSEN.CRP", "ADRESSEN.DAT", "ADRESSEN.INF", "ADRESSEN.TAG",
                                               "ADRESSEN.ZKX", "ZMKARTEI.PRO"}));
}

TEST_F(CardFiles, TheOpenSetCannotBeDeletedWhateverTheCaseOfItsName) {
  MakeSet(s.Dir(), "adr", {{"Klein", {"x"}}});  // adr.DAT, adr.ZKX, adr.CRP
  // Entries: ADRESSEN.ZKX, KUNDEN.ZKX, adr.ZKX.
  struct Case {
    // A goes to ADRESSEN; adr sorts behind the capitals and is reached with End.
    const char* open;
    int key;
  } cases[] = {{"ADRESSEN", 'A'}, {"adr", kKeyEnd}};
  for (const Case& c : cases) {
    RunResult r = s.Run({c.open}, Start()({kAltD, 'L', c.key, kKeyEnter}));
    EXPECT_TRUE(OnScreen(r, "Die in Bearbeitung befindliche Datei kann nicht gelöscht werden!")) << c.open << Screen(r);
    // The refusal has to come before the question, so no answer can lead to the deletion.
    EXPECT_FALSE(OnScreen(r, "löschen ?")) << c.open;
  }
  EXPECT_TRUE(Exists("adr.DAT"));
  EXPECT_TRUE(Exists("ADRESSEN.DAT"));
}

TEST_F(CardFiles, ASetHeldByAnotherProgramIsNotDeleted) {
  platform::FileLock held;
  ASSERT_EQ(held.Acquire(s.Path("KUNDEN.DAT")), platform::LockResult::Locked);
  RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'L', kKeyRight, kKeyEnter}));
  EXPECT_TRUE(OnScreen(r, "Die Kartei \"KUNDEN\" wird bereits von einem anderen Programm bearbeitet!")) << Screen(r);
  EXPECT_FALSE(OnScreen(r, "löschen ?"));
  // Released first, so that DumpSet can open the set.
  held.Release();
  EXPECT_EQ(DumpSet(s.Dir(), "KUNDEN"), kKunden);
}

TEST_F(CardFiles, APickedNameWithABackslashLeadsIntoNoOtherDirectory) {
  // A file named "sub\KUNDEN.ZKX" here, and a real set in sub/: the name
  // must not reach that set.
  std::filesystem::create_directory(s.Path("sub"));
  MakeSet(s.Path("sub"), "KUNDEN", {{"Fremd", {"x"}}});
  // The C++ literal holds one backslash. Here it is an ordinary character of the file name, not a
  // directory separator.
  s.WriteFile("sub\\KUNDEN.ZKX", "x");
  // Entries: ADRESSEN.ZKX, KUNDEN.ZKX, sub\KUNDEN.ZKX.
  for (int item : {'L', 'H'}) {
    // L is the delete command, H the merge. The lower-case name sorts last, where End finds it.
    RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, item, kKeyEnd, kKeyEnter}));
    EXPECT_TRUE(OnScreen(r, "Der Dateiname \"sub\\KUNDEN.ZKX\" ist als Kartei nicht verwendbar!"))
        << static_cast<char>(item) << Screen(r);
    EXPECT_FALSE(OnScreen(r, "löschen ?"));
    EXPECT_FALSE(OnScreen(r, "hinzuladen?"));
  }
  EXPECT_EQ(DumpSet(s.Path("sub"), "KUNDEN"), " Fremd\n  x\n");
}

// ---------------------------------------------------------------- rename

TEST_F(CardFiles, RenameMovesAllFiveFilesAndReopensTheSet) {
  s.Run({"ADRESSEN"}, Start().Exit());  // .TAG and .INF written
  // A rename is only shown for all five files if .TAG and .INF exist beforehand.
  ASSERT_TRUE(Exists("ADRESSEN.INF"));
  RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'U'}));
  EXPECT_TRUE(OnScreen(r, "Neuer Name für die Kartei"));
  Keys renamed = Start()({kAltD, 'U', kCtrlY}).Text("neu")({kKeyEnter});
  r = s.Run({"ADRESSEN"}, Keys(renamed));
  EXPECT_TRUE(OnScreen(r, "Kartei in \"NEU\" umbenennen?")) << Screen(r);
  r = s.Run({"ADRESSEN"}, Keys(renamed)({'j', kKeyEsc}));
  EXPECT_EQ(WorkFile(r), "NEU     ");
  // The count of marks still being 1 shows that the .TAG file moved along and was opened under the
  // new name.
  EXPECT_EQ(Counter(r), " 3/1       ");
  r = s.Run({"ADRESSEN"}, Keys(renamed)({'j'}).Exit());
  EXPECT_EQ(r.exitCode, 0);
  // No ADRESSEN file may be left behind, hence the full listing.
  EXPECT_EQ(Files(), (std::vector<std::string>{"KUNDEN.CRP", "KUNDEN.DAT", "KUNDEN.ZKX", "NEU.CRP", "NEU.DAT",
                                               "NEU.INF", "NEU.TAG", "NEU.ZKX", "ZMKARTEI.PRO"}));
  EXPECT_EQ(DumpSet(s.Dir(), "NEU"), kAdressen);
  // The profile has to name the new set; the old name would point to files that are gone.
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".WORKFILE:NEU\r\n"), std::string::npos);
}

TEST_F(CardFiles, RenameRefusesATakenNameAndStopsOnEscOrNein) {
  struct Case {
    const char* what;
    std::string name;
    std::initializer_list<int> after;
    const char* message;  // in an OK window
  } cases[] = {
      {"a set of that name", "kunden", {kKeyEnter}, "Karteiname existiert bereits!"},
      {"Esc at the name", "neu", {kKeyEsc}, nullptr},
      {"Nein", "neu", {kKeyEnter, 'n'}, nullptr},
      {"an empty name", "", {kKeyEnter}, nullptr},
  };
  for (const Case& c : cases) {
    RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'U', kCtrlY}).Text(c.name)(c.after));
    // Cases without a message pass here; for them only the files below count.
    EXPECT_TRUE(!c.message || OnScreen(r, c.message)) << c.what;
    Keys keys = Start()({kAltD, 'U', kCtrlY}).Text(c.name)(c.after);
    // An OK window takes one more Enter before the exit keys are read.
    if (c.message) keys({kKeyEnter}).Later();
    r = s.Run({"ADRESSEN"}, Keys(keys).Exit());
    EXPECT_EQ(r.exitCode, 0) << c.what;
    EXPECT_EQ(DumpSet(s.Dir(), "ADRESSEN"), kAdressen) << c.what;
    EXPECT_FALSE(Exists("NEU.DAT")) << c.what;
    // The exit writes a profile; without it each case starts from the same directory.
    std::filesystem::remove(s.Path("ZMKARTEI.PRO"));
  }
}

// ---------------------------------------------------------------- merge

class Merge : public CardFiles {
 protected:
  // The base class makes ADRESSEN and KUNDEN first. QUELLE then has one title that ADRESSEN holds
  // with another text, two new ones, and a mark on one of the new cards.
  void SetUp() override {
    CardFiles::SetUp();
    MakeSet(s.Dir(), "QUELLE", {{"Apfel", {"grün"}}, {"Kirsche", {"rot"}}, {"Pflaume", {"blau"}, true}});
  }
  // QUELLE.ZKX is the third entry: ADRESSEN, KUNDEN, QUELLE.
  static Keys Picked() { return Start()({kAltD, 'H', 'Q', kKeyEnter}); }
};

TEST_F(Merge, TakesTheNewTitlesSkipsTheOthersAndCountsInItsWindow) {
  RunResult r = s.Run({"ADRESSEN"}, Picked());
  EXPECT_TRUE(OnScreen(r, "Wollen Sie die Kartei \"QUELLE\" hinzuladen?")) << Screen(r);
  r = s.Run({"ADRESSEN"}, Picked()({'j'}));
  EXPECT_TRUE(OnScreen(r, "2 Karteikarten übernommen!")) << Screen(r);
  // Three cards read, Kirsche and Pflaume taken, Apfel skipped.
  EXPECT_EQ(r.Cells(29, 16, 22), "│ Karteikarte:     3 │");
  EXPECT_EQ(r.Cells(29, 17, 22), "│ übernommen.:     2 │");
  EXPECT_EQ(r.Cells(29, 18, 22), "│ ausgelassen:     1 │");
  // 3 + 2 cards, but still one mark, since Pflaume arrives unmarked.
  EXPECT_EQ(Counter(r), " 5/1       ");

  r = s.Run({"ADRESSEN"}, Picked()({'j', kKeyEnter}).Later()({kKeyEsc}));
  EXPECT_EQ(Counter(r), " 5/1       ");
  EXPECT_EQ(r.Cells(6, 5, 5), "Apfel");  // the current card as before
  r = s.Run({"ADRESSEN"}, Picked()({'j', kKeyEnter}).Later().Exit());
  EXPECT_EQ(r.exitCode, 0);
  // Apfel keeps its own text; the source's mark does not come along.
  EXPECT_EQ(DumpSet(s.Dir(), "ADRESSEN"),
            " Apfel\n  rot\n*Birne\n  gelb\n Kirsche\n  rot\n Pflaume\n  blau\n Zebra\n  gestreift\n");
  EXPECT_EQ(DumpSet(s.Dir(), "QUELLE"), " Apfel\n  grün\n Kirsche\n  rot\n*Pflaume\n  blau\n");
}

TEST_F(Merge, ASetWhoseTitlesAllExistChangesNothing) {
  // Both titles exist with other text, so a card that was overwritten would show in the dump.
  MakeSet(s.Dir(), "DOPPELT", {{"Apfel", {"anders"}}, {"Zebra", {"anders"}}});
  RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'H', 'D', kKeyEnter, 'j'}));
  EXPECT_TRUE(OnScreen(r, "0 Karteikarten übernommen!")) << Screen(r);
  EXPECT_EQ(r.Cells(29, 16, 22), "│ Karteikarte:     2 │");
  EXPECT_EQ(r.Cells(29, 17, 22), "│ übernommen.:     0 │");
  EXPECT_EQ(r.Cells(29, 18, 22), "│ ausgelassen:     2 │");
  r = s.Run({"ADRESSEN"}, Start()({kAltD, 'H', 'D', kKeyEnter, 'j', kKeyEnter}).Later().Exit());
  EXPECT_EQ(DumpSet(s.Dir(), "ADRESSEN"), kAdressen);
}

TEST_F(Merge, RefusalsChangeNothing) {
  MakeSet(s.Dir(), "OHNECRP", {{"Neu", {"x"}}});
  std::filesystem::remove(s.Path("OHNECRP.CRP"));
  MakeSet(s.Dir(), "OFFEN", {{"Neu", {"x"}}});
  s.WriteFile("OFFEN.OPN", "ZMOPK");  // its program ended inside its work
  // Entries: ADRESSEN, KUNDEN, OFFEN, OHNECRP, QUELLE.
  struct Case {
    const char* what;
    // O goes to OFFEN, one step right is OHNECRP. Enter alone takes the first entry, ADRESSEN,
    // which is the open set.
    std::initializer_list<int> keys;
    const char* message;  // in an OK window
  } cases[] = {
      {"into itself", {kAltD, 'H', kKeyEnter}, "Sie können eine Kartei nicht in sich selbst einladen!"},
      {"no .CRP", {kAltD, 'H', 'O', kKeyRight, kKeyEnter}, "Bitte mit KARTREST wiederherstellen."},
      {"not closed properly", {kAltD, 'H', 'O', kKeyEnter}, "Die Kartei \"OFFEN\" wurde nicht ordnungsgemäß geschlossen."},
      {"Nein", {kAltD, 'H', 'Q', kKeyEnter, 'n'}, nullptr},
      {"Esc in the picker", {kAltD, 'H', kKeyEsc}, nullptr},
  };
  for (const Case& c : cases) {
    RunResult r = s.Run({"ADRESSEN"}, Start()(c.keys));
    EXPECT_TRUE(!c.message || OnScreen(r, c.message)) << c.what << Screen(r);
    Keys keys = Start()(c.keys);
    if (c.message) keys({kKeyEnter}).Later();
    r = s.Run({"ADRESSEN"}, Keys(keys).Exit());
    EXPECT_EQ(r.exitCode, 0) << c.what;
    EXPECT_EQ(DumpSet(s.Dir(), "ADRESSEN"), kAdressen) << c.what;
    std::filesystem::remove(s.Path("ZMKARTEI.PRO"));
  }
  // Refusing the merge must not create the missing file.
  EXPECT_FALSE(Exists("OHNECRP.CRP"));

  // Locked only after the table, because the Nein case needs QUELLE free to reach its question.
  platform::FileLock held;
  ASSERT_EQ(held.Acquire(s.Path("QUELLE.DAT")), platform::LockResult::Locked);
  RunResult r = s.Run({"ADRESSEN"}, Picked());
  EXPECT_TRUE(OnScreen(r, "Die Kartei \"QUELLE\" wird bereits von einem anderen Programm bearbeitet!")) << Screen(r);
}

TEST_F(Merge, TooLittleDiskSpaceWarnsAndMergesNothing) {
  RunOptions little;
  little.freeDiskBytes = 5 * 1024;
  RunResult r = s.Run({"ADRESSEN"}, Start()({kAltD, 'H'}), little);
  EXPECT_TRUE(OnScreen(r, "W A R N U N G !"));
  // The check comes before the choice, so the picker must not have opened.
  EXPECT_FALSE(OnScreen(r, "Bitte wählen Sie eine Kartei aus."));
}

// ---------------------------------------------------------------- write

TEST_F(CardFiles, WriteCurrentCardMakesASetOfExactlyThatCard) {
  // Birne, the second card, is marked.
  Keys keys = Start()({kKeyPgDn, kAltK, 'S'});
  RunResult r = s.Run({"ADRESSEN"}, Keys(keys));
  EXPECT_TRUE(OnScreen(r, "Name der Zieldatei"));
  r = s.Run({"ADRESSEN"}, Keys(keys).Text("eins")({kKeyEnter, kKeyEsc}));
  EXPECT_EQ(r.Cells(6, 4, 1), "*");  // the current card keeps its mark
  EXPECT_EQ(r.Cells(6, 5, 5), "Birne");
  EXPECT_EQ(WorkFile(r), "ADRESSEN");
  // Only the store's three files, upper case; no mark goes along.
  EXPECT_EQ(DumpSet(s.Dir(), "EINS"), " Birne\n  gelb\n");
  EXPECT_TRUE(Exists("EINS.CRP"));
  EXPECT_FALSE(Exists("EINS.TAG"));
  EXPECT_FALSE(Exists("EINS.INF"));

  r = s.Run({"ADRESSEN"}, Keys(keys).Text("Kunden")({kKeyEnter}));
  EXPECT_TRUE(OnScreen(r, "Kartei existiert bereits!"));
  // Confirms the refusal and exits; KUNDEN must still hold its own card, not Birne.
  r = s.Run({"ADRESSEN"}, Keys(keys).Text("Kunden")({kKeyEnter, kKeyEnter}).Later().Exit());
  EXPECT_EQ(DumpSet(s.Dir(), "KUNDEN"), kKunden);
}

TEST(WriteCurrentCard, ACardWithAnEmptyTitleGivesAnEmptySet) {
  Scenario s;
  MakeSet(s.Dir(), "LEER", {{"", {"ohne Titel"}}, {"Titel", {"mit"}}});
  // The set opens on Titel; the card with the empty title comes before it.
  RunResult r = s.Run({"LEER"}, Start()({kKeyPgUp, kAltK, 'S'}).Text("ziel")({kKeyEnter}).Exit());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(s.Exists("ZIEL.DAT"));
  // An empty list means no card was written; TitlesOnDisk would show one even with an empty title.
  EXPECT_EQ(TitlesOnDisk(s, "ZIEL"), search_test::Marks{});
  // The same steps without PgUp write Titel, so the empty set above comes from the title and not
  // from the command failing.
  r = s.Run({"LEER"}, Start()({kAltK, 'S'}).Text("ziel2")({kKeyEnter}).Exit());
  EXPECT_EQ(TitlesOnDisk(s, "ZIEL2"), search_test::Marks{"Titel"});
}

TEST_F(CardFiles, WriteMarkedCardsStopsAtAMarkWithoutCard) {
  // Marks: Apfel, Birne, Dattel (no such card), Zebra.
  search_test::MakeMarks(s, "ADRESSEN", {"Apfel", "Birne", "Dattel", "Zebra"});
  // The marks are taken in title order: Apfel and Birne are written, Dattel ends the work, and
  // Zebra is left out although its card exists.
  RunResult r = s.Run({"ADRESSEN"}, Start()({kAltM, 'D'}).Text("markiert")({kKeyEnter}).Exit());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(DumpSet(s.Dir(), "MARKIERT"), " Apfel\n  rot\n Birne\n  gelb\n");
  EXPECT_FALSE(Exists("MARKIERT.TAG"));
  // Writing does not use up the marks, and Dattel stays although it has no card.
  EXPECT_EQ(search_test::MarksOnDisk(s, "ADRESSEN"), (search_test::Marks{"Apfel", "Birne", "Dattel", "Zebra"}));
}

TEST_F(CardFiles, WriteMarkedCardsNeedsMarksAndDiskSpace) {
  RunResult r = s.Run({"KUNDEN"}, Start()({kAltM, 'D'}));
  EXPECT_TRUE(OnScreen(r, "Es sind keine Karten markiert!"));
  EXPECT_FALSE(OnScreen(r, "Name der Zieldatei"));
  // One marked card: 13,902 div 1024 + 10 = 23 KB.
  RunOptions little;
  // One byte short warns and exactly 23 KB is enough, so the two runs pin the limit from both
  // sides.
  little.freeDiskBytes = 23 * 1024 - 1;
  r = s.Run({"ADRESSEN"}, Start()({kAltM, 'D'}), little);
  EXPECT_TRUE(OnScreen(r, "W A R N U N G !"));
  little.freeDiskBytes = 23 * 1024;
  r = s.Run({"ADRESSEN"}, Start()({kAltM, 'D'}), little);
  EXPECT_TRUE(OnScreen(r, "Name der Zieldatei"));
}

}  // namespace
}  // namespace card_files_test
