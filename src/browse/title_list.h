// The two scrolling title lists: all titles (F10) and the marked titles.
// Sixteen titles at a time in title order, a bar moved with the keys,
// marking and unmarking from the list, quick search by the beginning of a
// title; leaving the list makes the card under the bar the current card.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cards/card.h"

namespace browse {

inline constexpr int kListRows = 16;
inline constexpr std::size_t kMaxQuickPrefix = 71;

struct TitleListState {
  int ListLeft = 2;
  int ListRight = 77;
  std::string TitleCaption;
  std::string MarkedCaption;
  std::string StartMarker;  // built from " Anfang der Liste "
  std::string EndMarker;    // built from "Ende der Liste"
  std::array<std::string, kListRows> ListRows;  // an empty row holds no title
  int ListBar = 1;                              // 1-16
  std::string QuickPrefix;
  std::string MarkedListStart;  // the first row when the marked list was left

  // Scratch, reused from one list to the next.
  bool markedOnly = false;
  bool afterEnd = false;
  std::string key;
  std::string step;
  std::string line;
  Card kept;
};
extern TitleListState g_titleList;

// Fresh state configured with the default place and empty captions.
void ResetTitleListState();

// Columns of the list window and the two captions (an empty caption gets
// the default one); builds the start and end markers.
void ConfigureTitleLists(int left, int right, std::string_view titleCaption, std::string_view markedCaption);

// F10, Suchen/"Liste der Kartentitel  F10".
void ShowTitleList();
// Markieren/"Liste der markierten Karten" (needs marks).
void ShowMarkedList();
// F1 in either list.
void ShowListHelp();

}  // namespace browse
