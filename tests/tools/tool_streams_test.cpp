// What the tools write where, as a user runs them from a shell: standard
// output only for the data asked for (so a redirected output stays empty),
// messages, errors and the dialogue on standard error, and the counting
// progress only when standard error is a terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
#include "cards/card_test_support.h"
#include "legacy_card_file.h"
#include "platform/cp437.h"
#include "platform/file_lock.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kKartexp = KARTEXP_PATH;
const std::string kKartimp = KARTIMP_PATH;
const std::string kKartrest = KARTREST_PATH;

// The tests use relative names throughout, as the tools started from here share the current
// directory.
class ToolStreamsTest : public CardTest {
 protected:
  static std::vector<std::string> Files() { return FilesHere(); }
  // A current set B of three cards and its CSV file, a version-1 file ALT.
  void MakeInputs() {
    ASSERT_EQ(OpenCardSetFiles("B"), CardSetOpenResult::Created);
    // Written out of title order on purpose: an export in title order gives Drei, Eins, Zwei.
    for (const char* t : {"Eins", "Zwei", "Drei"}) {
      Card c;
      c.Title = t;
      c.Lines[1] = "Inhalt";
      WriteCard(g_cards.Store, c, c.Title, true);
    }
    // The tools are separate processes, so the set is closed before one of them opens it.
    CloseCardSetFiles();
    ResetCardState();
    // Three rows, as B and ALT have three cards, so each export and import ends its count at 3.
    PutBytes("C.CSV", "Titel;Markierung;Text\r\nEins;;x\r\nZwei;*;y\r\nDrei;;z\r\n");
    WriteLegacyCardFile("ALT", {{"A", "", {}}, {"B", "*", {}}, {"C", "", {}}}, false);
  }
};

struct ToolRun {
  const char* what;
  std::string tool;
  std::vector<std::string> args;
  std::string counted;  // what a terminal shows of the count at the end
};

// The order of the runs matters: the first one writes NEU.$$$, which kartimp then reads. Each tool
// runs twice on the same names, so it must also cope with the files of its own first run.
TEST_F(ToolStreamsTest, ProgressOnlyOnATerminalAndNeverOnStandardOutput) {
  MakeInputs();
  const ToolRun runs[] = {
      {"kartexp of a version-1 file", kKartexp, {"ALT", "NEU"}, "\r3\n"},
      {"kartexp --current", kKartexp, {"--current", "B"}, "\r3\n"},
      {"kartexp --csv", kKartexp, {"--csv", "B"}, "\r3\n"},
      {"kartimp", kKartimp, {"NEU"}, "\r3\n"},
      {"kartimp --csv", kKartimp, {"--csv", "C"}, "\r3\n"},
      {"kartrest with the name", kKartrest, {"B"}, "\x1b[47G0 "},
  };
  // kartrest counts down instead: ESC [ 47 G moves to column 47, where the 0 is written with a
  // blank after it that wipes out a leftover digit.
  for (const ToolRun& run : runs) {
    SCOPED_TRACE(run.what);
    const ToolResult piped = RunTool(run.tool, run.args);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, "");
    // Only the control characters are ruled out, not all text: kartrest still lists its steps, and
    // the second kartimp may report a backup.
    EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
    EXPECT_EQ(piped.err.find('\x1b'), std::string::npos) << piped.err;
    const ToolResult seen = RunToolOnTerminal(run.tool, run.args);
    EXPECT_EQ(seen.exitCode, 0) << seen.err;
    EXPECT_EQ(seen.out, "");
    EXPECT_NE(seen.err.find(run.counted), std::string::npos) << seen.err;
  }
}

// Each case builds its own situation through make and expects exit code 1, the code for a request
// that cannot be met as given.
TEST_F(ToolStreamsTest, EveryErrorIsASentenceOnStandardError) {
  struct Case {
    const char* what;
    std::string tool;
    std::vector<std::string> args;
    std::function<void()> make;
    int exit;
    std::string message;  // the start of standard error
  } cases[] = {
      {"kartexp, source missing", kKartexp, {"ALT", "NEU"}, [] {}, 1, "Fehler: Quelldatei ALT.DAT nicht gefunden\n"},
      {"kartexp --csv, set missing", kKartexp, {"--csv", "B"}, [] {}, 1, "Fehler: Die Kartei B wurde nicht gefunden.\n"},
      {"kartimp, input missing", kKartimp, {"B"}, [] {}, 1, "Fehler: B.$$$ wurde nicht gefunden.\n"},
      {"kartimp --csv, a directory", kKartimp, {"--csv", "B"}, [] { fs::create_directory("B.CSV"); }, 1,
       "Fehler: B.CSV ist ein Verzeichnis, keine Datei.\n"},
      {"kartrest, data file missing", kKartrest, {"B"}, [] {}, 1,
       "FEHLER: Ausgewählte Datendatei B.DAT konnte nicht gefunden werden!\n        Programm wird abgebrochen\n\n"},
      {"kartrest, two names", kKartrest, {"A", "B"}, [] {}, 1, "Fehler: Bitte nur eine Kartei angeben.\n"},
      {"kartimp, no name", kKartimp, {}, [] {}, 1,
       "Fehler: Bitte eine Kartei angeben, z. B. \"kartimp ADRESSEN\". Eine Übersicht gibt\n\"kartimp --help\".\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the directory first, so that a file of an earlier case, such as the folder B.CSV,
    // cannot change the outcome of the next.
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    c.make();
    const ToolResult r = RunTool(c.tool, c.args);
    EXPECT_EQ(r.exitCode, c.exit);
    EXPECT_EQ(r.out, "");
    // substr stops at the end of a shorter text, so too short a message fails the comparison
    // instead of throwing.
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
  }
}

TEST_F(ToolStreamsTest, ANameKarteiCannotOpenIsRefusedBeforeAnythingIsWritten) {
  MakeInputs();
  // Both inputs exist under the refused name, so the refusal can only come from the name and not
  // from a missing file.
  PutBytes("Meine Adressen.csv", "Titel,Markierung,Text\r\nA,,x\r\n");
  PutBytes("MEINE ADRESSEN.$$$", "A\r\n\r\n");
  const std::string rule =
      " Der Name einer Kartei hat 1 bis 8 Zeichen (Buchstaben, Ziffern, Umlaute, _ oder -), ohne Leerzeichen und ohne"
      " die Zeichen . \" * + , / : ; < = > ? [ \\ ] |.";
  // "Meine Adressen" breaks the rule twice: 5 + 1 + 8 = 14 characters, and a blank among them.
  // ADRESSEN12 below has 10 characters and no blank, so its message gives the length alone.
  const std::string long14 =
      "Fehler: \"Meine Adressen\" kann nicht der Name einer Kartei sein: er hat 14 Zeichen und enthält ein Leerzeichen." +
      rule;
  // The suggested name drops the blank, takes capitals and stops at 8 characters: MEINEADR. For
  // kartrest, substr(6) cuts off "Fehler", so that the same sentence can follow its "FEHLER".
  struct Case {
    std::string tool;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {kKartimp, {"--csv", "Meine Adressen.csv"}, long14 + " Bitte die Datei umbenennen, etwa in MEINEADR.CSV."},
      {kKartimp, {"Meine Adressen"}, long14 + " Bitte die Datei umbenennen, etwa in MEINEADR.$$$."},
      {kKartexp, {"--csv", "ADRESSEN12"},
       "Fehler: \"ADRESSEN12\" kann nicht der Name einer Kartei sein: er hat 10 Zeichen." + rule +
           " Bitte die Dateien der Kartei umbenennen (.DAT, .ZKX, .CRP, .TAG, .INF)."},
      {kKartexp, {"ALT", "Meine Adressen"},
       long14 + " Bitte einen anderen Namen für die Austauschdatei angeben, etwa MEINEADR."},
      {kKartrest, {"Meine Adressen"}, "FEHLER" + long14.substr(6) + "\n        Programm wird abgebrochen\n"},
  };
  // The names before any run; the same list after each case shows that no file was created,
  // renamed or removed.
  const std::vector<std::string> files = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ToolResult r = RunTool(c.tool, c.args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    std::string err = r.err;  // the words, whatever the wrapping
    std::replace(err.begin(), err.end(), '\n', ' ');
    // The expected text gets the same replacement, since the kartrest case holds line ends of its
    // own.
    std::string expected = c.message;
    std::replace(expected.begin(), expected.end(), '\n', ' ');
    EXPECT_EQ(err.substr(0, expected.size()), expected);
    EXPECT_EQ(Files(), files);
  }
}

TEST_F(ToolStreamsTest, NamesWithUmlautsAreTheNamesKarteiGivesThem) {
  PutBytes("müller.csv", "Titel,Markierung,Text\r\nA,,x\r\n");
  ASSERT_EQ(RunTool(kKartimp, {"--csv", "müller"}).exitCode, 0);
  // As kartei names the set "müller": a-z upper-cased, the umlaut as it is.
  for (const char* ext : {".DAT", ".ZKX", ".CRP", ".TAG"}) EXPECT_TRUE(fs::exists(std::string("MüLLER") + ext)) << ext;
  ASSERT_EQ(RunTool(kKartexp, {"--csv", "Müller"}).exitCode, 0);  // found case-blind
  // The card comes back byte for byte: its title, an empty mark and the one line of text.
  EXPECT_EQ(FileBytes("müller.csv"), "Titel,Markierung,Text\r\nA,,x\r\n");
  // The extension may be typed along with the name, and in small letters.
  EXPECT_EQ(RunTool(kKartrest, {"MüLLER.dat"}).exitCode, 0);
  EXPECT_TRUE(fs::exists("MüLLER.BAK"));
}

TEST_F(ToolStreamsTest, KartrestAsksOnlyWithoutAName) {
  MakeInputs();
  // With the name: no question, nothing read from standard input.
  ToolResult r = RunTool(kKartrest, {"b.dat"}, "NICHT\n");
  // Had the tool taken "NICHT" from the input as the name, it would have failed for want of
  // NICHT.DAT.
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err.find("Bitte geben Sie"), std::string::npos);
  EXPECT_EQ(r.err.find("ACHTUNG:\nDieses Programm"), std::string::npos);  // no introduction either
  // The backup's name shows that "b.dat" was understood as the set B.
  EXPECT_NE(r.err.find("B.BAK, welche keine Bedeutung mehr hat."), std::string::npos);
  // Without: the introduction and the question, the name read from the input.
  r = RunTool(kKartrest, {}, "b\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("Bitte geben Sie den Namen der defekten Datei ein:"), std::string::npos);
  EXPECT_NE(r.err.find("B.BAK, welche keine Bedeutung mehr hat."), std::string::npos);
  EXPECT_EQ(r.out, "");
}

// The runs come first and the checks after them, because the folder is write-protected only in
// between.
TEST_F(ToolStreamsTest, AFolderTheUserMayNotWriteIsNamedAndNothingChanges) {
  MakeInputs();
  fs::create_directory("NUR");
  for (const char* name : {"B.DAT", "B.ZKX", "B.CRP", "B.TAG", "B.INF", "C.CSV"})
    if (fs::exists(name)) fs::copy_file(name, std::string("NUR/") + name);
  // Changes the owner of NUR but not of the files in it. As the owner, the user nobody is then
  // bound by the owner bits set below.
  ASSERT_TRUE(HandToUnprivilegedUser());
  struct Case {
    std::string tool;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {kKartrest, {"NUR/B"},
       "FEHLER: Im Verzeichnis der Kartei B kann keine Datei angelegt werden (Zugriff\n"
       "verweigert). Die Kartei bleibt unverändert.\n"
       "        Programm wird abgebrochen\n\n"},
      {kKartimp, {"--csv", "NUR/C"},
       "Fehler: Im Verzeichnis der Kartei C kann keine Datei angelegt werden (Zugriff\nverweigert).\n"},
      {kKartexp, {"--csv", "NUR/B"}, "Fehler: Die Datei B.CSV kann nicht angelegt werden (Zugriff verweigert).\n"},
  };
  // Only now, as the copies above had to be written first. Reading and entering stay allowed, so
  // the tools find their input and fail only when they create a file.
  fs::permissions("NUR", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
  std::vector<ToolResult> results;
  for (const Case& c : cases) results.push_back(RunToolUnprivileged(c.tool, c.args));
  // Write permission is back before the first check, so the folder can be cleared away even if one
  // fails.
  fs::permissions("NUR", fs::perms::owner_all);
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(cases[i].args.back());
    // Code 2 stands for a file operation that failed, against 1 for a name or source that is
    // refused.
    EXPECT_EQ(results[i].exitCode, 2);
    EXPECT_EQ(results[i].out, "");
    EXPECT_EQ(results[i].err, cases[i].err);
  }
  EXPECT_EQ(FileBytes("NUR/B.DAT"), FileBytes("B.DAT"));
  // The five files of B and C.CSV; a temporary file left behind would make it seven.
  EXPECT_EQ(std::distance(fs::directory_iterator("NUR"), fs::directory_iterator()), 6);
}

TEST_F(ToolStreamsTest, AFailureInsideTheRebuildNamesTheStepTheCauseAndWhereTheDataAre) {
  MakeInputs();
  const std::string dat = FileBytes("B.DAT");
  // A plain remove fails on a folder that is not empty, and this holds for root too, so the test
  // needs no change of user.
  fs::create_directories("B.BAK/belegt");  // the backup's name taken by a folder that cannot be removed
  const ToolResult r = RunTool(kKartrest, {"B"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  // The first step line has no "ok" after its dots: the run stopped there, before B.DAT was
  // touched.
  EXPECT_EQ(r.err, "Action: Vorbereitung der Restauration.........\n"
                   "FEHLER bei der Restauration der Kartei B, Schritt \"Vorbereitung der\n"
                   "Restauration\" (Zugriff verweigert). Die bisherigen Daten sind erhalten (in B.DAT\n"
                   "oder B.BAK); ein neuer Lauf von kartrest setzt die Restauration fort.\n");
  EXPECT_EQ(FileBytes("B.DAT"), dat);
}

TEST_F(ToolStreamsTest, KartexpExportsASetItMayOnlyRead) {
  MakeInputs();
  const std::string dat = FileBytes("B.DAT"), zkx = FileBytes("B.ZKX"), crp = FileBytes("B.CRP");
  // The hand-over comes before the permissions: the user then owns the files but may only read
  // them, while the directory stays writable for B.CSV.
  ASSERT_TRUE(HandToUnprivilegedUser());
  for (const char* ext : {".DAT", ".ZKX", ".CRP", ".TAG", ".INF"})
    fs::permissions(std::string("B") + ext, fs::perms::owner_read);
  const ToolResult r = RunToolUnprivileged(kKartexp, {"--csv", "B"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Nothing at all on standard error: the run has no terminal for a count, and the read-only files
  // cause no notice.
  EXPECT_EQ(r.err, "");
  // In title order, not in the order of writing, with commas by default and an empty mark between
  // them.
  EXPECT_EQ(FileBytes("B.CSV"), "Titel,Markierung,Text\r\nDrei,,Inhalt\r\nEins,,Inhalt\r\nZwei,,Inhalt\r\n");
  // The set is only read: not a byte of it changes.
  EXPECT_EQ(FileBytes("B.DAT"), dat);
  EXPECT_EQ(FileBytes("B.ZKX"), zkx);
  EXPECT_EQ(FileBytes("B.CRP"), crp);
}

TEST_F(ToolStreamsTest, TwoExportsMayReadASetAtOnceButNotWhileItIsWritten) {
  MakeInputs();
  platform::FileLock reader;
  ASSERT_EQ(reader.AcquireShared("B.DAT"), platform::LockResult::Locked);
  EXPECT_EQ(RunTool(kKartexp, {"--csv", "B"}).exitCode, 0);  // a second reader is welcome
  platform::FileLock writer;
  // Both locks belong to this process and still exclude each other, as they are separate FileLock
  // objects.
  EXPECT_EQ(writer.Acquire("B.DAT"), platform::LockResult::HeldByOther);  // kartei waits for the readers
  reader.Release();
  // Succeeds only after the reader's release; from here on the test stands in for a program that
  // is changing the set.
  ASSERT_EQ(writer.Acquire("B.DAT"), platform::LockResult::Locked);
  const ToolResult r = RunTool(kKartexp, {"--csv", "B"});
  // Code 3 means that the set is in use, so a script can tell it from a failure and try again
  // later.
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "Die Kartei \"B\" wird bereits von einem anderen Programm bearbeitet!\n");
}

}  // namespace
