/*
 * Checks how profile lines are parsed, how the file is written, and which of two directories holds
 * it. The parsing tests feed lines to a fresh Profile through Parse and touch no file. The file
 * tests work with relative names inside a ScratchDirectory; those that depend on the settings
 * directory also set XDG_CONFIG_HOME and HOME through Environment, which keeps the user's own
 * profile out of the test.
 */
#include "frame/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/testing/scratch_directory.h"

using shell::Profile;

namespace {
Profile Parse(std::vector<std::string> lines) {
  Profile p;
  shell::ParseProfileLines(lines, p);
  return p;
}

// XDG_CONFIG_HOME and HOME for one test (unset for nullptr), put back after.
class Environment {
 public:
  Environment(const char* configHome, const char* home) {
    Set("XDG_CONFIG_HOME", configHome);
    Set("HOME", home);
  }
  ~Environment() {
    for (auto& [name, value] : saved_) value ? (void)::setenv(name, value->c_str(), 1) : (void)::unsetenv(name);
  }

 private:
  void Set(const char* name, const char* value) {
    // Copied into saved_ before the change, because setenv may invalidate the pointer getenv
    // returned. A variable that was unset is kept as nullopt and unset again later, which differs
    // from restoring it empty.
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    value ? (void)::setenv(name, value, 1) : (void)::unsetenv(name);
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

std::string FileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

// The value has to be exactly "1" after trimming, so 2 and 11 are off. The clock is off by default
// and the shadow on, so each has a case that moves it away from its default.
TEST(Profile, SwitchesAreOnOnlyForOne) {
  struct Case {
    const char* line;
    bool clock;
  } cases[] = {
      {".UHR:1", true},       {".UHR:     1", true}, {".uhr:1", true},
      {".UHR:0", false},      {".UHR:2", false},     {".UHR:     11", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse({c.line}).ClockOn, c.clock) << c.line;
  EXPECT_FALSE(Parse({".SCHATTEN:0"}).ShadowOn);
  EXPECT_TRUE(Parse({".FLUSH   :1"}).FlushAfterWrite);
  EXPECT_TRUE(Parse({".CLICK   : 1 "}).KeyClickOn);
}

// Characters that are no part of a number are dropped, so "2 4" is 24 and "30 Zeilen" is 30; with
// no digit left the result is 0, not the default 24. The lone minus in "a-b" is dropped too.
TEST(Profile, NumbersAreReadLeniently) {
  struct Case {
    const char* line;
    int cardSize;
  } cases[] = {
      {".CARDSIZE:24", 24}, {".CARDSIZE:2 4", 24}, {".CARDSIZE:x", 0},
      {".CARDSIZE:", 0},    {".cardsize:0", 0},    {"  .CARDSIZE: 30 Zeilen", 30},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse({c.line}).CardSize, c.cardSize) << c.line;
  EXPECT_EQ(Parse({".MSGWBACK:4"}).MsgwBack, 4);
  EXPECT_EQ(shell::LenientNumber("-5"), -5);
  EXPECT_EQ(shell::LenientNumber("a-b"), 0);
}

// A title taken from the upper-cased line, as the other text values are, would come back in
// capitals. The 80 letters show the cut to 71.
TEST(Profile, CardKeyKeepsItsCase) {
  std::string line;
  line += ".CARDKEY :Müller & Co   "_cp;
  Profile p = Parse({line});
  EXPECT_EQ(p.StartCardTitle, std::string("Müller & Co"_cp));
  EXPECT_EQ(Parse({".CARDKEY :" + std::string(80, 'x')}).StartCardTitle.size(), 71u);
}

TEST(Profile, TextKeysAreUpperCasedTrimmedAndCut) {
  Profile p = Parse({".WORKFILE:  adressen  ", ".DRUCKER :epsonfx80x"});
  EXPECT_EQ(p.WorkFileName, "ADRESSEN");
  EXPECT_EQ(p.PrinterDriverName, "EPSONFX8");
}

// The first line sets a name other than the default, so a kept ALT proves the second line left it
// alone. "../../../x" is cut to "../../.." before the check and still refused.
TEST(Profile, WorkFileMustBeAPlainBaseName) {
  for (const char* bad : {".WORKFILE:../x", ".WORKFILE:../../../x", ".WORKFILE:a/b", ".WORKFILE:c:\\x", ".WORKFILE:a*"}) {
    Profile p = Parse({".WORKFILE:ALT", bad});
    EXPECT_EQ(p.WorkFileName, "ALT") << bad;  // what it held before stays
    EXPECT_FALSE(p.RefusedWorkFile.empty()) << bad;
  }
  EXPECT_EQ(Parse({".WORKFILE:../x"}).RefusedWorkFile, "../X");
  Profile good = Parse({".WORKFILE:neu"});
  EXPECT_EQ(good.WorkFileName, "NEU");
  EXPECT_EQ(good.RefusedWorkFile, "");
}

// The writer puts this line in the file but the parser does not look for it, so 65 is ignored and
// the default 176 stays.
TEST(Profile, BackCharIsNotReadBack) {
  EXPECT_EQ(Parse({".BACKCHAR:65"}).BackChar, 176);
}

TEST(Profile, UnknownLinesAreIgnored) {
  Profile p = Parse({"Zettelmeister 2.0 Profildatei", "", "irgendwas", ".FOO:1"});
  Profile defaults;
  EXPECT_EQ(p.WorkFileName, defaults.WorkFileName);
  EXPECT_EQ(p.CardSize, defaults.CardSize);
  EXPECT_TRUE(p.ShadowOn);
}

// The old file exists at the start, so the profile's place is the current directory. The injected
// write fault has to be cleared before the files are used again, and the old bytes must still be
// there. In the second half the name is a link to VICTIM: after the write it must be a link no
// more, with VICTIM unchanged.
TEST(Profile, WrittenWholeOrNotAtAllAndNeverThroughALink) {
  platform::ScratchDirectory scratch;
  Profile p;
  platform::WriteFileBytes("ZMKARTEI.PRO", "alt\r\n");
  platform::FileFaults::Fail(platform::FileOp::Write, 1, 39);
  EXPECT_EQ(shell::WriteProfileFile("ZMKARTEI", p, ""), shell::ProfileIo::Failed);
  platform::FileFaults::Clear();
  EXPECT_EQ(platform::ReadFileBytes("ZMKARTEI.PRO"), "alt\r\n");

  std::filesystem::remove("ZMKARTEI.PRO");
  platform::WriteFileBytes("VICTIM", "unberührt");
  std::filesystem::create_symlink("VICTIM", "ZMKARTEI.PRO");
  ASSERT_EQ(shell::WriteProfileFile("ZMKARTEI", p, ""), shell::ProfileIo::Ok);
  EXPECT_EQ(platform::ReadFileBytes("VICTIM"), "unberührt");
  EXPECT_FALSE(std::filesystem::is_symlink("ZMKARTEI.PRO"));
  EXPECT_EQ(platform::ReadFileBytes("ZMKARTEI.PRO").substr(0, 29), "Zettelmeister 2.0 Profildatei");
}

TEST(Profile, WrittenFileIsExactAndReadsBack) {
  platform::ScratchDirectory scratch;
  Environment env((scratch.Path() + "/cfg").c_str(), scratch.Path().c_str());
  Profile p;
  p.PrinterDriverName = "EPSON";
  p.ClockOn = true;
  p.MsgwBack = 4;
  ASSERT_EQ(shell::WriteProfileFile("ZMKARTEI", p, "Müller & Co"_cp), shell::ProfileIo::Ok);
  // Pins the order of lines, the padding of keys and the CR LF ends byte for byte. Byte 0x81 is ü
  // in CP437.
  std::string expected =
      "Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:ZMKARTEI\r\n.DRUCKER :EPSON\r\n"
      ".CARDKEY :M\x81ller & Co\r\n.BACKCHAR:176\r\n.BACKFORE:9\r\n.BACKBACK:1\r\n"
      ".PULLFORE:0\r\n.PULLBACK:7\r\n.FUSSFORE:0\r\n.FUSSBACK:7\r\n.HELPFORE:15\r\n"
      ".HELPBACK:3\r\n.MSGWFORE:15\r\n.MSGWBACK:4\r\n.CARDSIZE:24\r\n.UHR:     1\r\n"
      ".SCHATTEN:1\r\n.SCRNSAVE:1\r\n.CLICK   :0\r\n.FLUSH   :0\r\n";
  EXPECT_EQ(FileText("cfg/zettelmeister/ZMKARTEI.PRO"), expected);
  Profile back;
  back.ClockOn = false;
  ASSERT_EQ(shell::ReadProfileFile("ZMKARTEI", back), shell::ProfileIo::Ok);
  EXPECT_TRUE(back.ClockOn);
  EXPECT_EQ(back.MsgwBack, 4);
  EXPECT_EQ(back.PrinterDriverName, "EPSON");
  EXPECT_EQ(back.StartCardTitle, std::string("Müller & Co"_cp));
  // 99 is no default, so its survival shows that a missing file does not reset the Profile.
  Profile untouched;
  untouched.CardSize = 99;
  EXPECT_EQ(shell::ReadProfileFile("FEHLT", untouched), shell::ProfileIo::Missing);
  EXPECT_EQ(untouched.CardSize, 99);
}

// The profile of the current directory when there is one, else the one in
// the settings directory; a new one goes there, its directories made.
TEST(Profile, LivesInTheCurrentDirectoryOrInTheSettingsDirectory) {
  platform::ScratchDirectory scratch;
  const std::string home = scratch.Path() + "/home";
  const std::string xdg = scratch.Path() + "/xdg";
  struct Case {
    const char* what;
    const char* configHome;  // nullptr: unset
    const char* here;        // a profile in the current directory under this name, or nullptr
    std::string expected;
  } cases[] = {
      {"none here, XDG_CONFIG_HOME set", xdg.c_str(), nullptr, xdg + "/zettelmeister/ZMKARTEI.PRO"},
      {"none here, XDG_CONFIG_HOME unset", nullptr, nullptr, home + "/.config/zettelmeister/ZMKARTEI.PRO"},
      {"none here, XDG_CONFIG_HOME empty", "", nullptr, home + "/.config/zettelmeister/ZMKARTEI.PRO"},
      {"none here, XDG_CONFIG_HOME relative", "rel", nullptr, home + "/.config/zettelmeister/ZMKARTEI.PRO"},
      {"one here", xdg.c_str(), "ZMKARTEI.PRO", "ZMKARTEI.PRO"},
      {"one here in small letters", xdg.c_str(), "zmkartei.pro", "ZMKARTEI.PRO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Environment env(c.configHome, home.c_str());
    if (c.here) platform::WriteFileBytes(c.here, ".UHR:1\r\n");
    EXPECT_EQ(shell::ProfileFileName("ZMKARTEI"), c.expected);
    Profile p;
    ASSERT_EQ(shell::WriteProfileFile("ZMKARTEI", p, ""), shell::ProfileIo::Ok);
    // In the small-letter case this reads zmkartei.pro, so the write has to land in the file
    // already there although ProfileFileName reports capitals.
    EXPECT_NE(FileText(c.here ? c.here : c.expected).find(".WORKFILE:ZMKARTEI\r\n"), std::string::npos);
    if (c.here) {
      std::filesystem::remove(c.here);
    } else {
      // The folder made by the write has to be open to its owner alone (mode 0700).
      EXPECT_EQ(std::filesystem::status(std::filesystem::path(c.expected).parent_path()).permissions() &
                    std::filesystem::perms::all,
                std::filesystem::perms::owner_all);
      // Removes the file but leaves its folder, into which the direct write after the loop puts a
      // profile.
      std::filesystem::remove(c.expected);
    }
  }
  // Read back from the settings directory, and from the current one first.
  Environment env(xdg.c_str(), home.c_str());
  platform::WriteFileBytes(xdg + "/zettelmeister/ZMKARTEI.PRO", ".UHR:1\r\n");
  Profile fromSettings;
  ASSERT_EQ(shell::ReadProfileFile("ZMKARTEI", fromSettings), shell::ProfileIo::Ok);
  EXPECT_TRUE(fromSettings.ClockOn);
  // Both places now hold a profile, with opposite values; starting from true, a false shows that
  // the one in the current directory was read.
  platform::WriteFileBytes("ZMKARTEI.PRO", ".UHR:0\r\n");
  Profile fromHere;
  fromHere.ClockOn = true;
  ASSERT_EQ(shell::ReadProfileFile("ZMKARTEI", fromHere), shell::ProfileIo::Ok);
  EXPECT_FALSE(fromHere.ClockOn);
}

TEST(Profile, SettingsDirectoryThatCannotBeMadeFailsTheWrite) {
  platform::ScratchDirectory scratch;
  // Named as XDG_CONFIG_HOME, this plain file blocks the making of a folder below it, so the write
  // must report failure and leave the file empty.
  platform::WriteFileBytes("datei", "");  // a file where a directory should be
  Environment env((scratch.Path() + "/datei").c_str(), scratch.Path().c_str());
  EXPECT_EQ(shell::WriteProfileFile("ZMKARTEI", Profile{}, ""), shell::ProfileIo::Failed);
  EXPECT_EQ(FileText("datei"), "");
}
