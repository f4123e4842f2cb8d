// kartei killed at random moments while it works, then started again: every
// card confirmed before the kill is there with its text (repaired where kartei
// offers it), no card is there twice or appears from nowhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "card_set_files.h"
#include "cards/set_log.h"
#include "kartei_scenario.h"
#include "logged_run.h"
#include "platform/cp437.h"
#include "restore/set_check.h"
#include "set_on_disk.h"
#include "ui/key_codes.h"

namespace crash_test {
namespace {

namespace fs = std::filesystem;
using kartei_test::RunResult;
using kartei_test::Scenario;

constexpr int kAltM = 178;
const std::string kBase = "CR";

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Screen(const RunResult& r) {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += r.Row(row) + "\n";
  return out;
}

// The commands the killed runs work through: new cards by Ins and F4 (some
// of several chunks), edits by F2, deletes by Del, marking by content and
// deleting the marked cards.
Script WorkScript(int rounds, const std::function<void(platform::ScriptedInput&)>& atEnd = {}) {
  return [rounds, atEnd](platform::ScriptedInput& in) {
    using namespace ui;
    in.PushCode(kKeyEnter);
    for (int i = 0; i < rounds; ++i) {
      const std::string n = std::to_string(i);
      in.PushCode(kKeyIns);
      in.PushText("Neu " + n);
      in.PushCode(kKeyEnter);
      in.PushText("Inhalt " + n + " erste Zeile");
      for (int l = 0; l < (i % 3) * 3; ++l) {
        in.PushCode(kKeyEnter);
        in.PushText("Zeile " + std::to_string(l) + " " + std::string(50, static_cast<char>('a' + l)));
      }
      in.PushCode(kKeyEsc);
      in.PushCode(kKeyF4);
      in.PushText("Vier " + n);
      in.PushCode(kKeyEnter);
      in.PushText("vier " + n);
      in.PushCode(kKeyEsc);
      in.PushCode(kKeyPgDn);
      in.PushCode(kKeyF2);
      in.PushText("E" + n + " ");
      in.PushCode(kKeyEsc);
      in.PushCodes({kKeyPgDn, kKeyPgDn, kKeyDel, 'j'});
      if (i % 3 == 1) {
        in.PushCodes({kAltM, 'I'});
        in.PushText("Inhalt " + n);
        in.PushCode(kKeyEnter);
        in.PushPause(20);
        in.PushCode(kKeyEsc);
      }
      if (i % 3 == 2) {
        in.PushCodes({kAltM, 'S', 'J'});
        in.PushPause(20);
        in.PushCode(kKeyEsc);
      }
    }
    if (atEnd) atEnd(in);
  };
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<cards_ui_test::CardSpec> cards;
    for (int i = 0; i < 24; ++i)
      cards.push_back({"Karte " + std::to_string(100 + i), {"Inhalt alt " + std::to_string(i), "zweite Zeile"}, i % 5 == 0});
    cards_ui_test::MakeSet(s.Dir(), kBase, cards);
    // Deleted cards leave free records, which new cards take first.
    RunResult r = s.Run({kBase}, {ui::kKeyEnter, ui::kKeyDel, 'j', ui::kKeyPgDn, ui::kKeyDel, 'j', ui::kKeyDel, 'j',
                                  ui::kKeyAltX, ui::kKeyEnter});
    ASSERT_EQ(r.exitCode, 0) << Screen(r);
    std::remove(s.Path("ZMKARTEI.PRO").c_str());
    for (const auto& e : fs::directory_iterator(s.Dir())) pristine_[e.path().filename().string()] = Slurp(e.path());
    logDir_ = s.Dir() + ".log";
    fs::create_directories(logDir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(logDir_, ec);
  }

  void PutBackPristine() {
    for (const auto& e : fs::directory_iterator(s.Dir())) fs::remove_all(e.path());
    for (const auto& [name, bytes] : pristine_) std::ofstream(s.Path(name), std::ios::binary) << bytes;
    for (const auto& e : fs::directory_iterator(logDir_)) fs::remove_all(e.path());
  }

  // Whether kartei will offer the repair at its next start.
  bool RepairComing() const {
    const std::string base = s.Path(kBase);
    if (!SetLogPresent(base)) return false;
    const SetLogContents log = ReadSetLog(base);
    if (log.HeaderSound && log.Header.Owner == 'R') return true;
    return !restore::CheckCardSetAsLogged(base, log).sound;
  }

  // Whether kartei will set the .TAG aside at its next start (a kill between
  // a mark page and the header that names it leaves it damaged); a repair
  // builds the marks anew instead.
  bool MarksSetAsideComing(bool repair) const {
    const std::string base = s.Path(kBase);
    return !repair && fs::exists(base + ".TAG") && !restore::CheckCardSet(base, restore::CheckDepth::Quick).marksSound;
  }

  // kartei started again on the set, repairing when it offers to, confirming
  // the message about a mark index set aside, and left by Alt+X.
  RunResult Restart(bool repair, bool marksAside, const std::function<void(platform::ScriptedInput&)>& work = {}) const {
    // A confirmed window drops keys typed ahead: each key waits a moment.
    return s.Run({kBase}, [repair, marksAside, work](platform::ScriptedInput& in) {
      const auto key = [&in](int code) {
        in.PushCode(code);
        in.PushPause(20);
      };
      key(ui::kKeyEnter);
      if (repair) {
        key(ui::kKeyEnter);  // the explanation
        key('J');            // "Kartei jetzt reparieren ?"
        key(ui::kKeyEnter);  // repaired
      }
      if (marksAside) key(ui::kKeyEnter);  // "Die Markierungsdatei ... war beschädigt"
      if (work) work(in);
      in.PushPause(20);
      key(ui::kKeyAltX);
      key(ui::kKeyEnter);
    });
  }

  // The run without a kill: the set after each of its commands.
  std::vector<SetState> ReferenceStates(const Script& script) {
    PutBackPristine();
    std::vector<SetState> states{ReadSetOnDisk(s.Dir(), kBase)};
    pid_t pid = StartLoggedRun(s.Dir(), kBase, logDir_, script);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const int n = LastLogged(logDir_);
    for (int k = 1; k <= n; ++k) states.push_back(FromText(Slurp(logDir_ + "/state." + std::to_string(k))));
    return states;
  }

  Scenario s;
  std::map<std::string, std::string> pristine_;
  std::string logDir_;
};

std::string Show(const std::string& cp437) { return cp437::ToUtf8(cp437); }

TEST_F(CrashTest, KilledAnywhereLosesNoConfirmedCard) {
  const int kills = std::getenv("ZM_CRASH_KILLS") ? std::atoi(std::getenv("ZM_CRASH_KILLS")) : 200;
  const Script script = WorkScript(12, [](platform::ScriptedInput& in) {
    in.PushCodes({ui::kKeyAltX, ui::kKeyEnter});
  });
  const auto started = std::chrono::steady_clock::now();
  const std::vector<SetState> ref = ReferenceStates(script);
  const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_GT(ref.size(), 40u) << "the script should change the set at least 40 times";

  std::mt19937 random(20261223);
  int killed = 0, repairs = 0, lost = 0, wrong = 0, extra = 0, inFlightSeen = 0, marksSetAside = 0;
  // Half the kills at any moment of the run, half a moment after the set
  // reached the disk after a given command, inside the next one.
  for (int round = 0; killed < kills && round < 3 * kills; ++round) {
    PutBackPristine();
    pid_t pid = StartLoggedRun(s.Dir(), kBase, logDir_, script);
    if (round % 2 == 0) {
      const auto wait = std::uniform_int_distribution<long>(0, runTime.count())(random);
      std::this_thread::sleep_for(std::chrono::microseconds(wait));
    } else {
      const int after = std::uniform_int_distribution<int>(1, static_cast<int>(ref.size()) - 2)(random);
      for (int i = 0; i < 20000 && LastLogged(logDir_) < after; ++i) std::this_thread::sleep_for(std::chrono::microseconds(50));
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killed;

    const int k = LastLogged(logDir_);
    ASSERT_LT(static_cast<std::size_t>(k), ref.size());
    const SetState& confirmed = ref[static_cast<std::size_t>(k)];
    if (k > 0) {
      ASSERT_EQ(FromText(Slurp(logDir_ + "/state." + std::to_string(k))), confirmed) << "runs differ";
    }
    const SetState& next = static_cast<std::size_t>(k + 1) < ref.size() ? ref[static_cast<std::size_t>(k + 1)] : confirmed;

    const bool repair = RepairComing();
    repairs += repair ? 1 : 0;
    const std::string found = Show(restore::CheckCardSet(s.Path(kBase)).problem);
    const bool marksAside = MarksSetAsideComing(repair);
    marksSetAside += marksAside ? 1 : 0;
    RunResult r = Restart(repair, marksAside);
    if (r.exitCode != 0 && std::getenv("ZM_CRASH_KEEP")) fs::copy(s.Dir() + ".before", std::getenv("ZM_CRASH_KEEP"));
    ASSERT_EQ(r.exitCode, 0) << "round " << round << ", after command " << k << (repair ? ", repaired: " : ", ")
                             << found << "\n" << Screen(r);
    const SetState after = ReadSetOnDisk(s.Dir(), kBase);
    restore::SetCheckResult check = restore::CheckCardSet(s.Path(kBase));
    ASSERT_TRUE(check.sound) << Show(check.problem);
    EXPECT_FALSE(SetLogPresent(s.Path(kBase)));

    std::set<std::string> titles;
    for (const SetState* st : {&confirmed, &next, &after})
      for (const auto& [t, text] : *st) titles.insert(t);
    for (const std::string& t : titles) {
      const auto get = [&t](const SetState& st) { auto it = st.find(t); return it == st.end() ? std::string("-") : it->second; };
      const std::string a = get(after), p = get(confirmed), q = get(next);
      if (a == p || a == q) {
        if (a != p) ++inFlightSeen;
        continue;
      }
      // A card the command in flight deletes may have lost its mark first.
      if (q == "-" && a != "-" && p != "-" && a.substr(1) == p.substr(1)) {
        ++inFlightSeen;
        continue;
      }
      // A mark index set aside takes the marks along, never the cards.
      if (marksAside && a != "-" && ((p != "-" && a.substr(1) == p.substr(1)) || (q != "-" && a.substr(1) == q.substr(1))))
        continue;
      if (a == "-") ++lost;
      else if (p == "-" && q == "-") ++extra;
      else ++wrong;
      ADD_FAILURE() << "round " << round << " (after command " << k << "): card \"" << Show(t) << "\" is \"" << Show(a)
                    << "\", confirmed \"" << Show(p) << "\", next \"" << Show(q) << "\"";
    }
  }
  std::cout << "[ crash    ] " << killed << " kills, " << repairs << " repairs, " << marksSetAside
            << " mark indexes set aside, " << lost << " cards lost, " << wrong
            << " with wrong text, " << extra << " from nowhere; " << inFlightSeen
            << " cards of the command in flight were completed\n";
  RecordProperty("kills", killed);
  RecordProperty("repairs", repairs);
  RecordProperty("lost", lost);
  EXPECT_GE(killed, kills);
  EXPECT_EQ(lost + wrong + extra, 0);
}

TEST_F(CrashTest, ACardTypedAfterAKillNeverTakesTheRecordOfAConfirmedOne) {
  PutBackPristine();
  pid_t pid = StartLoggedRun(s.Dir(), kBase, logDir_, [](platform::ScriptedInput& in) {
    in.PushCodes({ui::kKeyEnter, ui::kKeyIns});
    in.PushText("Erste");
    in.PushCode(ui::kKeyEnter);
    in.PushText("vor dem Abbruch");
    in.PushCode(ui::kKeyEsc);
    in.PushAction([] { ::pause(); });  // the program hangs here until it is killed
  });
  for (int i = 0; i < 500 && LastLogged(logDir_) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(LastLogged(logDir_), 1);
  const SetState before = ReadSetOnDisk(s.Dir(), kBase);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  const bool repair = RepairComing();
  RunResult r = Restart(repair, MarksSetAsideComing(repair), [](platform::ScriptedInput& in) {
    in.PushCode(ui::kKeyIns);
    in.PushText("Zweite");
    in.PushCode(ui::kKeyEnter);
    in.PushText("nach dem Abbruch");
    in.PushCode(ui::kKeyEsc);
  });
  ASSERT_EQ(r.exitCode, 0) << Screen(r);
  SetState after = ReadSetOnDisk(s.Dir(), kBase);
  ASSERT_EQ(after.count("Zweite"), 1u);
  EXPECT_EQ(after["Zweite"], " |nach dem Abbruch | | ");
  after.erase("Zweite");
  EXPECT_EQ(after, before);  // "Erste" and every card of before, unchanged
  EXPECT_TRUE(restore::CheckCardSet(s.Path(kBase)).sound);
}

}  // namespace
}  // namespace crash_test
