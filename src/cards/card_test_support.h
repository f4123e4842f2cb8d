// Test fixture of the card store tests: a scratch directory as the current
// directory and a fresh engine and card state.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>

#include "cards/card_file_info.h"
#include "cards/card_state.h"
#include "cards/card_store.h"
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
  // Every card of the set in the current directory: title -> its lines
  // joined by "|" (empty when the store does not open).
  static std::map<std::string, std::string> AllCards(const std::string& base) {
    ResetStorageEngine();
    std::map<std::string, std::string> out;
    CardStore store;
    OpenCardStore(store, base + ".DAT", base + ".ZKX");
    if (!StoreOk) return out;
    Card c;
    std::string found;
    for (ReadNextCard(store, c, found); StoreOk; ReadNextCard(store, c, found)) {
      std::string text;
      for (int i = 1; i <= CardLineCount; ++i) text += c.Lines[static_cast<std::size_t>(i)] + "|";
      out[c.Title] = text;
    }
    CloseCardStore(store);
    return out;
  }
  static void PutBytes(const std::string& name, const std::string& bytes) { platform::WriteFileBytes(name, bytes); }
  platform::ScratchDirectory scratch_;
};

// The bytes of an .INF file with the counts a clean close keeps in the
// unused end of the name field cleared: what the form fields make of it.
inline std::string InfFields(std::string inf) {
  if (inf.size() == static_cast<std::size_t>(CardFileInfoSize) &&
      UnpackCardFileInfo(reinterpret_cast<const unsigned char*>(inf.data())).Counts)
    std::fill(inf.begin() + MaxFormNameWithCounts + 1, inf.begin() + MaxFormNameLength + 1, '\0');
  return inf;
}
