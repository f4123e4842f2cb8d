// kartei's command line as a user types it: unknown options, --version, a
// set named with its directory, and where the profile is read and written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kartei_scenario.h"
#include "ui/key_codes.h"

namespace kartei_test {
namespace {

namespace fs = std::filesystem;
using namespace ui;  // key codes

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KarteiCommandLine, AnUnknownOptionGivesTheUsageOnStandardErrorAndStatus2) {
  struct Case {
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {{"-x"}, "-x"},
      {{"--farbe"}, "--farbe"},
      {{"/FARBE"}, "/FARBE"},
      {{"/colr", "ADRESSEN"}, "/colr"},
      {{"ADRESSEN", "-v"}, "-v"},
      {{"ADRESSEN", "/MONO", "--nostat"}, "--nostat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Scenario s;
    s.MakeCardFile("ADRESSEN", {"Apfel"});
    RunResult r = s.Run(c.args, {kKeyEnter, kKeyAltX, kKeyEnter});
    EXPECT_FALSE(r.scriptRanDry);  // ended before it read a key
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(r.errors.rfind(std::string("Fehler: Unbekannte Option \"") + c.shown + "\".\nAufruf: kartei [KARTEI]", 0),
              0u)
        << r.errors;
    EXPECT_NE(r.errors.find("2 unbekannte Option"), std::string::npos);
    EXPECT_EQ(FilesIn(s.Dir()), (std::vector<std::string>{"ADRESSEN.CRP", "ADRESSEN.DAT", "ADRESSEN.ZKX"}));
  }
}

TEST(KarteiCommandLine, VersionAndHelpGoToStandardOutput) {
  Scenario s;
  RunResult r = s.Run({"--version"}, {});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.console, "kartei (Zettelmeister) 2.0\n");
  EXPECT_EQ(r.errors, "");
  r = s.Run({"--help"}, {});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.console.rfind("Aufruf: kartei [KARTEI] [/COLOR | /MONO] [/NOSTAT]\n", 0), 0u) << r.console;
  EXPECT_NE(r.console.find("\n128 + Nummer nach einem Signal (129 SIGHUP, 143 SIGTERM).\n"), std::string::npos);
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(fs::is_empty(s.Dir()));
}

class KarteiDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(s.Path("sub"));
    s.MakeCardFile("sub/KUNDEN", {"Anton", "Berta"});
    settings = s.ConfigHome() + "/xdg";
    options.configHome = settings;
  }
  std::string SettingsProfile() const { return settings + "/zettelmeister/ZMKARTEI.PRO"; }
  std::string ReadSettingsProfile() const { return s.ReadFile("../xdg/zettelmeister/ZMKARTEI.PRO"); }

  Scenario s;
  std::string settings;
  RunOptions options;
};

// kartei works in the set's directory as if started there: the set opens
// and closes there, and without a profile there the settings directory
// holds the profile.
TEST_F(KarteiDirectories, ASetNamedWithItsDirectoryOpensThere) {
  RunResult r = s.Run({"sub/kunden.dat"}, {kKeyEnter, kKeyPgDn, kKeyAltX, kKeyEnter}, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(FilesIn(s.Dir()), std::vector<std::string>{"sub"});
  EXPECT_EQ(FilesIn(s.Path("sub")), (std::vector<std::string>{"KUNDEN.CRP", "KUNDEN.DAT", "KUNDEN.INF", "KUNDEN.TAG",
                                                              "KUNDEN.ZKX"}));
  const std::string profile = ReadSettingsProfile();
  EXPECT_NE(profile.find(".WORKFILE:KUNDEN\r\n.CARDKEY :Berta\r\n"), std::string::npos) << profile;
  // The whole path, and the screen while it runs.
  r = s.Run({s.Dir() + "/sub/KUNDEN"}, {kKeyEnter}, options);
  EXPECT_EQ(r.Cells(60, 25, 10), "│ KUNDEN  ");
  EXPECT_EQ(r.Cells(6, 5, 5), "Berta");
}

TEST_F(KarteiDirectories, AProfileInTheSetsDirectoryIsReadAndWrittenThere) {
  s.WriteFile("sub/ZMKARTEI.PRO", ".UHR:1\r\n");
  s.WriteFile("ZMKARTEI.PRO", ".FUSSFORE:14\r\n");  // the start directory's is not the set's
  RunResult r = s.Run({"sub/KUNDEN"}, {kKeyEnter}, options);
  EXPECT_EQ(r.Cells(73, 1, 8), "10:00:00");  // the clock of sub/'s profile
  EXPECT_EQ(r.Colour(30, 25), 0 + 16 * 7);  // the default footer, not the start directory's 14
  r = s.Run({"sub/KUNDEN"}, {kKeyEnter, kKeyAltX, kKeyEnter}, options);
  EXPECT_EQ(r.exitCode, 0);
  const std::string written = s.ReadFile("sub/ZMKARTEI.PRO");
  EXPECT_NE(written.find(".WORKFILE:KUNDEN\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find(".UHR:     1\r\n"), std::string::npos) << written;
  EXPECT_EQ(s.ReadFile("ZMKARTEI.PRO"), ".FUSSFORE:14\r\n");
  EXPECT_FALSE(fs::exists(SettingsProfile()));
}

TEST_F(KarteiDirectories, ADirectoryThatCannotBeEnteredIsNamedAndNothingIsMade) {
  s.WriteFile("datei", "");
  struct Case {
    const char* arg;
    const char* message;
  } cases[] = {
      {"fehlt/KUNDEN", "Das Verzeichnis \"fehlt\" gibt es nicht.\n"},
      {"datei/KUNDEN", "\"datei\" ist kein Verzeichnis.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    RunResult r = s.Run({c.arg}, {kKeyEnter, kKeyAltX, kKeyEnter}, options);
    EXPECT_FALSE(r.scriptRanDry);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.errors, c.message);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(FilesIn(s.Dir()), (std::vector<std::string>{"datei", "sub"}));
    EXPECT_FALSE(fs::exists(settings));
  }
}

// Without a profile in the current directory, the one under
// XDG_CONFIG_HOME is read and written back; a new one is made there.
TEST_F(KarteiDirectories, TheSettingsDirectoryHoldsTheProfileWhenTheCurrentOneHasNone) {
  RunResult r = s.Run({"sub/KUNDEN"}, {kKeyEnter, kKeyAltX, kKeyEnter}, options);
  ASSERT_EQ(r.exitCode, 0);
  ASSERT_TRUE(fs::exists(SettingsProfile()));
  EXPECT_EQ(fs::status(settings + "/zettelmeister").permissions() & fs::perms::all, fs::perms::owner_all);
  s.MakeCardFile("ADRESSEN", {"Apfel", "Zebra"});
  s.WriteFile("../xdg/zettelmeister/ZMKARTEI.PRO", ".WORKFILE:ADRESSEN\r\n.CARDKEY :Zebra\r\n.UHR:1\r\n");
  r = s.Run({}, {kKeyEnter}, options);
  EXPECT_EQ(r.Cells(62, 25, 8), "ADRESSEN");
  EXPECT_EQ(r.Cells(6, 5, 5), "Zebra");
  EXPECT_EQ(r.Cells(73, 1, 8), "10:00:00");
  r = s.Run({}, {kKeyEnter, kKeyPgUp, kKeyAltX, kKeyEnter}, options);
  EXPECT_EQ(r.exitCode, 0);
  const std::string written = ReadSettingsProfile();
  EXPECT_NE(written.find(".WORKFILE:ADRESSEN\r\n.CARDKEY :Apfel\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find(".UHR:     1\r\n"), std::string::npos) << written;
  EXPECT_FALSE(s.Exists("ZMKARTEI.PRO"));
  // A profile in the current directory wins, and the other stays as it was.
  s.WriteFile("ZMKARTEI.PRO", ".WORKFILE:ADRESSEN\r\n.SCHATTEN:0\r\n");
  r = s.Run({}, {kKeyEnter, kKeyAltX, kKeyEnter}, options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".SCHATTEN:0\r\n"), std::string::npos);
  EXPECT_EQ(ReadSettingsProfile(), written);
}

}  // namespace
}  // namespace kartei_test
