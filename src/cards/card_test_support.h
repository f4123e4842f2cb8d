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
    old_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/zm_cards_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    ResetStorageEngine();
    ResetCardState();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static std::string FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void PutBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::filesystem::path old_, dir_;
};
