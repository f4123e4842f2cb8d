// Replacing a set, cut short: kartimp (both forms) over a set with cards,
// kartrest on a set, and kartei renaming its set, each recorded; then at
// every commit, every rename and writes picked at random the disk a power
// cut could leave - and after every rename the disk a kill leaves - is
// built.  kartei started on it opens the whole old set or the whole new one
// (completing the moves a journal names), never a card with another card's
// text; the old cards are complete under the set's name or its backup
// names; and the tool run again ends with the new set.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "card_set_files.h"
#include "cut_support.h"
#include "platform/cp437.h"
#include "platform/file_lock.h"
#include "platform/testing/power_cut.h"
#include "recorded_run.h"
#include "restore/set_check.h"
#include "restore/set_rebuild.h"
#include "set_on_disk.h"
#include "storage/engine.h"
#include "tools/common/tool_failure.h"
#include "tools/common/tool_store_fatal.h"
#include "tools/import/card_import.h"
#include "ui/key_codes.h"

namespace crash_test {
namespace {

using platform::DirectoryImage;
using platform::DiskEvent;
using platform::DiskHistory;

const std::string kBase = "PC";

struct Tally {
  int cuts = 0, kills = 0, oldSets = 0, newSets = 0, mixed = 0, oldLost = 0, rerunsFailed = 0;
  std::string failures;
  void Fail(const std::string& what) {
    if (std::count(failures.begin(), failures.end(), '\n') < 6) failures += what + "\n";
  }
  std::string Text(const std::string& name) const {
    std::ostringstream out;
    out << name << ": " << cuts << " cuts and " << kills << " kills after a rename; opened old " << oldSets << ", new "
        << newSets << ", mixed or damaged " << mixed << "; old cards gone " << oldLost << "; reruns that failed "
        << rerunsFailed;
    return out.str();
  }
};

// The old cards as the backup names hold them (B.DT1, B.ZX1, B.CP1), read as
// a set of their own.
SetState Backup(const std::string& dir) {
  DirectoryImage files = platform::ReadDirectoryImage(dir), copy;
  for (const auto& [from, to] : {std::pair{"PC.DT1", "OLD.DAT"}, {"PC.ZX1", "OLD.ZKX"}, {"PC.CP1", "OLD.CRP"}})
    if (files.count(from) != 0) copy[to] = files[from];
  return StateOf(copy, "OLD");
}

struct Replacement {
  DiskHistory disk;
  SetState oldCards, newCards;  // texts only
};

// After the disk of a cut or a kill: kartei on the set, then a look at what
// it opened; with rerun, the tool again on the same disk.
void Judge(const Replacement& r, const DirectoryImage& disk, const std::string& where, const std::string& openAs,
           const std::function<int()>& rerun, Tally& t) {
  Scratch dir("replace");
  platform::WriteDirectoryImage(dir.Dir(), disk);
  const Restart k = RestartKartei(dir.Dir(), openAs, !where.starts_with("killed"));
  if (k.exitCode != 0) {
    ++t.mixed;
    t.Fail(where + ": kartei ended with " + std::to_string(k.exitCode) + "\n" + k.screen);
    return;
  }
  const SetState opened = TextsOnly(ReadSetOnDisk(dir.Dir(), kBase));
  const bool sound = restore::CheckCardSet(dir.Dir() + "/" + kBase).sound;
  if (sound && opened == r.oldCards) {
    ++t.oldSets;
  } else if (sound && opened == r.newCards) {
    ++t.newSets;
    if (r.oldCards != r.newCards && TextsOnly(Backup(dir.Dir())) != r.oldCards) {
      ++t.oldLost;
      t.Fail(where + ": the new set is there, the old cards are not under the backup names");
    }
  } else {
    ++t.mixed;
    t.Fail(where + ": kartei opened a set that is neither the old nor the new one (" + std::to_string(opened.size()) +
           " cards)");
  }
  if (!rerun) return;
  platform::WriteDirectoryImage(dir.Dir(), disk);
  Recording again = RecordInChild(dir.Dir(), [&rerun](platform::PowerCutRecorder&) { return rerun(); });
  if (!again.finished || TextsOnly(ReadSetOnDisk(dir.Dir(), kBase)) != r.newCards) {
    ++t.rerunsFailed;
    t.Fail(where + ": the tool run again did not end with the new set (exit status " + std::to_string(again.status) + ")");
  }
}

Tally CutReplacement(const Replacement& r, const std::string& openAs, const std::function<int()>& rerun,
                     std::uint32_t seed) {
  Tally t;
  for (std::size_t cut : CutPoints(r.disk, 60, seed)) {
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(cut));
    ++t.cuts;
    Judge(r, r.disk.AfterCut(cut, random), "cut after event " + std::to_string(cut), openAs, rerun, t);
    if (r.disk.Event(cut).kind == DiskEvent::Kind::Renamed) {
      ++t.kills;
      Judge(r, r.disk.AllWritten(cut), "killed after event " + std::to_string(cut), openAs, rerun, t);
    }
  }
  // The run done: its result is on disk whatever the cut after it.
  std::mt19937 random(seed);
  Tally end;
  Judge(r, r.disk.AfterCut(r.disk.EventCount(), random), "cut after the end", openAs, {}, end);
  if (end.newSets + (r.newCards == r.oldCards ? end.oldSets : 0) != 1) {
    ++t.mixed;
    t.Fail("a cut after the tool ended lost its set\n" + end.failures);
  }
  return t;
}

class ReplaceCut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(work_.Dir().empty());
    std::vector<cards_ui_test::CardSpec> cards;
    for (int i = 0; i < 12; ++i)
      cards.push_back({"Alt " + std::to_string(100 + i), {"alter Text " + std::to_string(i), "zweite Zeile"}, i % 3 == 0});
    cards_ui_test::MakeSet(work_.Dir(), kBase, cards);
    std::string interchange, csv = "Titel,Markierung,Text\r\n";
    for (int i = 0; i < 15; ++i) {
      const std::string title = "Neu " + std::to_string(200 + i);
      interchange += title + "\r\n \r\nneue Zeile " + std::to_string(i) + "\r\n";
      for (int l = 1; l < 15; ++l) interchange += "\r\n";
      csv += title + "," + (i % 2 == 0 ? "*" : "") + ",neue Zeile " + std::to_string(i) + "\r\n";
    }
    std::ofstream(work_.Dir() + "/PC.$$$", std::ios::binary) << interchange;
    std::ofstream(work_.Dir() + "/PC.CSV", std::ios::binary) << csv;
    pristine_ = platform::ReadDirectoryImage(work_.Dir());
  }

  // The tool's run recorded, with the set before and after it.
  Replacement Record(const std::function<int()>& body) {
    platform::WriteDirectoryImage(work_.Dir(), pristine_);
    Recording rec = RecordInChild(work_.Dir(), [&body](platform::PowerCutRecorder&) { return body(); });
    EXPECT_TRUE(rec.finished) << "exit status " << rec.status;
    Replacement r{DiskHistory(rec.before, rec.events), TextsOnly(StateOf(rec.before, kBase)), {}};
    r.newCards = TextsOnly(StateOf(r.disk.AllWritten(r.disk.EventCount()), kBase));
    return r;
  }

  void Expect(const Tally& t, const std::string& name) {
    std::cout << t.Text(name) << "\n";
    EXPECT_GT(t.cuts, 20);
    EXPECT_EQ(t.mixed + t.oldLost + t.rerunsFailed, 0) << t.Text(name) << "\n" << t.failures;
  }

  Scratch work_{"replacecut"};
  DirectoryImage pristine_;
};

// The tools' start: the console, the engine, the fatal stop of a tool.
void StartTool() {
  StartConsoleTool();
  StartStorageEngine();
  InstallToolStoreFatal();
}

int Import(bool csv) {
  StartTool();
  ImportOptions options;
  options.csv = csv;
  options.showCount = false;
  return ImportCardFile(kBase, options).rejected > 0 ? 4 : 0;
}

TEST_F(ReplaceCut, KartimpReplacesTheWholeSetOrNothing) {
  for (bool csv : {false, true}) {
    SCOPED_TRACE(csv ? "--csv" : "interchange");
    const auto body = [csv] { return Import(csv); };
    const Replacement r = Record(body);
    ASSERT_EQ(r.newCards.size(), 15u);
    ASSERT_EQ(r.oldCards.size(), 12u);
    Expect(CutReplacement(r, kBase, body, csv ? 31 : 32), csv ? "kartimp --csv" : "kartimp");
  }
}

TEST_F(ReplaceCut, KartrestKeepsEveryCardWhereverItStops) {
  const auto body = [] {
    StartTool();
    platform::FileLock lock;
    return restore::RestoreCardSet(kBase, lock).outcome == restore::RestoreOutcome::Done ? 0 : 1;
  };
  const Replacement r = Record(body);
  ASSERT_EQ(r.newCards, r.oldCards);
  Expect(CutReplacement(r, kBase, body, 33), "kartrest");
}

TEST_F(ReplaceCut, RenamingTheSetMovesAllItsFilesOrNone) {
  std::ofstream(work_.Dir() + "/ZMKARTEI.PRO", std::ios::binary)
      << "Zettelmeister 2.0 Profildatei\r\n\r\n.WORKFILE:" << kBase << "\r\n";
  constexpr int kAltD = 160, kCtrlY = 25;
  Recording rec = RecordInChild(work_.Dir(), [](platform::PowerCutRecorder& recorder) {
    return RunRecordedKartei(recorder, kBase, [](platform::ScriptedInput& in) {
      for (int code : {ui::kKeyEnter, kAltD, static_cast<int>('U'), kCtrlY}) {
        in.PushCode(code);
        in.PushPause(20);
      }
      in.PushText("neu");
      for (int code : {ui::kKeyEnter, static_cast<int>('j'), ui::kKeyAltX, ui::kKeyEnter}) {
        in.PushCode(code);
        in.PushPause(20);
      }
    });
  });
  ASSERT_TRUE(rec.finished);
  const DiskHistory disk(rec.before, rec.events);
  const SetState cards = TextsOnly(StateOf(rec.before, kBase));
  ASSERT_EQ(TextsOnly(StateOf(disk.AllWritten(disk.EventCount()), "NEU")), cards);
  Tally t;
  for (std::size_t cut : CutPoints(disk, 60, 34)) {
    std::mt19937 random(34u * 7919u + static_cast<std::uint32_t>(cut));
    const std::vector<std::pair<std::string, DirectoryImage>> disks = {
        {"cut after event " + std::to_string(cut), disk.AfterCut(cut, random)},
        {"killed after event " + std::to_string(cut), disk.AllWritten(cut)}};
    for (const auto& [where, image] : disks) {
      ++t.cuts;
      Scratch dir("rename");
      platform::WriteDirectoryImage(dir.Dir(), image);
      const Restart k = RestartKartei(dir.Dir(), "", !where.starts_with("killed"));
      const SetState old = TextsOnly(ReadSetOnDisk(dir.Dir(), kBase)), renamed = TextsOnly(ReadSetOnDisk(dir.Dir(), "NEU"));
      if (k.exitCode == 0 && old == cards && renamed.empty())
        ++t.oldSets;
      else if (k.exitCode == 0 && renamed == cards && old.empty())
        ++t.newSets;
      else {
        ++t.mixed;
        t.Fail(where + ": " + std::to_string(old.size()) + " cards under the old name, " +
               std::to_string(renamed.size()) + " under the new\n" + k.screen);
      }
    }
  }
  Expect(t, "rename");
}

}  // namespace
}  // namespace crash_test
