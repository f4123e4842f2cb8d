// The search commands: a card by its exact title, and the three walks over
// the card file in title order that look for a part of the title, of the
// content, or of both.  In search mode each hit is shown highlighted and the
// user goes on or stops; in mark mode every card that matches is marked.
#pragma once

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "browse/content_prefilter.h"
#include "browse/text_match.h"
#include "cards/card.h"

namespace browse {

struct SearchState {
  // Remembered for the run, shared by the search and the mark command of
  // the same kind; up to 35 characters each.
  std::string TitleSearchWord;
  std::string ContentSearchWord;
  std::string CardSearchWord;
  // Called for every hit a walk meets, in the order met: the card's title
  // and the content line (0: the title).  Unset: nothing is called.
  std::function<void(const std::string& title, int line)> HitSeen;
  // Content walks read only the cards the pass over the data file points
  // at; false reads every card (the same hits, slower).
  bool UsePrefilter = true;

  // Scratch of the walks, reused so a walk does not allocate per card.
  SearchArea area;
  Card kept;  // the card to return to
  std::string upperWord;
  std::string title;
  std::string found;
  std::string entry;
  std::string barText;  // the choice text of the footer bar outside a walk
  ContentPrefilter prefilter;  // which cards may hold the word
};
extern SearchState g_search;

// Fresh state: empty words.
void ResetSearchState();

// Suchen/"eXakter Kartentitel".
void SearchExactTitle();
// Suchen/"inhalt im Kartentitel" (false), Markieren/"nach Kartentitel
// markieren" (true).
void ScanTitles(bool markMode);
// Suchen/"Inhalt in der Karte", Markieren/"nach Inhalt      markieren".
void ScanContent(bool markMode);
// Suchen/"in Gesamter Karte", Markieren/"nach Gesamter Karte".
void ScanWholeCard(bool markMode);

}  // namespace browse
