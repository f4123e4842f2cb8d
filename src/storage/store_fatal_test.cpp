/*
 * Drives the storage engine into its fatal stop and checks the steps on the way: the tone, the
 * window with the error code, the hook when one is set, then the halt. The fixture makes the halt
 * throw StoreHalted, so control returns to the test, and FatalCode turns that into the code the
 * window received.
 */
#include <cstdio>

#include "storage/record_file.h"
#include "storage/store_test_support.h"

namespace {

using StoreFatalTest = StoreTest;

TEST_F(StoreFatalTest, ToneWindowHookThenHalt) {
  StoreErrorHook = nullptr;
  g_store.StoreErrorHook = [this] {
    EXPECT_TRUE(g_store.InStoreErrorHandler);
    events.push_back("hook");
  };
  // Takes the place of the fixture's window so that its turn between tone and hook shows in
  // events. It must still fill windows, because FatalCode expects exactly one entry there.
  SetStoreFatalWindow([this](std::uint16_t code) {
    windows.push_back(code);
    events.push_back("window " + std::to_string(code));
  });
  EXPECT_EQ(FatalCode([] { StoreFatalWith(ErrWriteNoRecord); }), ErrWriteNoRecord);
  EXPECT_EQ(events, (std::vector<std::string>{"tone", "window 101", "hook"}));
  EXPECT_EQ(StoreError, ErrWriteNoRecord);
}

TEST_F(StoreFatalTest, ErrorInsideTheHookHaltsAtOnce) {
  RecordFile f;
  CreateRecordFile(f, "A.DAT", 20);
  int hookRuns = 0;
  // The read in here fails while the first error is still being handled, so the halt comes from
  // inside the hook, without a second tone or window.
  g_store.StoreErrorHook = [&] {
    ++hookRuns;
    char buf[20];
    ReadRecord(f, 5, buf);  // fails again
    ADD_FAILURE() << "the failing read returned";
  };
  EXPECT_EQ(FatalCode([&] { ReadRecord(f, 3, nullptr); }), ErrReadNoRecord);
  EXPECT_EQ(hookRuns, 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "tone"), 1);
  platform::CloseFile(f.File);
}

TEST_F(StoreFatalTest, WithoutHookTheHandlerFlagStaysOff) {
  EXPECT_EQ(FatalCode([] { StoreFatalWith(ErrNoMemory); }), ErrNoMemory);
  EXPECT_FALSE(g_store.InStoreErrorHandler);
}

TEST_F(StoreFatalTest, ConsoleWindowWithoutAScreen) {
  SetStoreFatalWindow(nullptr);
  SetStoreErrorTone(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  bool halted = false;
  // FatalCode cannot be used here: it counts entries in windows, and the recording window has just
  // been removed.
  try {
    StoreFatalWith(ErrWriteNoRecord);
  } catch (const StoreHalted& h) {
    halted = true;
    EXPECT_EQ(h.exitCode, 3);
  }
  std::fflush(stdout);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(halted);
  EXPECT_EQ(out, "\nTA E!\n101: E!\n");
  EXPECT_EQ(err, "") << "no bell when standard output is no terminal";
}

TEST_F(StoreFatalTest, StartResetsTheGlobalsButKeepsTheWindow) {
  StoreOk = false;
  StoreError = 7;
  g_store.StoreErrorHook = [] {};
  g_store.InStoreErrorHandler = true;
  StartStorageEngine();
  EXPECT_TRUE(StoreOk);
  EXPECT_EQ(StoreError, 0);
  EXPECT_FALSE(g_store.StoreErrorHook);
  EXPECT_FALSE(g_store.InStoreErrorHandler);
  ASSERT_NE(g_store.Cache, nullptr);
  ASSERT_NE(g_store.StoreScratch, nullptr);
  EXPECT_EQ(FatalCode([] { StoreFatalWith(1); }), 1) << "the installed window stays";
}

}  // namespace
