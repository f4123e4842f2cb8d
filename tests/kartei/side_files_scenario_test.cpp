// kartei with side files or set files it cannot use as they are: a .INF of
// the wrong size, a damaged .TAG, set files without read or write permission,
// a directory where nothing can be written, a profile naming no plain file.
// The program starts with a note or refuses with a clear message; the cards
// never change.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "cards/card_test_support.h"
#include "kartei_scenario.h"
#include "ui/key_codes.h"

namespace kartei_test {
namespace {

namespace fs = std::filesystem;
using namespace ui;  // key codes

constexpr int kNobody = 65534;

bool RowsContain(const RunResult& r, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (r.Row(row).find(text) != std::string::npos) return true;
  return false;
}

// The keys in order; after each key that answers an OK window a short pause,
// as the window throws away keys typed ahead.
std::function<void(platform::ScriptedInput&)> Keys(std::initializer_list<int> keys, std::initializer_list<int> okAt) {
  std::vector<int> k(keys), oks(okAt);
  return [k, oks](platform::ScriptedInput& in) {
    for (std::size_t i = 0; i < k.size(); ++i) {
      in.PushCode(k[i]);
      if (std::find(oks.begin(), oks.end(), static_cast<int>(i)) != oks.end()) in.PushPause(300);
    }
  };
}

class SideFilesScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    s.MakeCardFile("ADRESSEN", {"Apfel", "Birne", "Zebra"});
    store = {s.ReadFile("ADRESSEN.DAT"), s.ReadFile("ADRESSEN.ZKX"), s.ReadFile("ADRESSEN.CRP")};
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(s.Dir(), fs::perms::owner_all, ec);
  }
  void ExpectCardsUnchanged() const {
    EXPECT_TRUE(s.ReadFile("ADRESSEN.DAT") == store[0]);
    EXPECT_TRUE(s.ReadFile("ADRESSEN.ZKX") == store[1]);
    EXPECT_TRUE(s.ReadFile("ADRESSEN.CRP") == store[2]);
  }
  // Root may write every file: the run then takes another user, who must own
  // the directory and the files the case leaves writable.
  void HandTheDirectoryToTheRunner() const {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::chown(s.Dir().c_str(), kNobody, kNobody), 0);
    for (const auto& e : fs::directory_iterator(s.Dir())) ASSERT_EQ(::chown(e.path().c_str(), kNobody, kNobody), 0);
  }
  static RunOptions Unprivileged() {
    RunOptions o;
    o.runAsUser = kNobody;
    return o;
  }
  Scenario s;
  std::array<std::string, 3> store;
};

TEST_F(SideFilesScenario, InfOfTheWrongSizeGivesAFooterNoteAndIsWrittenAnew) {
  s.WriteFile("ADRESSEN.INF", "");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter});
  EXPECT_TRUE(r.scriptRanDry);
  EXPECT_NE(r.Row(25).find("Hinweis: ADRESSEN.INF war beschädigt; kein Formular eingestellt. [Taste]"),
            std::string::npos)
      << r.Row(25);
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyEnter, kKeyAltX, kKeyEnter});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(InfFields(s.ReadFile("ADRESSEN.INF")), std::string(81, '\0'));
  ExpectCardsUnchanged();
  // Sound now: the next start has no note.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyAltX, kKeyEnter});
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(SideFilesScenario, DamagedMarkIndexIsSetAsideWithAMessage) {
  s.WriteFile("ADRESSEN.TAG", "keine Markierungen");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter});
  EXPECT_TRUE(r.scriptRanDry);
  EXPECT_TRUE(RowsContain(r, "│ Die Markierungsdatei ADRESSEN.TAG war beschädigt und heißt │"));
  EXPECT_TRUE(RowsContain(r, "│  jetzt ADRESSEN.TG1. Die Markierungen beginnen leer; die   │"));
  EXPECT_TRUE(RowsContain(r, "│                  Karten sind unverändert.                  │"));
  r = s.Run({"ADRESSEN"}, Keys({kKeyEnter, kKeyEnter, kKeyPgDn, '+', kKeyAltX, kKeyEnter}, {1}));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(s.ReadFile("ADRESSEN.TG1"), "keine Markierungen");
  EXPECT_EQ(s.ReadFile("ADRESSEN.TAG").size(), 2u * 1545);  // the new mark index holds the mark
  ExpectCardsUnchanged();
  r = s.Run({"ADRESSEN"}, {kKeyEnter});
  EXPECT_EQ(r.Cells(70, 25, 5), " 3/1 ");
}

TEST_F(SideFilesScenario, SetFilesThatCannotBeReadOrWrittenAreNamed) {
  struct Case {
    const char* file;
    fs::perms perms;
    const char* message;
  } cases[] = {
      {"ADRESSEN.DAT", fs::perms::owner_read,
       "Die Datei ADRESSEN.DAT ist schreibgeschützt und kann nicht geschrieben werden.\n"
       "Bitte die Zugriffsrechte prüfen.\n"},
      {"ADRESSEN.CRP", fs::perms::none,
       "Die Datei ADRESSEN.CRP kann nicht gelesen werden (Zugriff verweigert). Bitte die\n"
       "Zugriffsrechte prüfen.\n"},
      {"ADRESSEN.INF", fs::perms::none,
       "Die Datei ADRESSEN.INF kann nicht gelesen werden (Zugriff verweigert). Bitte die\n"
       "Zugriffsrechte prüfen.\n"},
  };
  s.WriteFile("ADRESSEN.INF", std::string(81, '\0'));
  HandTheDirectoryToTheRunner();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::permissions(s.Path(c.file), c.perms);
    RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyAltX, kKeyEnter}, Unprivileged());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.console, "Zettelmeister  Version 2.0\n");
    EXPECT_EQ(r.errors, c.message);  // refusals go to standard error
    EXPECT_EQ(r.errors.find("KARTREST"), std::string::npos);
    fs::permissions(s.Path(c.file), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(s.Exists("ADRESSEN.TAG"));
    ExpectCardsUnchanged();
  }
  // A read-only .INF is no obstacle: it is replaced at close.
  fs::permissions(s.Path("ADRESSEN.INF"), fs::perms::owner_read);
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyAltX, kKeyEnter}, Unprivileged());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(InfFields(s.ReadFile("ADRESSEN.INF")), std::string(81, '\0'));
}

TEST_F(SideFilesScenario, ADirectoryWhereNothingCanBeWrittenIsNamed) {
  Scenario empty;
  fs::permissions(empty.Dir(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  RunResult r = empty.Run({"NEU"}, {kKeyEnter, kKeyAltX, kKeyEnter}, Unprivileged());
  fs::permissions(empty.Dir(), fs::perms::owner_all);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("Im Verzeichnis " + empty.Dir() + " kann nicht geschrieben werden."), std::string::npos)
      << r.errors;
  EXPECT_NE(r.errors.find("\"NEU\" kann dort weder angelegt noch bearbeitet werden."), std::string::npos)
      << r.errors;
  EXPECT_EQ(r.console.find("TA E!"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(empty.Dir()));
}

TEST_F(SideFilesScenario, ProfileCardFileNameWithADirectoryPartIsRefused) {
  s.MakeCardFile("ZMKARTEI", {"Eins"});
  for (const char* name : {"../X", "A*B", "C:TEST"}) {
    SCOPED_TRACE(name);
    s.WriteFile("ZMKARTEI.PRO", std::string("Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:") + name + "\r\n");
    RunResult r = s.Run({}, {});
    EXPECT_TRUE(r.scriptRanDry);
    EXPECT_TRUE(RowsContain(r, std::string("Der Kartenname \"") + name + "\" aus ZMKARTEI.PRO ist kein"));
    r = s.Run({}, Keys({kKeyEnter, kKeyEnter}, {0}));
    EXPECT_EQ(r.Cells(62, 25, 8), "ZMKARTEI");
    EXPECT_EQ(r.Cells(6, 5, 4), "Eins");
    r = s.Run({}, Keys({kKeyEnter, kKeyEnter, kKeyAltX, kKeyEnter}, {0}));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(fs::exists(fs::path(s.Dir()).parent_path() / "X.DAT"));
  }
}

}  // namespace
}  // namespace kartei_test
