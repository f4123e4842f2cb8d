// The first-card question of an empty card file is never a trap: on the
// message and in the title field Alt+X ends the program and Esc asks
// "Programm beenden?", on every way into an empty set.  And the profile
// names a set only once it held a card or was there before the run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kartei_scenario.h"
#include "platform/clock.h"
#include "ui/key_codes.h"

namespace kartei_test {
namespace {

using namespace ui;  // key codes

constexpr int kAltD = 160;  // Alt + the scan code of D

bool Shows(const RunResult& r, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (r.Row(row).find(text) != std::string::npos) return true;
  return false;
}

// The .WORKFILE line of the profile left in the directory ("" when none).
std::string ProfileWorkFile(const Scenario& s) {
  const std::string pro = s.ReadFile("ZMKARTEI.PRO");
  const auto at = pro.find(".WORKFILE:");
  if (at == std::string::npos) return "";
  return pro.substr(at + 10, pro.find('\r', at) - at - 10);
}

void Kartimp(const Scenario& s, const std::string& base) {
  ASSERT_EQ(std::system(("cd " + s.Dir() + " && " KARTIMP_PATH " " + base + " >/dev/null 2>&1").c_str()), 0);
}

// One way into an empty card file: what the directory holds before, the
// command line and the keys that bring up the first-card message.
struct Path {
  std::string name;
  std::function<void(const Scenario&)> prepare;
  std::vector<std::string> args;
  std::vector<int> keys;
  std::string set;       // the empty set asked about
  bool createdInRun;     // removed again at exit
};

std::vector<Path> Paths() {
  return {
      {"start in an empty folder", [](const Scenario&) {}, {}, {kKeyEnter}, "ZMKARTEI", true},
      {"a new set named on the command line", [](const Scenario&) {}, {"NEU"}, {kKeyEnter, 'j'}, "NEU", true},
      {"an empty set made by kartimp",
       [](const Scenario& s) {
         s.WriteFile("LEER.$$$", "");
         Kartimp(s, "LEER");
       },
       {"LEER"}, {kKeyEnter}, "LEER", false},
      {"an empty set chosen in the picker",
       [](const Scenario& s) {
         s.MakeCardFile("ADRESSEN", {"Apfel"});
         s.MakeCardFile("LEER", {});
       },
       {"ADRESSEN"}, {kKeyEnter, kKeyF3, 'L', kKeyEnter}, "LEER", false},
      {"the last card deleted",
       [](const Scenario& s) { s.MakeCardFile("ADRESSEN", {"Apfel"}); },
       {"ADRESSEN"}, {kKeyEnter, kKeyDel, 'j'}, "ADRESSEN", false},
  };
}

// The ways out, from the message or from the title field after it.
struct WayOut {
  std::string name;
  std::vector<int> keys;
};

const std::vector<WayOut> kWaysOut = {
    {"Alt+X on the message", {kKeyAltX}},
    {"Esc on the message, Ja", {kKeyEsc, 'j'}},
    {"Alt+X in the title field", {kKeyEnter, kKeyAltX}},
    {"Alt+X in the title field with a title typed", {kKeyEnter, 'M', 'u', kKeyAltX}},
    {"Esc in the title field, Ja", {kKeyEnter, 'M', kKeyEsc, 'j'}},
    {"Esc in the title field, Nein, Esc again, Ja", {kKeyEnter, kKeyEsc, 'n', kKeyEsc, 'j'}},
};

RunResult RunPath(const Scenario& s, const Path& p, const std::vector<int>& more) {
  std::vector<int> keys = p.keys;
  keys.insert(keys.end(), more.begin(), more.end());
  keys.push_back(kKeyEnter);  // the closing window
  return s.Run(p.args, [keys](platform::ScriptedInput& in) {
    for (int k : keys) in.PushCode(k);
  });
}

TEST(FirstCardQuestion, EveryPathHasTheMessage) {
  for (const Path& p : Paths()) {
    Scenario s;
    p.prepare(s);
    RunResult r = s.Run(p.args, [&](platform::ScriptedInput& in) {
      for (int k : p.keys) in.PushCode(k);
    });
    EXPECT_TRUE(r.scriptRanDry) << p.name;
    EXPECT_TRUE(Shows(r, "In der Kartei \"" + p.set + "\" ist keine Karte")) << p.name;
  }
}

TEST(FirstCardQuestion, EveryPathLeadsOutEveryWay) {
  for (const Path& p : Paths()) {
    for (const WayOut& w : kWaysOut) {
      SCOPED_TRACE(p.name + " / " + w.name);
      Scenario s;
      p.prepare(s);
      RunResult r = RunPath(s, p, w.keys);
      EXPECT_FALSE(r.scriptRanDry);
      EXPECT_EQ(r.exitCode, 0);
      // Left empty: a set made by the run goes again, one from before stays.
      EXPECT_EQ(s.Exists(p.set + ".DAT"), !p.createdInRun);
      EXPECT_EQ(s.Exists(p.set + ".ZKX"), !p.createdInRun);
      EXPECT_EQ(ProfileWorkFile(s), p.createdInRun ? "" : p.set);
    }
  }
}

TEST(FirstCardQuestion, EscAsksAndNeinGoesOnToTheFirstCard) {
  Scenario s;
  RunResult r = s.Run({"NEU"}, {kKeyEnter, 'j', kKeyEsc});
  EXPECT_TRUE(Shows(r, "Programm beenden?"));
  EXPECT_TRUE(Shows(r, "Ja"));

  // "Nein" on the message: the title field; "Nein" in the title field: the
  // title typed so far is still there, Enter takes it.
  s.Run({"NEU"}, [](platform::ScriptedInput& in) {
    in.PushCodes({kKeyEnter, 'j', kKeyEsc, 'n'});
    in.PushText("Erste");
    in.PushCodes({kKeyEsc, 'n', kKeyEnter});
    in.PushText("Text");
    in.PushCodes({kKeyEsc, kKeyAltX, kKeyEnter});
  });
  EXPECT_TRUE(s.Exists("NEU.DAT"));
  EXPECT_EQ(ProfileWorkFile(s), "NEU");
  r = s.Run({"NEU"}, {kKeyEnter});
  EXPECT_EQ(r.Cells(6, 5, 6), "Erste ");
  EXPECT_EQ(r.Cells(6, 7, 4), "Text");
}

TEST(FirstCardQuestion, AHangUpEndsTheProgramAtOnce) {
  // In the title field a hang-up makes every read an Esc: the question is
  // not asked again and again (each answer waits a moment).
  for (bool titleField : {false, true}) {
    SCOPED_TRACE(titleField ? "title field" : "message");
    Scenario s;
    RunOptions options;
    options.note = [] { return std::to_string(platform::NowMs()); };
    RunResult r = s.Run({"NEU"}, [titleField](platform::ScriptedInput& in) {
      in.PushCodes({kKeyEnter, 'j'});
      if (titleField) in.PushCodes({kKeyEnter, 'M'});
      in.PushAction([] { ::raise(SIGHUP); });
      in.PushPause(50);
    }, options);
    EXPECT_EQ(r.exitCode, 128 + SIGHUP);
    EXPECT_FALSE(r.scriptRanDry);
    EXPECT_LT(std::stol(r.note), 10000) << "ms on the clock";
  }
}

TEST(ProfileWorkFile, ASetDeclinedOnTheCommandLineIsNotNamed) {
  Scenario s;
  s.MakeCardFile("ADRESSEN", {"Apfel"});
  s.WriteFile("ZMKARTEI.PRO", "Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:ADRESSEN\r\n");
  RunResult r = s.Run({"TELEFON"}, {kKeyEnter, 'n', kKeyEnter});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(s.Exists("TELEFON.DAT"));
  EXPECT_EQ(ProfileWorkFile(s), "ADRESSEN");
  // The next plain start opens ADRESSEN, it creates nothing.
  r = s.Run({}, {kKeyEnter});
  EXPECT_EQ(r.Cells(6, 5, 6), "Apfel ");
  EXPECT_FALSE(s.Exists("TELEFON.DAT"));
}

TEST(ProfileWorkFile, ANewSetLeftEmptyIsNotNamedOneWithACardIs) {
  Scenario s;
  s.MakeCardFile("ADRESSEN", {"Apfel"});
  // Datei > Neue Datei anlegen "NEU", then Alt+X at its first-card question.
  auto newSet = [](platform::ScriptedInput& in) {
    in.PushCodes({kKeyEnter, kAltD, 'N'});
    in.PushText("NEU");
    in.PushCodes({kKeyEnter, kKeyEnter});
  };
  RunResult r = s.Run({"ADRESSEN"}, [&](platform::ScriptedInput& in) {
    newSet(in);
    in.PushCodes({kKeyAltX, kKeyEnter});
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ProfileWorkFile(s), "ADRESSEN");

  // The same with a first card entered: the profile names the new set.
  Scenario t;
  t.MakeCardFile("ADRESSEN", {"Apfel"});
  r = t.Run({"ADRESSEN"}, [&](platform::ScriptedInput& in) {
    newSet(in);
    in.PushText("Karte");
    in.PushCodes({kKeyEnter, kKeyEsc, kKeyAltX, kKeyEnter});
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ProfileWorkFile(t), "NEU");

  // A set made at start, given a card and emptied again: gone at the end,
  // and not named.
  Scenario u;
  u.MakeCardFile("ADRESSEN", {"Apfel"});
  u.WriteFile("ZMKARTEI.PRO", "Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:ADRESSEN\r\n");
  r = u.Run({"NEU"}, [](platform::ScriptedInput& in) {
    in.PushCodes({kKeyEnter, 'j', kKeyEnter});
    in.PushText("Karte");
    in.PushCodes({kKeyEnter, kKeyEsc, kKeyPgDn /* a command with the card there */, kKeyDel, 'j', kKeyAltX, kKeyEnter});
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(u.Exists("NEU.DAT"));
  EXPECT_EQ(ProfileWorkFile(u), "ADRESSEN");
}

}  // namespace
}  // namespace kartei_test
