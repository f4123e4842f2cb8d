// Power cuts: kartei works through new cards, edits, deletes, marking, a
// merge and deleting the marked cards while every change it makes to the
// disk is recorded; then, for cuts at every commit and at writes chosen at
// random, the disk a power cut could leave is built (power_cut.h), kartei
// starts on it (repairing where it offers to), and the cards are compared
// with what kartei had confirmed: every card confirmed before the last
// moment at which everything was on disk is there with its text, no card
// has text it never had, no deleted card is back, and no set is opened in
// a state that is not sound without the repair being offered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "card_set_files.h"
#include "cut_support.h"
#include "platform/cp437.h"
#include "platform/testing/power_cut.h"
#include "recorded_run.h"
#include "restore/set_check.h"
#include "set_on_disk.h"
#include "ui/key_codes.h"

namespace crash_test {
namespace {

namespace fs = std::filesystem;
using platform::DirectoryImage;
using platform::DiskEvent;
using platform::DiskHistory;

constexpr int kAltD = 160, kAltM = 178;
const std::string kBase = "PC";

// The counts of one run of cuts.
struct Figures {
  int cuts = 0, repairs = 0, lost = 0, wrong = 0, back = 0, unsound = 0, openedDamaged = 0, miscounted = 0;
  std::string failures;  // the first few, for the message
  void Fail(const std::string& what) {
    if (std::count(failures.begin(), failures.end(), '\n') < 6) failures += what + "\n";
  }
  std::string Text(const std::string& name) const {
    std::ostringstream out;
    out << name << ": " << cuts << " cuts, " << repairs << " repaired; lost " << lost << ", wrong text " << wrong
        << ", back from the dead " << back << ", left unsound " << unsound << ", opened damaged without the offer "
        << openedDamaged << ", counts shown wrong " << miscounted;
    return out.str();
  }
};

// Judges the cards after a cut against the states it may be in: for every
// title, its text and its mark as in one of them (absent counting as a
// state of its own).
void Judge(const std::vector<const SetState*>& window, const SetState& after, Figures& f, const std::string& where) {
  std::set<std::string> titles;
  for (const SetState* st : window)
    for (const auto& [t, v] : *st) titles.insert(t);
  for (const auto& [t, v] : after) titles.insert(t);
  for (const std::string& t : titles) {
    const auto a = after.find(t);
    bool everywhere = true, somewhere = false, textSeen = false, markSeen = false;
    for (const SetState* st : window) {
      const auto it = st->find(t);
      if (it == st->end()) {
        everywhere = false;
        continue;
      }
      somewhere = true;
      if (a != after.end()) {
        textSeen = textSeen || it->second.substr(1) == a->second.substr(1);
        markSeen = markSeen || it->second[0] == a->second[0];
      }
    }
    const std::string title = cp437::ToUtf8(t);
    if (a == after.end()) {
      if (everywhere) {
        ++f.lost;
        f.Fail(where + ": lost " + title);
      }
    } else if (!somewhere) {
      ++f.back;
      f.Fail(where + ": there, but in no state it may be in: " + title);
    } else if (!textSeen || !markSeen) {
      ++f.wrong;
      f.Fail(where + ": " + title + " reads " + cp437::ToUtf8(a->second));
    }
  }
}

// A recorded kartei run: the disk's history and the set at every moment it
// confirmed (0: before the run).
struct KarteiHistory {
  DiskHistory disk;
  std::vector<std::size_t> marks;
  std::vector<SetState> states;
};

KarteiHistory RecordKartei(const std::string& dir, const std::function<void(platform::ScriptedInput&)>& script) {
  Recording rec = RecordInChild(dir, [&script](platform::PowerCutRecorder& r) {
    return RunRecordedKartei(r, kBase, script);
  });
  EXPECT_TRUE(rec.finished);
  KarteiHistory h{DiskHistory(rec.before, rec.events), {}, {}};
  // The record tells all the run did: it ends with the files the run left.
  const DirectoryImage replayed = h.disk.AllWritten(rec.events.size());
  const DirectoryImage left = platform::ReadDirectoryImage(dir);
  EXPECT_EQ(replayed.size(), left.size());
  for (const auto& [name, bytes] : left) {
    const auto it = replayed.find(name);
    EXPECT_TRUE(it != replayed.end() && it->second == bytes) << name;
  }
  h.states.push_back(StateOf(rec.before, kBase));
  for (std::size_t i = 0; i < rec.events.size(); ++i) {
    if (rec.events[i].kind != DiskEvent::Kind::Mark) continue;
    h.marks.push_back(i);
    h.states.push_back(FromText(rec.events[i].name));
  }
  // A kill at each of these moments: kartei then opens the set with the
  // cards it had.
  Scratch killed("killed");
  for (std::size_t m = 0; m < h.marks.size(); ++m) {
    platform::WriteDirectoryImage(killed.Dir(), h.disk.AllWritten(h.marks[m]));
    const Restart r = RestartKartei(killed.Dir(), kBase);
    EXPECT_EQ(r.exitCode, 0) << r.screen;
    EXPECT_FALSE(r.repairOffered) << "a kill at confirmed moment " << m + 1 << " needs no repair";
    EXPECT_EQ(ToText(ReadSetOnDisk(killed.Dir(), kBase)), ToText(h.states[m + 1])) << "killed at confirmed moment " << m + 1;
    const restore::SetCheckResult check = restore::CheckCardSet(killed.Dir() + "/" + kBase);
    EXPECT_EQ(r.cards, check.cards) << "killed at confirmed moment " << m + 1;
    EXPECT_EQ(r.marks, check.marks) << "killed at confirmed moment " << m + 1;
  }
  return h;
}

// Which cuts one test makes: each cut point (its shard's share) with
// `variants` disks a cut there could leave.
struct CutPlan {
  int randomWrites = 0;
  int variants = 1;
  int shards = 1, shard = 0;
  std::uint32_t seed = 1;
};

Figures CutKartei(const KarteiHistory& h, const CutPlan& plan) {
  Figures f;
  Scratch restart("restart");
  const std::vector<std::size_t> points = CutPoints(h.disk, plan.randomWrites, plan.seed);
  for (std::size_t p = static_cast<std::size_t>(plan.shard); p < points.size(); p += static_cast<std::size_t>(plan.shards)) {
    const std::size_t cut = points[p];
    for (int v = 0; v < plan.variants; ++v) {
      std::mt19937 random(plan.seed * 7919u + static_cast<std::uint32_t>(cut) * 31u + static_cast<std::uint32_t>(v));
      platform::WriteDirectoryImage(restart.Dir(), h.disk.AfterCut(cut, random));
      Restart r = RestartKartei(restart.Dir(), kBase, true);
      ++f.cuts;
      f.repairs += r.repairOffered ? 1 : 0;
      const std::string where = "cut after event " + std::to_string(cut) + " (" + std::to_string(v) + ")";
      if (r.exitCode != 0) {
        ++f.unsound;
        f.Fail(where + ": kartei ended with " + std::to_string(r.exitCode) + "\n" + r.screen);
        continue;
      }
      // The states the set may be in: from the last one that was all on
      // disk at the cut to the one the command in flight would confirm.
      std::size_t confirmed = 0;
      while (confirmed < h.marks.size() && h.marks[confirmed] <= cut) ++confirmed;
      std::size_t durable = confirmed;
      while (durable > 0 && h.disk.DurableBy(h.marks[durable - 1]) > cut) --durable;
      std::vector<const SetState*> window;
      for (std::size_t i = durable; i <= confirmed + 1 && i < h.states.size(); ++i) window.push_back(&h.states[i]);
      const Figures before = f;
      Judge(window, ReadSetOnDisk(restart.Dir(), kBase), f, where);
      const restore::SetCheckResult check = restore::CheckCardSet(restart.Dir() + "/" + kBase);
      if (!check.sound) {
        ++f.unsound;
        f.Fail(where + ": " + cp437::ToUtf8(check.problem));
      }
      // The counts it showed are those of the set it opened.
      if (check.sound && (r.cards != check.cards || r.marks != check.marks)) {
        ++f.miscounted;
        f.Fail(where + ": counted " + std::to_string(r.cards) + " cards and " + std::to_string(r.marks) +
               " marks, the set has " + std::to_string(check.cards) + " and " + std::to_string(check.marks));
      }
      const bool bad = f.lost + f.wrong + f.back + f.unsound > before.lost + before.wrong + before.back + before.unsound;
      if (bad && !r.repairOffered) ++f.openedDamaged;
      if (bad && std::getenv("ZM_CUT_KEEP") != nullptr) {
        std::mt19937 again(plan.seed * 7919u + static_cast<std::uint32_t>(cut) * 31u + static_cast<std::uint32_t>(v));
        platform::WriteDirectoryImage(std::string(std::getenv("ZM_CUT_KEEP")) + "/" + std::to_string(cut) + "-" +
                                          std::to_string(v),
                                      h.disk.AfterCut(cut, again));
        std::ofstream note(std::string(std::getenv("ZM_CUT_KEEP")) + "/" + std::to_string(cut) + "-" + std::to_string(v) + ".txt");
        note << "durable " << durable << " confirmed " << confirmed << " repair " << r.repairOffered << "\n";
        for (std::size_t i = 0; i < h.disk.EventCount(); ++i) {
          const DiskEvent& e = h.disk.Event(i);
          note << "event " << i << " kind " << static_cast<int>(e.kind) << " file " << e.file << " " << e.name << " "
               << e.to << " at " << e.offset << " bytes " << e.bytes.size() << "\n";
        }
        for (std::size_t i = durable; i <= confirmed + 1 && i < h.states.size(); ++i) note << "state " << i << "\n" << ToText(h.states[i]);
        note << "after\n" << ToText(ReadSetOnDisk(restart.Dir(), kBase));
      }
    }
  }
  return f;
}

// New cards (some of many chunks), copies, edits, deletes, marks by hand and
// by content, a merge of another set and deleting the marked cards.
void WorkScript(platform::ScriptedInput& in) {
  using namespace ui;
  const auto key = [&in](int code) {
    in.PushCode(code);
    in.PushPause(20);
  };
  key(kKeyEnter);
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    in.PushCode(kKeyIns);
    in.PushText("Neu " + n);
    in.PushCode(kKeyEnter);
    in.PushText("Inhalt " + n + " erste Zeile");
    for (int l = 0; l < (i % 3) * 5; ++l) {
      in.PushCode(kKeyEnter);
      in.PushText("Zeile " + std::to_string(l) + " " + std::string(50, static_cast<char>('a' + l)));
    }
    key(kKeyEsc);
    in.PushCode(kKeyF4);
    in.PushText("Kopie " + n);
    in.PushCode(kKeyEnter);
    in.PushText("kopiert " + n);
    key(kKeyEsc);
    key(kKeyPgDn);
    key(kKeyF2);
    in.PushText("E" + n + " ");
    key(kKeyEsc);
    key('+');
    in.PushCodes({kKeyPgDn, kKeyPgDn, kKeyDel});
    key('j');
    if (i == 2) {
      in.PushCodes({kAltD, 'H', 'Q', kKeyEnter});
      key('j');
      key(kKeyEnter);
    }
    if (i == 3) {
      in.PushCodes({kAltM, 'I'});
      in.PushText("Inhalt 1");
      key(kKeyEnter);
      key(kKeyEsc);
    }
    if (i == 4) {
      in.PushCodes({kAltM, 'S'});
      key('J');
      key(kKeyEsc);
    }
  }
  key(kKeyAltX);
  key(kKeyEnter);
}

// (FlushAfterWrite, shard): each shard makes its share of the cuts.
class PowerCut : public ::testing::TestWithParam<std::tuple<bool, int>> {
 protected:
  static constexpr int kShards = 4;
  void SetUp() override {
    ASSERT_FALSE(work_.Dir().empty());
    std::vector<cards_ui_test::CardSpec> cards;
    for (int i = 0; i < 20; ++i)
      cards.push_back({"Karte " + std::to_string(100 + i), {"Inhalt alt " + std::to_string(i), "zweite Zeile"}, i % 4 == 0});
    cards_ui_test::MakeSet(work_.Dir(), kBase, cards);
    cards_ui_test::MakeSet(work_.Dir(), "QUELLE",
                           {{"Quelle 1", {"aus der Quelle"}}, {"Quelle 2", {"auch"}, true}, {"Karte 101", {"doppelt"}}});
    std::ofstream(work_.Dir() + "/ZMKARTEI.PRO", std::ios::binary)
        << "Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:" << kBase << "\r\n.FLUSH   :" << (Flush() ? 1 : 0)
        << "\r\n";
  }
  static bool Flush() { return std::get<0>(GetParam()); }
  Scratch work_{"powercut"};
};

// With FlushAfterWrite on the last durable moment is the last confirmed
// command; with it off, the last checkpoint (the open, a full log).
TEST_P(PowerCut, NoCardConfirmedBeforeTheLastDurableMomentIsLostOrWrong) {
  const KarteiHistory h = RecordKartei(work_.Dir(), WorkScript);
  ASSERT_GT(h.marks.size(), 30u) << "the script should confirm many changes";
  CutPlan plan;
  plan.randomWrites = Flush() ? 200 : 400;
  plan.variants = Flush() ? 2 : 3;
  plan.shards = kShards;
  plan.shard = std::get<1>(GetParam());
  plan.seed = Flush() ? 24 : 25;
  // More disks than CI makes, on demand: ZM_CUT_VARIANTS per cut point,
  // ZM_CUT_SEED for other ones.
  if (const char* v = std::getenv("ZM_CUT_VARIANTS")) plan.variants = std::atoi(v);
  if (const char* seed = std::getenv("ZM_CUT_SEED")) plan.seed = static_cast<std::uint32_t>(std::atoi(seed));
  const Figures f = CutKartei(h, plan);
  const std::string name = std::string("FlushAfterWrite ") + (Flush() ? "on" : "off") + ", shard " +
                           std::to_string(plan.shard);
  std::cout << f.Text(name) << " (the run: " << h.disk.EventCount() << " events, " << h.marks.size()
            << " confirmed moments)\n";
  EXPECT_GT(f.cuts, 100);
  EXPECT_EQ(f.lost + f.wrong + f.back + f.unsound + f.openedDamaged + f.miscounted, 0) << f.Text(name) << "\n" << f.failures;
}

// A mark by hand changes only the .TAG; the next command, a long new card,
// writes a note over many sectors.  A cut while that note goes to the disk
// must not leave a log that calls the set the one before the mark (whose
// counts would then be shown).
TEST(PowerCutMarks, TheCountsShownAfterACutAreThoseOfTheSet) {
  Scratch work("powercut-marks");
  std::vector<cards_ui_test::CardSpec> cards;
  for (int i = 0; i < 8; ++i) cards.push_back({"Karte " + std::to_string(i), {"Inhalt"}, false});
  cards_ui_test::MakeSet(work.Dir(), kBase, cards);
  std::ofstream(work.Dir() + "/ZMKARTEI.PRO", std::ios::binary)
      << "Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:" << kBase << "\r\n.FLUSH   :1\r\n";
  const KarteiHistory h = RecordKartei(work.Dir(), [](platform::ScriptedInput& in) {
    const auto key = [&in](int code) {
      in.PushCode(code);
      in.PushPause(20);
    };
    key(ui::kKeyEnter);
    for (int i = 0; i < 4; ++i) {
      key('+');
      in.PushCode(ui::kKeyIns);
      in.PushText("Neu " + std::to_string(i));
      for (int l = 0; l < 20; ++l) {
        in.PushCode(ui::kKeyEnter);
        in.PushText(std::string(60, static_cast<char>('a' + l)));
      }
      key(ui::kKeyEsc);
    }
    key(ui::kKeyAltX);
    key(ui::kKeyEnter);
  });
  CutPlan plan;
  plan.randomWrites = 1 << 20;  // every write
  plan.variants = 4;
  plan.seed = 31;
  const Figures f = CutKartei(h, plan);
  std::cout << f.Text("marks") << "\n";
  EXPECT_GT(f.cuts, 50);
  EXPECT_EQ(f.lost + f.wrong + f.back + f.unsound + f.openedDamaged + f.miscounted, 0) << f.Text("marks") << "\n"
                                                                                      << f.failures;
}

INSTANTIATE_TEST_SUITE_P(Shards, PowerCut, ::testing::Combine(::testing::Bool(), ::testing::Range(0, 4)),
                         [](const ::testing::TestParamInfo<PowerCut::ParamType>& p) {
                           return std::string(std::get<0>(p.param) ? "Flush" : "NoFlush") + std::to_string(std::get<1>(p.param));
                         });

}  // namespace
}  // namespace crash_test
