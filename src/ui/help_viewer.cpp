/*
 * Loads help text from a file, divides it into pages and shows them one at a time. ShowHelp sets
 * up the global viewer, forms the key with HelpKey and has LoadHelpTopic fill the pages; RunViewer
 * then draws and reads keys until the window is closed, while a failed load gives only a message.
 * In the file a line starting with "*" heads a topic and one starting with "." sets a page title.
 */
#include "ui/help_viewer.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/data_files.h"
#include "platform/text_file.h"
#include "ui/dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/screen_kit.h"
#include "ui/text_helpers.h"

namespace ui {

HelpViewer g_helpViewer;

namespace {

// Equals HelpKey(0, 0); with this key the whole file is shown instead of one topic.
constexpr std::string_view kAllTopics = "* 0 0";
constexpr std::size_t kKeyLength = 5;
constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kMaxTitle = 40;

bool StartsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// Builds the pages from the lines after the topic header (or from the first
// line of the file when `whole`).
void ReadPages(platform::TextFileReader& in, bool whole, std::vector<HelpPage>& pages) {
  // One page exists from the start, so pages.back() is valid even before the first line is read.
  pages.assign(1, HelpPage{});
  std::string title, line;
  auto pageFull = [&] { return static_cast<int>(pages.back().lines.size()) >= kHelpLinesPerPage; };
  auto newPage = [&] { pages.push_back(HelpPage{title, {}}); };
  while (in.ReadLine(line, kMaxLine)) {
    if (StartsWith(line, "*")) {
      if (!whole) break;
      // A further topic begins on a fresh page, which keeps the last title until a "." line
      // changes it.
      if (!pages.back().lines.empty()) newPage();
      continue;
    }
    if (StartsWith(line, ".")) {
      title = ("M/ " + line.substr(1) + " ").substr(0, kMaxTitle);
      // A title arriving on a full page belongs to the next one; on a page with room left it
      // replaces the title of that whole page.
      if (pageFull()) newPage();
      pages.back().title = title;
      continue;
    }
    if (pageFull()) newPage();
    pages.back().lines.push_back(line.substr(0, MessageWindow::kLineWidth));
  }
  // Removes an empty page left by a closing header or title, but keeps a lone one, because
  // DrawPage needs a page to show.
  if (pages.size() > 1 && pages.back().lines.empty()) pages.pop_back();
}

// The fixed size: line 0 of 49 blanks and character 255, ten spacer lines.
void SizeWindow(MessageWindow& w) {
  w.SetLine(0, std::string(49, ' ') + '\xFF');
  for (int i = 1; i < kHelpLinesPerPage; ++i) w.SetLine(i, ";");
}

// The four texts are all nine columns wide, so each one completely covers the one before.
std::string_view PageIndicator(bool before, bool after) {
  if (before && after) return "PgUp/PgDn";
  if (after) return "─────PgDn"_cp;
  if (before) return "─────PgUp"_cp;
  return "─────────"_cp;
}

void DrawPage(HelpViewer& v) {
  MessageWindow& w = v.window;
  const HelpPage& p = v.pages[static_cast<std::size_t>(v.page)];
  const int inside = w.x2 - w.x1 - 1;
  ClearRect(w.x1 + 1, w.y1 + 1, w.x2 - 1, w.y2 - 1, w.fg, w.bg);
  w.title = p.title;
  w.Redraw();
  for (std::size_t i = 0; i < p.lines.size(); ++i)
    WriteCharsAt(w.x1 + 1 + w.margin, w.y1 + 1 + static_cast<int>(i), JustifyLeft(p.lines[i], inside - w.margin));
  const bool after = v.page + 1 < static_cast<int>(v.pages.size());
  // Written after Redraw because it lies on the bottom frame line.
  WriteAt(w.x2 - 11, w.y2, w.fg, w.bg, PageIndicator(v.page > 0, after));
}

void RunViewer(HelpViewer& v) {
  SizeWindow(v.window);
  v.window.title.clear();
  v.window.Show("");
  v.page = 0;
  for (bool open = true; open;) {
    DrawPage(v);
    switch (ReadKeyCode()) {
      case kKeyPgDn:
        if (v.page + 1 < static_cast<int>(v.pages.size()))
          ++v.page;
        else
          ErrorTone();
        break;
      case kKeyPgUp:
        if (v.page > 0)
          --v.page;
        else
          ErrorTone();
        break;
      case kKeyEnter:
      case kKeyEsc:
      case kMouseClick:
      case kMouseCancel:
      case kKeyF10:
        open = false;
        break;
      default:
        break;
    }
  }
  v.window.Hide();
}

// The global instance in the help colours and with the shadow setting.
void InitViewer(HelpViewer& v) {
  const DialogSettings& s = g_dialogSettings;
  // Starts from a fresh object, so changed colours or shadow settings take effect at the next
  // call.
  v = HelpViewer{};
  for (MessageWindow* w : {&v.window, static_cast<MessageWindow*>(&v.messages)}) {
    w->Init(1, 1, 80, 25, s.HelpFore, s.HelpBack, kFrameSingle, "", true, s.ShadowOn);
    w->SetColours(s.HelpFore, s.HelpBack);
    w->margin = 1;
  }
  v.window.centred = false;
  v.messages.centred = true;
  v.fileName = platform::FindDataFile(kHelpFileName);
}

}  // namespace

std::string HelpKey(int menu, int item) {
  char key[16];
  // The remainder keeps each number to two places, padded with a blank: menu 3, item 12 gives "*
  // 312".
  std::snprintf(key, sizeof key, "*%2d%2d", menu % 100, item % 100);
  return key;
}

HelpLoad LoadHelpTopic(std::string_view fileName, std::string_view key, std::vector<HelpPage>& pages) {
  pages.clear();
  platform::TextFileReader in;
  if (fileName.empty() || in.Open(fileName) != 0) return HelpLoad::NoFile;
  const bool whole = key == kAllTopics;
  if (!whole) {
    std::string line;
    // A line shorter than the key cannot match, and text behind the key on the header line is
    // ignored.
    bool found = false;
    while (!found && in.ReadLine(line, kMaxLine)) found = line.size() >= kKeyLength && StartsWith(line, key);
    if (!found) return HelpLoad::NoTopic;
  }
  // The reader now stands just behind the topic header, or at the start of the file for the whole
  // text.
  ReadPages(in, whole, pages);
  return HelpLoad::Ok;
}

void ShowHelp(int menu, int item) {
  HelpViewer& v = g_helpViewer;
  InitViewer(v);
  v.key = HelpKey(menu, item);
  switch (LoadHelpTopic(v.fileName, v.key, v.pages)) {
    case HelpLoad::NoFile:
      v.messages.ShowOk("Hilfedatei kann nicht gefunden werden");
      break;
    case HelpLoad::NoTopic:
      v.messages.ShowOk("Kein Hilfetext definiert");
      break;
    case HelpLoad::Ok:
      RunViewer(v);
      break;
  }
  // Empties the global viewer, so the loaded pages are not held until the next call.
  v = HelpViewer{};
}

}  // namespace ui
