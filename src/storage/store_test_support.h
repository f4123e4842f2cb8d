// Shared fixture of the engine's tests: a scratch directory as the current
// one, a fresh engine, a halt that throws, and a recording fatal window.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/halt.h"
#include "storage/engine.h"
#include "storage/little_endian.h"
#include "storage/page_cache.h"
#include "platform/testing/scratch_directory.h"

// A pool of this many slots (and bytes of the packed level) for one test,
// the default size again at its end; the engine starts afresh both times.
struct PageCacheSize {
  explicit PageCacheSize(int slots, std::size_t packedBytes = kDefaultPacked) {
    SetPageCacheSlots(slots);
    SetPackedPageBytes(packedBytes);
    ResetStorageEngine();
  }
  ~PageCacheSize() {
    SetPageCacheSlots(0);
    SetPackedPageBytes(kDefaultPacked);
    ResetStorageEngine();
  }
  PageCacheSize(const PageCacheSize&) = delete;
  PageCacheSize& operator=(const PageCacheSize&) = delete;
};

struct StoreHalted {
  int exitCode;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::FileFaults::Clear();
    ResetStorageEngine();
    SetStoreFatalWindow([this](std::uint16_t code) { windows.push_back(code); });
    SetStoreErrorTone([this] { events.push_back("tone"); });
    platform::SetHaltHandler([](int code) { throw StoreHalted{code}; });
  }
  void TearDown() override {
    platform::FileFaults::Clear();
    platform::SetHaltHandler(nullptr);
    SetStoreFatalWindow(nullptr);
    SetStoreErrorTone(nullptr);
    ResetStorageEngine();
  }

  // Runs f, which must end in the fatal stop; returns the code the window
  // showed.  The window must have been shown exactly once.
  template <class F>
  std::uint16_t FatalCode(F&& f) {
    windows.clear();
    try {
      f();
    } catch (const StoreHalted& h) {
      EXPECT_EQ(h.exitCode, platform::kExitStopped);
      EXPECT_EQ(windows.size(), 1u);
      return windows.empty() ? 0 : windows.back();
    }
    ADD_FAILURE() << "no fatal stop";
    return 0;
  }

  static std::vector<unsigned char> FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void PutBytes(const std::string& name, std::int64_t offset, const std::vector<unsigned char>& bytes) {
    std::fstream io(name, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(offset);
    io.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void PutI32(const std::string& name, std::int64_t offset, std::int32_t v) {
    std::vector<unsigned char> b(4);
    StoreI32(b.data(), v);
    PutBytes(name, offset, b);
  }
  static std::int32_t I32At(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return LoadI32(bytes.data() + offset);
  }

  std::vector<std::uint16_t> windows;
  std::vector<std::string> events;
  platform::ScratchDirectory scratch_;
};
