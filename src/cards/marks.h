// Marks of the open card file set and the counting of cards and marks.
#pragma once

#include <string_view>

#include "cards/card.h"

// Add or remove the title in the mark index (MarkCard and MarkTitle first ask
// for 10 KB of free disk space); the counters follow.  Marking a marked card
// or unmarking an unmarked one changes nothing.
void MarkCard(Card& card);
void UnmarkCard(Card& card);
void MarkTitle(std::string_view title);
void UnmarkTitle(std::string_view title);

// Recount CardCount from the title index and MarkedCount from the mark index.
void CountCards();
void CountMarks();
