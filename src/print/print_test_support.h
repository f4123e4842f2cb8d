// Test fixture of the printing tests: a headless screen, a scratch directory
// as the current directory, fresh printing state, printer ports that lead
// nowhere unless a test says otherwise, and helpers for drivers and output.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>

#include "cards/card_state.h"
#include "frame/app_state.h"
#include "platform/file_io.h"
#include "platform/printer_port.h"
#include "platform/testing/scratch_directory.h"
#include "print/output_filter.h"
#include "print/print_state.h"
#include "ui/testing/headless_screen.h"

namespace print::testing {

class PrintTest : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    platform::FileFaults::Clear();
    platform::PrinterPortConfig config;
    config.devices[0] = config.devices[1] = "";
    config.spooler = "";
    config.status = [this](int port) {
      queried.push_back(port);
      if (statuses.empty()) return platform::kPrinterReady;
      int s = statuses.front();
      if (statuses.size() > 1) statuses.pop_front();
      return s;
    };
    platform::SetPrinterPortConfig(config);
    ResetPrintState();
    shell::ResetAppState();
    ResetCardState();
  }
  void TearDown() override {
    CloseOutput();
    platform::SetPrinterPortConfig({});
    platform::FileFaults::Clear();
    HeadlessScreen::TearDown();
  }

  // A driver NAME for the destination, entry codes as given; the output opened.
  void UseDriver(int destination, std::initializer_list<std::pair<int, std::string>> codes = {}) {
    PrinterDriver& d = g_print.Driver;
    ResetDriver(d);
    d.name = "PROBE";
    d.destination = static_cast<std::uint8_t>(destination);
    for (const auto& [entry, bytes] : codes) {
      DotCommand& e = d.Entry(entry);
      for (std::size_t i = 0; i < bytes.size(); ++i) e.codes[i] = static_cast<std::uint8_t>(bytes[i]);
      e.codeCount = static_cast<std::uint8_t>(bytes.size());
    }
    OpenOutput();
  }
  // The output file as the end of a job leaves it (the bytes are written
  // beside it until then).
  static std::string Output(const char* name = "PROBE.ASC") {
    platform::EndPrinterJob();
    return platform::ReadFileBytes(name);
  }

  // The whole screen as a person sees it, one row a line.
  static std::string Screen() {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += RowTrimmed(r) + "\n";
    return s;
  }
  // When the script gets there: the screen copied into `into`.  The pause
  // before it keeps the keys after it from the flush of an OK window.
  void CaptureScreen(std::string& into) {
    keys->PushPause(1);
    keys->PushAction([&into] { into = Screen(); });
  }

  // Statuses the port reports in turn (the last one stays); ready when empty.
  std::deque<int> statuses;
  std::vector<int> queried;
  platform::ScratchDirectory scratch{"zm_print"};
};

}  // namespace print::testing
