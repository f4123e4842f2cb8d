// kartei ended from outside while a card is edited, and stopped by a disk
// that fills while a changed card is stored.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>

#include "card_set_files.h"
#include "cards/set_log.h"
#include "kartei_scenario.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "restore/set_check.h"
#include "set_on_disk.h"
#include "ui/key_codes.h"

namespace crash_test {
namespace {

using kartei_test::RunResult;
using kartei_test::Scenario;

inline std::string Screen(const RunResult& r) {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += r.Row(row) + "\n";
  return out;
}

class StopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cards_ui_test::MakeSet(s.Dir(), "ST", {{"Alt", {"alter Text"}}, {"Zweite", {"bleibt"}}});
  }
  // Keys with a moment between them, as a person types them.
  static std::function<void(platform::ScriptedInput&)> Typing(const std::function<void(platform::ScriptedInput&)>& f) {
    return [f](platform::ScriptedInput& in) {
      in.PushCode(ui::kKeyEnter);
      in.PushPause(20);
      f(in);
    };
  }
  Scenario s;
};

struct SignalCase {
  const char* what;
  std::function<void(platform::ScriptedInput&)> typing;  // what is typed before the signal
  const char* title;
  const char* stored;  // the card as stored afterwards ("" for none)
};

TEST_F(StopTest, AHangUpWhileACardIsEditedStoresItAsEscWould) {
  const std::vector<SignalCase> cases = {
      {"typing the text of an old card",
       [](platform::ScriptedInput& in) {
         in.PushCode(ui::kKeyF2);
         in.PushText("neu ");
       },
       "Alt", " |neu r Text | | "},  // the editor starts overwriting
      {"typing the text of a new card",
       [](platform::ScriptedInput& in) {
         in.PushCode(ui::kKeyIns);
         in.PushText("Frisch");
         in.PushCode(ui::kKeyEnter);
         in.PushText("eben getippt");
       },
       "Frisch", " |eben getippt | | "},
      {"typing the title of a new card (Esc leaves it out)",
       [](platform::ScriptedInput& in) {
         in.PushCode(ui::kKeyIns);
         in.PushText("Halb");
       },
       "Halb", ""},
  };
  for (int sig : {SIGHUP, SIGTERM}) {
    for (const SignalCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(sig));
      cards_ui_test::MakeSet(s.Dir(), "ST", {{"Alt", {"alter Text"}}, {"Zweite", {"bleibt"}}});
      RunResult r = s.Run({"ST"}, Typing([&c, sig](platform::ScriptedInput& in) {
        c.typing(in);
        in.PushAction([sig] { ::raise(sig); });
        in.PushPause(50);  // the signal comes while the program waits
        in.PushText("XYZ");  // never read: the program ends first
      }));
      EXPECT_EQ(r.exitCode, 128 + sig) << Screen(r);
      SetState cards = ReadSetOnDisk(s.Dir(), "ST");
      if (*c.stored) {
        EXPECT_EQ(cards[c.title], c.stored);
      } else {
        EXPECT_EQ(cards.count(c.title), 0u);
      }
      EXPECT_EQ(cards["Zweite"], " |bleibt | | ");
      EXPECT_FALSE(SetLogPresent(s.Path("ST")));  // closed as at a normal end
      EXPECT_TRUE(restore::CheckCardSet(s.Path("ST")).sound);
    }
  }
}

TEST_F(StopTest, ADiskThatFillsWhileACardIsStoredLeavesTheOldCardAndSaysWhy) {
  // The first write after the edit is the first record of the new text (its
  // note waits in memory for the end of the command).
  const auto edit = Typing([](platform::ScriptedInput& in) {
    in.PushCode(ui::kKeyF2);
    in.PushText("neu ");
    in.PushAction([] { platform::FileFaults::ShortWrite(1); });
    in.PushCode(ui::kKeyEsc);
  });
  RunResult r = s.Run({"ST"}, edit);  // stops at the error window
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_NE(Screen(r).find("101: E!"), std::string::npos) << Screen(r);
  r = s.Run({"ST"}, [&edit](platform::ScriptedInput& in) {
    edit(in);
    in.PushPause(20);
    in.PushCode(ui::kKeyEnter);  // the error window
  });
  ASSERT_TRUE(r.scriptRanDry);
  const std::string screen = Screen(r);
  EXPECT_NE(screen.find("Datenverwaltungs-Fehler. Programm wird angehalten!"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Schreibfehler: der Datenträger ist voll oder nicht beschreibbar."), std::string::npos)
      << screen;
  r = s.Run({"ST"}, [&edit](platform::ScriptedInput& in) {
    edit(in);
    for (int i = 0; i < 2; ++i) {
      in.PushPause(20);
      in.PushCode(ui::kKeyEnter);
    }
  });
  EXPECT_EQ(r.exitCode, 3);  // stopped: a failure
  SetState cards = ReadSetOnDisk(s.Dir(), "ST");
  EXPECT_EQ(cards["Alt"], " |alter Text | | ");  // the old card, whole
  EXPECT_EQ(cards["Zweite"], " |bleibt | | ");
  EXPECT_TRUE(SetLogPresent(s.Path("ST")));  // the next start checks the set

  // Ended from outside while the error window shows: the marker stays too.
  RemoveSetLog(s.Path("ST"));
  r = s.Run({"ST"}, [&edit](platform::ScriptedInput& in) {
    edit(in);
    in.PushPause(20);
    in.PushAction([] { ::raise(SIGHUP); });
    in.PushPause(50);
  });
  EXPECT_EQ(r.exitCode, 3) << Screen(r);  // the stop's status, not the signal's
  EXPECT_EQ(ReadSetOnDisk(s.Dir(), "ST")["Alt"], " |alter Text | | ");
  EXPECT_TRUE(SetLogPresent(s.Path("ST")));

  // The next start finds the set sound and stores the text the user had
  // typed, which was noted before the disk filled.
  r = s.Run({"ST"}, [](platform::ScriptedInput& in) {
    for (int code : {ui::kKeyEnter, ui::kKeyAltX, ui::kKeyEnter}) {
      in.PushCode(code);
      in.PushPause(20);
    }
  });
  EXPECT_EQ(r.exitCode, 0) << Screen(r);
  cards = ReadSetOnDisk(s.Dir(), "ST");
  EXPECT_EQ(cards["Alt"], " |neu r Text | | ");  // typed over the start
  EXPECT_TRUE(restore::CheckCardSet(s.Path("ST")).sound);
}

// A hang-up whose exit steps fail (the .INF cannot be written: the folder
// is gone, the disk full) ends the program: the window of the failure
// closes at once instead of waiting for a key that never comes.
TEST_F(StopTest, AHangUpWhoseExitStepsFailStillEnds) {
  RunResult r = s.Run({"ST"}, [](platform::ScriptedInput& in) {
    in.PushCode(ui::kKeyEnter);
    in.PushPause(20);
    in.PushAction([] {
      platform::FileFaults::Fail(platform::FileOp::Open, 1, 5);
      ::raise(SIGHUP);
    });
    in.PushPause(50);
  });
  EXPECT_FALSE(r.scriptRanDry) << Screen(r);
  EXPECT_EQ(r.exitCode, 3);  // the failed exit step stopped it
  EXPECT_EQ(ReadSetOnDisk(s.Dir(), "ST")["Alt"], " |alter Text | | ");
}

// A damaged page of the chunk index that the quick check at open does not
// reach stops the program while it reads the cards; ended from outside at
// that window, it keeps the marker, so the next start checks the whole set.
TEST_F(StopTest, AHangUpAtTheStorageErrorWindowKeepsTheMarker) {
  std::vector<cards_ui_test::CardSpec> cards;
  for (int i = 0; i < 60; ++i) cards.push_back({"Karte " + std::to_string(10 + i), {"Zeile"}});
  cards_ui_test::MakeSet(s.Dir(), "DX", cards);
  std::string zkx = s.ReadFile("DX.ZKX");
  ASSERT_GT(zkx.size(), 2300u);
  zkx.replace(2000, 300, std::string(300, '\xFF'));
  s.WriteFile("DX.ZKX", zkx);
  RunResult r = s.Run({"DX"}, [](platform::ScriptedInput& in) { in.PushCode(ui::kKeyEnter); });
  ASSERT_TRUE(r.scriptRanDry);
  ASSERT_NE(Screen(r).find("1006: E!"), std::string::npos) << Screen(r);
  r = s.Run({"DX"}, [](platform::ScriptedInput& in) {
    in.PushCode(ui::kKeyEnter);
    in.PushPause(20);
    in.PushAction([] { ::raise(SIGHUP); });
    in.PushPause(50);
  });
  EXPECT_EQ(r.exitCode, 3) << Screen(r);
  EXPECT_TRUE(SetLogPresent(s.Path("DX")));
  r = s.Run({"DX"}, [](platform::ScriptedInput& in) { in.PushCode(ui::kKeyEnter); });
  EXPECT_NE(Screen(r).find("wurde beim letzten Mal nicht ordnungsgemäß"), std::string::npos) << Screen(r);
  EXPECT_NE(Screen(r).find("DX.ZKX: Schlüssel zu lang"), std::string::npos);
}

}  // namespace
}  // namespace crash_test

namespace crash_test {
namespace {

std::string Bytes(const Scenario& s, const std::string& name) { return s.ReadFile(name); }

TEST(RepairOffer, DamageMetAtOpenIsOfferedForRepairAndNeinChangesNothing) {
  Scenario s;
  cards_ui_test::MakeSet(s.Dir(), "DM", {{"Anna", {"eins"}}, {"Bert", {"zwei"}}, {"Carl", {"drei"}}});
  // The title index lost its root: it says empty while the data file holds
  // cards (what a crash before the first header write leaves).
  std::string crp = Bytes(s, "DM.CRP");
  crp.replace(0, 12, std::string("\xFF\xFF\xFF\xFF\0\0\0\0\0\0\0\0", 12));
  s.WriteFile("DM.CRP", crp);
  const std::string dat = Bytes(s, "DM.DAT"), zkx = Bytes(s, "DM.ZKX");
  const auto keys = [](std::initializer_list<int> codes) {
    return [codes](platform::ScriptedInput& in) {
      for (int c : codes) {
        in.PushCode(c);
        in.PushPause(20);
      }
    };
  };
  RunResult r = s.Run({"DM"}, keys({ui::kKeyEnter}));
  EXPECT_NE(Screen(r).find("Die Kartei \"DM\" ist beschädigt:"), std::string::npos) << Screen(r);
  EXPECT_NE(Screen(r).find("DM.CRP: Index ist leer, die Datendatei enthält aber Karten"), std::string::npos);
  r = s.Run({"DM"}, keys({ui::kKeyEnter, ui::kKeyEnter}));
  EXPECT_NE(Screen(r).find("Kartei jetzt reparieren ?"), std::string::npos) << Screen(r);

  r = s.Run({"DM"}, keys({ui::kKeyEnter, ui::kKeyEnter, 'N'}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Bytes(s, "DM.CRP") == crp && Bytes(s, "DM.DAT") == dat && Bytes(s, "DM.ZKX") == zkx);
  EXPECT_FALSE(s.Exists("DM.BAK"));

  r = s.Run({"DM"}, keys({ui::kKeyEnter, ui::kKeyEnter, 'J', ui::kKeyEnter, ui::kKeyPgDn, ui::kKeyAltX, ui::kKeyEnter}));
  EXPECT_EQ(r.exitCode, 0) << Screen(r);
  EXPECT_EQ(ToText(ReadSetOnDisk(s.Dir(), "DM")), "Anna\t |eins | | \nBert\t |zwei | | \nCarl\t |drei | | \n");
  EXPECT_TRUE(Bytes(s, "DM.BAK") == dat);
  EXPECT_TRUE(restore::CheckCardSet(s.Path("DM")).sound);
}

// A restore cut short after its files reached their places (they check
// sound): the log it left says the restore did not finish, so kartei still
// offers to finish it, and the repair leaves the same cards.
TEST(RepairOffer, ARestoreCutShortIsNoticedThoughItsFilesCheckSound) {
  Scenario s;
  cards_ui_test::MakeSet(s.Dir(), "RC", {{"Anna", {"eins"}}, {"Bert", {"zwei"}}});
  ASSERT_TRUE(restore::CheckCardSet(s.Path("RC")).sound);
  ASSERT_TRUE(WriteSetLogOwner(s.Path("RC"), 'R', 2));
  const auto keys = [](std::initializer_list<int> codes) {
    return [codes](platform::ScriptedInput& in) {
      for (int c : codes) {
        in.PushCode(c);
        in.PushPause(20);
      }
    };
  };
  RunResult r = s.Run({"RC"}, keys({ui::kKeyEnter}));
  EXPECT_NE(Screen(r).find("Die Wiederherstellung der Kartei \"RC\" wurde unterbrochen."), std::string::npos)
      << Screen(r);
  r = s.Run({"RC"}, keys({ui::kKeyEnter, ui::kKeyEnter, 'J', ui::kKeyEnter, ui::kKeyAltX, ui::kKeyEnter}));
  EXPECT_EQ(r.exitCode, 0) << Screen(r);
  EXPECT_EQ(ToText(ReadSetOnDisk(s.Dir(), "RC")), "Anna\t |eins | | \nBert\t |zwei | | \n");
  EXPECT_FALSE(SetLogPresent(s.Path("RC")));
}

}  // namespace
}  // namespace crash_test
