// Saving and loading editor blocks as text files, in a scratch directory.
#include <filesystem>
#include <string>
#include <vector>

#include "editor/block_files.h"
#include "editor/key_table.h"
#include "editor/text_store.h"
#include "editor_fixture.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"
#include "ui/dialogs.h"
#include "ui/file_picker.h"
#include "ui/key_codes.h"
#include "ui/screen_kit.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;
using namespace ui;

// The tests take both ways to the same prompts: kAltS stands where SaveAs pushes Ctrl-K w, and
// kAltL where LoadFrom pushes Ctrl-K r.
constexpr int kAltS = 159, kAltL = 166;

// Each test puts files in place, fills lines, queues all keys and only then runs the editor.
// Edit() is for scripts that end by leaving the editor, after which Stored() or the files are
// checked. EditUntilKeysRunOut() stops where the script ends, so that messages, colours and Text()
// can be checked with the editor still up.
class BlockFileScenario : public EditorScreen {
 protected:
  void SetUp() override {
    EditorScreen::SetUp();
    platform::FileFaults::Clear();
    ui::ResetPicker(ui::Picker);  // started in the scratch directory
  }
  void TearDown() override {
    // Faults are set through static calls, not on an object of the test, so one left armed would
    // reach into whatever touches files next.
    platform::FileFaults::Clear();
    EditorScreen::TearDown();
  }
  // Only queues keys: nothing is saved until the editor runs. A fault armed after this call
  // therefore still comes before the save.
  void SaveAs(std::string_view name) {
    PushKeys({kCtrlK, 'w'});
    Answer(name);
  }
  void LoadFrom(std::string_view name) {
    PushKeys({kCtrlK, 'r'});
    Answer(name);
  }
  static std::string Text(int n) { return std::string(LineText(n)); }
  static int FilesHere() {
    // Counts every directory entry, subdirectories and links included. Tests that expect 1 would
    // notice a temporary file left beside BLOCK.TXT.
    return static_cast<int>(std::distance(fs::directory_iterator("."), fs::directory_iterator()));
  }
  // Built with the fixture, so it exists before SetUp resets the picker, and it outlives TearDown.
  // The relative names in the tests depend on it.
  platform::ScratchDirectory scratch_;
};

// --- saving ------------------------------------------------------------------

TEST_F(BlockFileScenario, SavedBlockIsCrLfCodePage437WithoutTrailingBlanks) {
  lines = Content({"davor", std::string("Grüße"_cp) + "   ", "", "x" + Mark(), "danach"});
  // A rectangle: the whole lines are saved whatever its columns.
  Goto(2);
  PushKeys({kKeyRight, kCtrlK, 'b'});
  Goto(4);
  PushKeys({kKeyRight, kCtrlK, 'k', kAltS});
  Answer("block");
  PushKeys({kKeyEsc});
  Edit();
  // The literal is split before "e" because a hex escape takes every hex digit that follows: \xE1e
  // would be read as one number.
  EXPECT_EQ(platform::ReadFileBytes("BLOCK.TXT"), "Gr\x81\xE1" "e\r\n\r\nx\xFF\r\n");
  EXPECT_EQ(FilesHere(), 1);
}

TEST_F(BlockFileScenario, SaveNameIsUpperCasedAndTheDirectoryKept) {
  fs::create_directory("sub");
  // Only the last part of the path is upper-cased, and .TXT is added only where no extension was
  // typed: "teil" becomes TEIL.TXT, but "Teil.asc" becomes TEIL.ASC.
  struct Case {
    const char* typed;
    const char* file;
  } cases[] = {{"teil", "sub/TEIL.TXT"}, {"Teil.asc", "sub/TEIL.ASC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetEditor();
    lines = Content({"abc"});
    MarkLines(1, 1);
    SaveAs(std::string("sub/") + c.typed);
    PushKeys({kKeyEsc});
    Edit();
    EXPECT_EQ(platform::ReadFileBytes(c.file), "abc\r\n");
  }
  // The dot in the directory name must not pass for an extension: .TXT is still added, and "Dir.X"
  // keeps its case.
  EXPECT_EQ(BlockSaveName("Dir.X/name"), "Dir.X/NAME.TXT");
}

TEST_F(BlockFileScenario, OverwriteIsAskedFirst) {
  struct Case {
    const char* name;
    int answer;
    std::string bytes;
  } cases[] = {
      {"Nein leaves the file byte for byte", 'n', "alt\x81\r\nzwei"},
      {"Esc leaves it too", kKeyEsc, "alt\x81\r\nzwei"},
      {"Ja replaces it", 'j', "neu\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    // The old text ends without CR LF, so even writing the same lines again would change the bytes
    // and show up in the comparison.
    platform::WriteFileBytes("BLOCK.TXT", "alt\x81\r\nzwei");
    lines = Content({"neu"});
    MarkLines(1, 1);
    SaveAs("block.txt");
    // The first run stops at the open question to read it from the screen; the second run below
    // saves again and answers it.
    EditUntilKeysRunOut();
    EXPECT_TRUE(ScreenShows("BLOCK.TXT existiert bereits. Überschreiben?"));
    ResetEditor();
    MarkLines(1, 1);
    SaveAs("block.txt");
    PushKeys({c.answer, kKeyEsc});
    Edit();
    EXPECT_EQ(platform::ReadFileBytes("BLOCK.TXT"), c.bytes);
    EXPECT_EQ(FilesHere(), 1);
  }
}

TEST_F(BlockFileScenario, FailedSaveLeavesTheOldFileAndSaysSo) {
  struct Case {
    const char* name;
    platform::FileOp op;
  } cases[] = {
      {"file not created", platform::FileOp::Open},
      {"disk full while writing", platform::FileOp::Write},
      {"not committed", platform::FileOp::Commit},
      {"not renamed into place", platform::FileOp::Rename},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    platform::WriteFileBytes("BLOCK.TXT", "alt\r\n");
    lines = Content({"neu"});
    MarkLines(1, 1);
    SaveAs("block");
    PushKeys({'j'});
    // Armed only after the old file has been written, so that the fault meets the save and not the
    // preparation.
    platform::FileFaults::Fail(c.op, 1, 39);
    EditUntilKeysRunOut();
    // Cleared before the checks, which read the file themselves.
    platform::FileFaults::Clear();
    EXPECT_TRUE(ScreenShows("BLOCK.TXT konnte nicht gespeichert werden"));
    EXPECT_FALSE(ScreenShows("wird gespeichert"));
    EXPECT_EQ(platform::ReadFileBytes("BLOCK.TXT"), "alt\r\n");
    // Whichever step failed, no half-written file may stay behind under another name.
    EXPECT_EQ(FilesHere(), 1);
    EXPECT_EQ(Text(1), "neu");
  }
}

TEST_F(BlockFileScenario, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  platform::WriteFileBytes("VICTIM", "unberührt");
  fs::create_symlink("VICTIM", "BLOCK.TXT");
  lines = Content({"neu"});
  MarkLines(1, 1);
  SaveAs("block");
  PushKeys({'j', kKeyEsc});
  Edit();
  // Reading BLOCK.TXT alone would not tell the cases apart, since a read follows the link and
  // would find "neu" there too. Hence the look at VICTIM and at the link itself.
  EXPECT_EQ(platform::ReadFileBytes("VICTIM"), "unberührt");
  EXPECT_FALSE(fs::is_symlink("BLOCK.TXT"));
  EXPECT_EQ(platform::ReadFileBytes("BLOCK.TXT"), "neu\r\n");
}

// --- loading -----------------------------------------------------------------

TEST_F(BlockFileScenario, LoadedLinesGoBeforeTheCursorLineAsALineBlock) {
  // The typed name is the same in both cases, so the encoding has to be told from the bytes. The
  // euro sign has no place in code page 437 and arrives as "?".
  struct Case {
    const char* name;
    std::string bytes;
    std::string line1, line2;
  } cases[] = {
      {"code page 437, CR LF", "Gr\x81\xE1" "e\r\n\x8E" "rger\r\n", std::string("Grüße"_cp), std::string("Ärger"_cp)},
      {"UTF-8 with umlauts, LF", "Grüße\nÄrger €\n", std::string("Grüße"_cp), std::string("Ärger ?"_cp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    platform::WriteFileBytes("TEIL.TXT", c.bytes);
    lines = Content({"eins", "zwei"});
    Goto(2);
    LoadFrom("teil.txt");
    EditUntilKeysRunOut();
    EXPECT_EQ(Text(1), "eins");
    EXPECT_EQ(Text(2), c.line1);
    EXPECT_EQ(Text(3), c.line2);
    EXPECT_EQ(Text(4), "zwei");
    const EditorBlock& b = g_editor.block;
    EXPECT_TRUE(b.IsLineBlock());
    EXPECT_EQ(b.r1, 2);
    EXPECT_EQ(b.r2, 3);
    EXPECT_EQ(CellColour(6, 8), 15);   // line 2 shown in the block colour
    EXPECT_EQ(CellColour(6, 10), ui::Colour(0, 7));  // line 4 not
    EXPECT_FALSE(ScreenShows("wird geladen"));
  }
}

TEST_F(BlockFileScenario, LongFileStopsAtLine199) {
  std::string bytes;
  for (int n = 1; n <= 300; ++n) bytes += "Zeile " + std::to_string(n) + "\r\n";
  platform::WriteFileBytes("LANG.TXT", bytes);
  lines = Content({});
  LoadFrom("lang.txt");
  EditUntilKeysRunOut();
  // The message repeats the name as typed, although the file on disk is LANG.TXT.
  EXPECT_TRUE(ScreenShows("lang.txt konnte nicht ganz geladen werden"));
  EXPECT_EQ(g_editor.store.LastLine, 199);
  EXPECT_EQ(Text(199), "Zeile 199");
  EXPECT_EQ(g_editor.block.r1, 1);
  // The block ends at 199 as well, so the empty text the test began with takes no line away from
  // the file.
  EXPECT_EQ(g_editor.block.r2, 199);
}

TEST_F(BlockFileScenario, LoadPushesNoLineOfTheTextOut) {
  platform::WriteFileBytes("TEIL.TXT", "a\r\nb\r\nc\r\nd\r\ne\r\n");
  for (int n = 1; n <= 196; ++n) lines[static_cast<std::size_t>(n)] = "Zeile " + std::to_string(n);
  LoadFrom("teil.txt");
  EditUntilKeysRunOut();
  EXPECT_TRUE(ScreenShows("teil.txt konnte nicht ganz geladen werden"));
  EXPECT_EQ(Text(1), "a");
  EXPECT_EQ(Text(3), "c");
  EXPECT_EQ(Text(4), "Zeile 1");
  EXPECT_EQ(Text(199), "Zeile 196");
}

TEST_F(BlockFileScenario, LoadFailures) {
  struct Case {
    const char* name;
    const char* typed;
    // The message names only the last part of the path, without "sub/".
    const char* message;
  } cases[] = {
      {"missing file", "fehlt.txt", "fehlt.txt nicht gefunden!"},
      {"missing file in a directory", "sub/fehlt.txt", "fehlt.txt nicht gefunden!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({"eins"});
    LoadFrom(c.typed);
    EditUntilKeysRunOut();
    EXPECT_TRUE(ScreenShows(c.message));
    EXPECT_EQ(Text(1), "eins");
  }
}

TEST_F(BlockFileScenario, ReadErrorAndFullMemoryKeepWhatWasLoaded) {
  platform::WriteFileBytes("TEIL.TXT", "a\r\nb\r\n");
  lines = Content({"eins"});
  LoadFrom("teil.txt");
  platform::FileFaults::Fail(platform::FileOp::Read, 2, 30);  // the first read of the lines
  EditUntilKeysRunOut();
  EXPECT_TRUE(ScreenShows("teil.txt konnte nicht ganz geladen werden"));
  EXPECT_EQ(Text(1), "eins");
  // Without this the fault could still hit the second half of the test.
  platform::FileFaults::Clear();

  // Room for one more line of the file: the second is refused.
  ResetEditor();
  lines = Content({"eins"});
  g_editor.store.MemoryBudget = kMemoryReserve + 4;
  LoadFrom("teil.txt");
  PushKeys({kKeyEnter});  // "Textspeicher voll!"
  EditUntilKeysRunOut();
  EXPECT_TRUE(ScreenShows("teil.txt konnte nicht ganz geladen werden"));
  EXPECT_EQ(Text(1), "a");
  EXPECT_EQ(Text(2), "eins");
  // The block covers just the one line that got in, not the two in the file.
  EXPECT_EQ(g_editor.block.r2, 1);
}

TEST_F(BlockFileScenario, LastNameIsOfferedAndForgottenAfterEsc) {
  platform::WriteFileBytes("TEIL.TXT", "x\r\n");
  lines = Content({"eins"});
  LoadFrom("teil.txt");
  PushKeys({kAltL, kKeyEnter});  // the offered name again
  PushKeys({kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "x");
  EXPECT_EQ(Stored(2), "x");
  EXPECT_EQ(Stored(3), "eins");
  EXPECT_EQ(g_editor.lastBlockFile, "teil.txt");

  // No ResetEditor here: the name remembered from the first half must still be there, so that Esc
  // at the prompt has something to forget. The second Esc leaves the editor.
  lines = Content({"eins"});
  PushKeys({kCtrlK, 'r', kKeyEsc, kKeyEsc});
  Edit();
  EXPECT_EQ(g_editor.lastBlockFile, "");
  EXPECT_EQ(Stored(1), "eins");
}

TEST_F(BlockFileScenario, NameWithWildcardsGoesThroughThePicker) {
  platform::WriteFileBytes("ANDERE.TXT", "andere\r\n");
  platform::WriteFileBytes("TEIL.TXT", "teil\r\n");
  platform::WriteFileBytes("NOTIZ.ASC", "notiz\r\n");
  struct Case {
    const char* name;
    const char* typed;
    // Pushed after the mask, so they reach the picker. In the "*.*" case 't' has to pass over
    // ANDERE.TXT and NOTIZ.ASC.
    std::vector<int> pickerKeys;
    std::string line1;
    const char* kept;
  } cases[] = {
      {"an empty answer lists *.TXT", "", {kKeyEnter}, "andere", "ANDERE.TXT"},
      {"the second entry", "*.txt", {kKeyRight, kKeyEnter}, "teil", "TEIL.TXT"},
      {"a mask as typed", "*.asc", {kKeyEnter}, "notiz", "NOTIZ.ASC"},
      {"picked by its first letter", "*.*", {'t', kKeyEnter}, "teil", "TEIL.TXT"},
      {"Esc in the picker loads nothing and forgets the name", "*.TXT", {kKeyEsc}, "eins", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEditor();
    lines = Content({"eins"});
    LoadFrom(c.typed);
    for (int k : c.pickerKeys) PushKeys({k});
    PushKeys({kKeyEsc});
    Edit();
    EXPECT_EQ(Stored(1), c.line1);
    EXPECT_EQ(g_editor.lastBlockFile, c.kept);
    // The picker is one shared object, and loading lists directories in it; the setting must be
    // off again afterwards, also after Esc.
    EXPECT_FALSE(ui::Picker.showDirs);
  }
}

TEST_F(BlockFileScenario, PickerListsDirectoriesAndComesBack) {
  fs::create_directory("sub");
  platform::WriteFileBytes("sub/UNTER.TXT", "unten\r\n");
  platform::WriteFileBytes("OBEN.TXT", "oben\r\n");
  // Kept for comparison, because walking into sub must not leave the program there.
  const fs::path start = fs::current_path();
  lines = Content({"eins"});
  LoadFrom("*.TXT");
  // " OBEN.TXT", "\.", "\..", "\sub": End, Enter walks into sub; there
  // " UNTER.TXT" comes first.
  PushKeys({kKeyEnd, kKeyEnter, kKeyEnter, kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "unten");
  EXPECT_EQ(fs::current_path(), start);
  EXPECT_FALSE(ui::Picker.showDirs);
  // Offered next time with its directory, it loads from the start directory.
  EXPECT_EQ(g_editor.lastBlockFile, platform::CurrentDirectory() + "/sub/UNTER.TXT");
  // The editor is again not reset, so Enter accepts the remembered full path.
  lines = Content({"eins"});
  PushKeys({kCtrlK, 'r', kKeyEnter, kKeyEsc});
  Edit();
  EXPECT_EQ(Stored(1), "unten");
}

}  // namespace
}  // namespace editor::testing
