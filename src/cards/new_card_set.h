// A new card file set (none of its files exists yet) written under
// temporary names beside its place - B~$.DAT, B~$.ZKX, B~$.CRP (no set of
// up to 8 characters has such a name) - and put in place whole, under a
// journal (set_journal.h), only once it is complete and on disk.  Until then
// no program sees a set of that name; after a stop it is either not there
// or there whole.
#pragma once

#include <string>
#include <string_view>

struct CardStore;

std::string NewSetTempName(std::string_view base, std::string_view extension);

// Creates the store under the temporary names (files a stopped run left
// there are removed first).  StoreOk false when it cannot be created; the
// temporary files are gone then.
void CreateNewCardSet(CardStore& store, std::string_view base);
// Commits and closes the store and puts its files in place.  False (with
// the system's code in error, the temporary files gone) when a step failed.
bool InstallNewCardSet(CardStore& store, std::string_view base, int& error);
// Removes what CreateNewCardSet made (the store must be closed or dropped).
void DiscardNewCardSet(std::string_view base);
