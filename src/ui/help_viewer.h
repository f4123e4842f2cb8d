// The help viewer: F1 in the menus shows the topic of the highlighted menu
// item from the help file "ZMKARTEI.HLP", page by page, in a window of fixed
// size (52 x 11 inside, columns 13-66 and rows 7-19 on 25 rows).
//
// Help file: text lines (CR LF), code page 437.  A topic starts with a line
// whose first five characters are its key: "*", the menu number and the
// item number, each right-aligned in two characters ("* 3 1"; item 0 is the
// menu's own topic); the rest of that line is ignored.  The lines up to the
// next line starting with "*" are the topic's text.  A text line starting
// with "." sets the window title (centred, the dot dropped) and is not
// shown.  The key "* 0 0" shows the whole file, where each "*" line only
// ends a page.  The file is looked for in the current directory, then
// beside the program, then in the installed data directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/message_window.h"

namespace ui {

inline constexpr std::string_view kHelpFileName = "ZMKARTEI.HLP";
inline constexpr int kHelpLinesPerPage = 11;
inline constexpr int kHelpTextWidth = 50;  // inside width less the two margins

struct HelpPage {
  std::string title;               // window title, "" for none
  std::vector<std::string> lines;  // up to kHelpLinesPerPage
};

enum class HelpLoad { Ok, NoFile, NoTopic };

struct HelpViewer {
  MessageWindow window;  // help colours, frame 1, margin 1, left-aligned
  OkWindow messages;     // its messages, in the same colours
  std::string fileName;
  std::string key;
  std::vector<HelpPage> pages;
  int page = 0;  // index of the page shown
};
extern HelpViewer g_helpViewer;

// "*" + menu and item right-aligned in two characters each.
std::string HelpKey(int menu, int item);
// The pages of the topic with this key (the whole file for "* 0 0").
HelpLoad LoadHelpTopic(std::string_view fileName, std::string_view key, std::vector<HelpPage>& pages);

// Shows the topic of (menu, item), or "Hilfedatei kann nicht gefunden
// werden" / "Kein Hilfetext definiert".  PgDn and PgUp page (ErrorTone when
// there is no page to go to); Enter, Esc, a click and F10 close.
void ShowHelp(int menu, int item);

}  // namespace ui
