// Test fixture of the card store tests: a scratch directory as the current
// directory and a fresh engine and card state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cards/card_state.h"
#include "platform/file_io.h"
#include "storage/engine.h"
#include "platform/testing/scratch_directory.h"

class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool started = false;
    if (!started) {
      StartStorageEngine();
      started = true;
    }
    ResetStorageEngine();
    ResetCardState();
    platform::FileFaults::Clear();
  }
  void TearDown() override {
    ResetStorageEngine();
    ResetCardState();
  }
  static std::string FileBytes(const std::string& name) { return platform::ReadFileBytes(name); }
  static void PutBytes(const std::string& name, const std::string& bytes) { platform::WriteFileBytes(name, bytes); }
  platform::ScratchDirectory scratch_;
};
