#include "frame/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
}  // namespace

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
  Profile p;
  p.PrinterDriverName = "EPSON";
  p.ClockOn = true;
  p.MsgwBack = 4;
  ASSERT_EQ(shell::WriteProfileFile("ZMKARTEI", p, "Müller & Co"_cp), shell::ProfileIo::Ok);
  std::ifstream in("ZMKARTEI.PRO", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string expected =
      "Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:ZMKARTEI\r\n.DRUCKER :EPSON\r\n"
      ".CARDKEY :M\x81ller & Co\r\n.BACKCHAR:176\r\n.BACKFORE:9\r\n.BACKBACK:1\r\n"
      ".PULLFORE:0\r\n.PULLBACK:7\r\n.FUSSFORE:0\r\n.FUSSBACK:7\r\n.HELPFORE:15\r\n"
      ".HELPBACK:3\r\n.MSGWFORE:15\r\n.MSGWBACK:4\r\n.CARDSIZE:24\r\n.UHR:     1\r\n"
      ".SCHATTEN:1\r\n.SCRNSAVE:1\r\n.CLICK   :0\r\n.FLUSH   :0\r\n";
  EXPECT_EQ(ss.str(), expected);
  Profile back;
  back.ClockOn = false;
  ASSERT_EQ(shell::ReadProfileFile("ZMKARTEI", back), shell::ProfileIo::Ok);
  EXPECT_TRUE(back.ClockOn);
  EXPECT_EQ(back.MsgwBack, 4);
  EXPECT_EQ(back.PrinterDriverName, "EPSON");
  EXPECT_EQ(back.StartCardTitle, std::string("Müller & Co"_cp));
  Profile untouched;
  untouched.CardSize = 99;
  EXPECT_EQ(shell::ReadProfileFile("FEHLT", untouched), shell::ProfileIo::Missing);
  EXPECT_EQ(untouched.CardSize, 99);
}
