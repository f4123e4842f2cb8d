// The importer run in-process with failures injected at the file layer: the
// set it would replace stays as it was, to the byte.
#include "tools/import/card_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "cards/card_file_set.h"
#include "cards/card_state.h"
#include "cards/card_test_support.h"
#include "cards/marks.h"
#include "platform/file_io.h"
#include "platform/halt.h"
#include "tools/common/tool_store_fatal.h"

namespace {

namespace fs = std::filesystem;

struct ToolHalted {
  int code;
};

std::string InterchangeText(int cards) {
  std::string s;
  for (int i = 0; i < cards; ++i) {
    s += "Neu " + std::to_string(i) + "\r\n\r\n";
    for (int l = 1; l <= 15; ++l) s += "Zeile " + std::to_string(l) + std::string(50, '-') + "\r\n";
  }
  return s;
}

class ImportFaultTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    InstallToolStoreFatal();
    platform::SetHaltHandler([](int code) { throw ToolHalted{code}; });
  }
  void TearDown() override {
    platform::FileFaults::Clear();
    platform::SetHaltHandler(nullptr);
    SetStoreFatalWindow(nullptr);
    SetStoreErrorTone(nullptr);
    StoreErrorHook = nullptr;
    SetToolCleanup(nullptr);
    CardTest::TearDown();
  }
  static int Run(const std::string& argument) {
    ResetStorageEngine();
    InstallToolStoreFatal();
    try {
      ImportInterchangeFile(argument, false);
      return 0;
    } catch (const ToolHalted& h) {
      return h.code;
    }
  }
  static std::map<std::string, std::string> Directory() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(".")) files[e.path().filename().string()] = FileBytes(e.path().filename().string());
    return files;
  }
  static void PutDirectory(const std::map<std::string, std::string>& files) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
    for (const auto& [name, bytes] : files) PutBytes(name, bytes);
  }
};

TEST_F(ImportFaultTest, AnInjectedFailureLeavesTheOldSetByteIdentical) {
  // The old set: cards, marks and a form name.
  ASSERT_EQ(OpenCardSetFiles("IMP"), CardSetOpenResult::Created);
  for (const char* t : {"Alt 1", "Alt 2", "Alt 3"}) {
    Card c;
    c.Title = t;
    c.Lines[1] = "alter Inhalt";
    WriteCard(g_cards.Store, c, c.Title, true);
  }
  MarkTitle("Alt 2");
  g_cards.Info.FormName = "BRIEF";
  CloseCardSetFiles();
  ResetCardState();
  PutBytes("IMP.$$$", InterchangeText(40));
  const std::map<std::string, std::string> before = Directory();

  // How many operations of each kind a whole import does (on another name).
  PutBytes("PROBE.$$$", InterchangeText(40));
  platform::FileFaults::Clear();
  ASSERT_EQ(Run("PROBE"), 0);
  std::map<platform::FileOp, int> total;
  for (platform::FileOp op : {platform::FileOp::Open, platform::FileOp::Read, platform::FileOp::Write,
                              platform::FileOp::Close, platform::FileOp::Commit, platform::FileOp::Rename})
    total[op] = platform::FileFaults::Done(op);
  ASSERT_GT(total[platform::FileOp::Write], 20);  // records go out in batches
  ASSERT_EQ(total[platform::FileOp::Rename], 3);  // a new set: the three files put in place
  total[platform::FileOp::Rename] = 7;  // replacing IMP: four old files aside, three new ones in
  for (const char* ext : {".DAT", ".ZKX", ".CRP", ".$$$"}) fs::remove(std::string("PROBE") + ext);

  int failed = 0;
  for (auto [op, count] : total) {
    const int step = count > 40 ? count / 40 : 1;
    for (int nth = 1; nth <= count; nth += step) {
      for (bool shortWrite : {false, true}) {
        if (shortWrite && op != platform::FileOp::Write) continue;
        SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(op) << " #" << nth << (shortWrite ? " short" : ""));
        PutDirectory(before);
        platform::FileFaults::Clear();
        if (shortWrite)
          platform::FileFaults::ShortWrite(nth);
        else
          platform::FileFaults::Fail(op, nth, 39);
        const int code = Run("IMP");
        platform::FileFaults::Clear();
        if (code == 0) continue;  // the fault hit a step whose failure changes nothing (closing the input)
        ++failed;
        EXPECT_TRUE(code == 1 || code == 2) << code;
        EXPECT_EQ(Directory(), before);  // the old set to the byte, nothing left over
      }
    }
  }
  std::cout << "[ faults   ] " << failed << " injected failures, the old set unchanged after each\n";
  EXPECT_GT(failed, 50);  // the faults did stop the import at many points
}

TEST_F(ImportFaultTest, TheSetIsReplacedOnlyWhenTheImportSucceeded) {
  PutBytes("IMP.$$$", InterchangeText(3));
  ASSERT_EQ(Run("IMP"), 0);
  const std::string first = FileBytes("IMP.DAT");
  // A read error half-way through: the set of the first run stays.
  PutBytes("IMP.$$$", InterchangeText(200));
  platform::FileFaults::Fail(platform::FileOp::Read, 2);
  EXPECT_EQ(Run("IMP"), 2);
  platform::FileFaults::Clear();
  EXPECT_EQ(FileBytes("IMP.DAT"), first);
  EXPECT_FALSE(platform::NameTaken("IMP~$.DAT"));
  EXPECT_FALSE(platform::NameTaken("IMP.DT1"));
}

}  // namespace
