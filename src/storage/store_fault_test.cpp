// Every kind of failing file operation ends in the fatal stop with its code,
// running the hook once.
#include <functional>

#include "storage/key_index.h"
#include "storage/record_file.h"
#include "storage/store_test_support.h"

namespace {

using platform::FileFaults;
using platform::FileOp;

// Counts hook runs around injected file errors. A test prepares its files first, arms the fault
// last and then calls ExpectStop, so that the fault hits the intended operation.
class StoreFaultTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Set after the base SetUp, which resets the engine and would drop the hook.
    g_store.StoreErrorHook = [this] { ++hookRuns; };
  }
  // An index with several pages, flushed so nothing is in the cache.
  void MakeIndex(KeyIndex& ix) {
    CreateKeyIndex(ix, "T.ZKX", 10, false);
    for (int i = 0; i < 100; ++i) {
      // 37 and 100 share no factor, so each number from 0 to 99 comes once but out of order: key0,
      // key37, key74, key11 and so on.
      std::string k = "key" + std::to_string(i * 37 % 100);
      IndexInsert(ix, i + 1, k);
    }
    FlushKeyIndex(ix);
    // Installed again for callers that reset the engine just before.
    g_store.StoreErrorHook = [this] { ++hookRuns; };
  }
  // Needs hookRuns at 0 and the counting hook installed, since it expects exactly one run.
  void ExpectStop(const std::function<void()>& f, std::uint16_t code) {
    EXPECT_EQ(FatalCode(f), code);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(StoreError, code);
  }
  int hookRuns = 0;
  RecordFile f;
  KeyIndex ix;
  std::vector<unsigned char> rec = std::vector<unsigned char>(32, 'r');
};

TEST_F(StoreFaultTest, FailingOpenOfADataFileIsReported) {
  FileFaults::Fail(FileOp::Open, 1, 5);
  CreateRecordFile(f, "A.DAT", 32);
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(StoreError, 0);
  // The fault was used up by the create above, so this one makes the file that the opens below
  // refer to.
  CreateRecordFile(f, "A.DAT", 32);
  CloseRecordFile(f);
  FileFaults::Fail(FileOp::Open, 1, 4);
  OpenRecordFile(f, "A.DAT", 32);
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(StoreError, 4);
  FileFaults::Fail(FileOp::Open, 1, 5);
  OpenKeyIndex(ix, "A.DAT", 10, false);
  EXPECT_FALSE(StoreOk);
  EXPECT_EQ(StoreError, 5);
  EXPECT_TRUE(windows.empty());
  EXPECT_EQ(hookRuns, 0);
}

// An index that cannot be created stops the program with the system's code, whereas the failed
// create of a data file above only clears StoreOk.
TEST_F(StoreFaultTest, FailingCreateOfAnIndexStops) {
  for (int code : {2, 5}) {
    SCOPED_TRACE(code);
    hookRuns = 0;
    ResetStorageEngine();
    g_store.StoreErrorHook = [this] { ++hookRuns; };
    FileFaults::Fail(FileOp::Open, 1, code);
    ExpectStop([&] { CreateKeyIndex(ix, "T.ZKX", 10, false); }, static_cast<std::uint16_t>(code));
  }
}

struct FaultCase {
  const char* name;
  FileOp op;
  int error;       // 0: a short write
  std::uint16_t expected;
};

// The names steer the test: those with AtCreate skip the setup, and a name without a branch of its
// own ends in FlushRecordFile, as HeaderWriteAtFlush and Commit do. Failed reads and writes give
// the engine's own codes whatever the system error was; close and commit pass the system's code
// on, 6 and 29 here.
const std::vector<FaultCase>& DataCases() {
  static const std::vector<FaultCase> cases = {
      {"HeaderWriteAtCreate", FileOp::Write, 5, ErrWriteNoRecord},
      {"ShortHeaderWriteAtCreate", FileOp::Write, 0, ErrWriteNoRecord},
      {"HeaderReadAtOpen", FileOp::Read, 30, ErrReadNoRecord},
      {"RecordRead", FileOp::Read, 30, ErrReadNoRecord},
      {"RecordWrite", FileOp::Write, 39, ErrWriteNoRecord},
      {"ShortRecordWrite", FileOp::Write, 0, ErrWriteNoRecord},
      {"FreeRecordWrite", FileOp::Write, 5, ErrWriteNoRecord},
      {"FreeChainPopRead", FileOp::Read, 30, ErrReadNoRecord},
      {"HeaderWriteAtClose", FileOp::Write, 5, ErrWriteNoRecord},
      {"Close", FileOp::Close, 6, 6},
      {"HeaderWriteAtFlush", FileOp::Write, 0, ErrWriteNoRecord},
      {"Commit", FileOp::Commit, 29, 29},
  };
  return cases;
}

// With error 0 the op is ignored and the next write is cut short, so such cases only make sense
// for writes.
void Arm(const FaultCase& c) {
  if (c.error == 0)
    FileFaults::ShortWrite(1);
  else
    FileFaults::Fail(c.op, 1, c.error);
}

TEST_F(StoreFaultTest, DataFileFailuresStopWithTheirCode) {
  for (const FaultCase& c : DataCases()) {
    SCOPED_TRACE(c.name);
    ResetStorageEngine();
    FileFaults::Clear();
    hookRuns = 0;
    g_store.StoreErrorHook = [this] { ++hookRuns; };
    const std::string name = c.name;
    // Set up everything up to the step that fails.
    if (name.find("AtCreate") == std::string::npos) {
      CreateRecordFile(f, "A.DAT", 32);
      std::int32_t n;
      AddRecord(f, n, rec.data());
      // Two records keep the run of appends below 16, so the AddRecord of the RecordWrite cases
      // writes at once and meets the fault.
      AddRecord(f, n, rec.data());
      // Puts record 1 on the free chain, because taking a number reads the file only when it must
      // fetch a link.
      if (name == "FreeChainPopRead") FreeRecord(f, 1);
      if (name == "HeaderReadAtOpen") CloseRecordFile(f);
    }
    // Armed after the setup, whose own reads and writes would otherwise use up the fault.
    Arm(c);
    ExpectStop(
        [&] {
          std::int32_t n;
          std::vector<unsigned char> back(32);
          if (name.find("AtCreate") != std::string::npos) CreateRecordFile(f, "A.DAT", 32);
          else if (name == "HeaderReadAtOpen") OpenRecordFile(f, "A.DAT", 32);
          else if (name == "RecordRead") ReadRecord(f, 1, back.data());
          else if (name == "RecordWrite" || name == "ShortRecordWrite") AddRecord(f, n, rec.data());
          else if (name == "FreeRecordWrite") FreeRecord(f, 2);
          else if (name == "FreeChainPopRead") TakeRecordNumber(f, n);
          else if (name == "HeaderWriteAtClose" || name == "Close") CloseRecordFile(f);
          else FlushRecordFile(f);
        },
        c.expected);
    FileFaults::Clear();
    // The stop leaves the file open. The bare close frees the handle for the next case without
    // writing a header.
    platform::CloseFile(f.File);
  }
}

TEST_F(StoreFaultTest, PageReadFailureStops) {
  MakeIndex(ix);
  // MakeIndex left no page in the cache, so the search must read from the file and meets the
  // fault.
  FileFaults::Fail(FileOp::Read, 1, 30);
  std::string key = "key5";
  std::int32_t ref;
  ExpectStop([&] { IndexFind(ix, ref, key); }, ErrReadNoRecord);
}

TEST_F(StoreFaultTest, WriteBackFailureStops) {
  for (bool shortWrite : {false, true}) {
    SCOPED_TRACE(shortWrite);
    ResetStorageEngine();
    hookRuns = 0;
    MakeIndex(ix);
    std::string key = "new";
    IndexInsert(ix, 1, key);  // a dirty page in the cache
    if (shortWrite)
      FileFaults::ShortWrite(1);
    else
      FileFaults::Fail(FileOp::Write, 1, 39);
    // The inserted key has changed a page only in memory; the flush is the first to write it.
    ExpectStop([&] { FlushKeyIndex(ix); }, ErrWriteNoRecord);
    FileFaults::Clear();
    platform::CloseFile(ix.File);
  }
}

TEST_F(StoreFaultTest, EvictionWriteBackFailureStops) {
  // Must come before MakeIndex: the constructor resets the engine, and MakeIndex then installs the
  // hook again.
  PageCacheSize smallPool(10);  // the walk below must push pages out
  MakeIndex(ix);
  KeyIndex other;
  CreateKeyIndex(other, "O.ZKX", 10, false);
  for (int i = 0; i < 400; ++i) {
    std::string k = "o" + std::to_string(i);
    IndexInsert(other, i + 1, k);
  }
  // Leaves the other index with no changed pages, so the only page to be written during the walk
  // belongs to ix.
  FlushKeyIndex(other);
  // A dirty page of ix, then walking over the many pages of the other index
  // pushes it out.
  std::string key = "dirty";
  IndexInsert(ix, 1, key);
  FileFaults::Fail(FileOp::Write, 1, 39);
  ExpectStop(
      [&] {
        std::int32_t ref;
        IndexRewind(other);
        // The walk only reads. If no page were pushed out it would end with StoreOk false, and
        // FatalCode would report the absent stop.
        for (IndexNext(other, ref, key); StoreOk; IndexNext(other, ref, key)) {
        }
      },
      ErrWriteNoRecord);
  platform::CloseFile(other.File);
}

TEST_F(StoreFaultTest, IndexCloseAndCommitFailuresStop) {
  MakeIndex(ix);
  FileFaults::Fail(FileOp::Commit, 1, 29);
  ExpectStop([&] { FlushKeyIndex(ix); }, 29);
  // The stop in the flush left its error and the hook count behind; both must be cleared before
  // the close is tested on the same index.
  ResetStorageEngine();
  hookRuns = 0;
  g_store.StoreErrorHook = [this] { ++hookRuns; };
  FileFaults::Fail(FileOp::Close, 1, 6);
  ExpectStop([&] { CloseKeyIndex(ix); }, 6);
}

TEST_F(StoreFaultTest, ReleasedPageWriteFailureStops) {
  MakeIndex(ix);
  // Only a freed page writes during a remove (changed pages stay in the
  // cache), so the first remove that merges pages stops.
  bool inRemove = false;
  ExpectStop(
      [&] {
        for (int i = 0; i < 100; ++i) {
          // Starts each remove without changed pages. The fault is armed after this flush, which
          // would otherwise use it up.
          FlushKeyIndex(ix);
          FileFaults::Fail(FileOp::Write, 1, 5);
          std::string k = "key" + std::to_string(i);
          std::int32_t ref = 0;
          inRemove = true;
          IndexRemove(ix, ref, k);
          // Reached only when the remove returns. The stop throws past it, so a true flag at the
          // end shows that the remove stopped and not the flush.
          inRemove = false;
          // A remove that merged nothing leaves the fault unused, and the next flush would run
          // into it.
          FileFaults::Clear();
        }
      },
      ErrWriteNoRecord);
  EXPECT_TRUE(inRemove);
}

}  // namespace
