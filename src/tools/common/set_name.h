// The names the tools accept for a card file set: the names kartei can
// open, checked before anything is written, so no tool makes a set (or an
// export named after one) that kartei cannot open.
//
// A set name is the name part of the argument without its extension (a
// directory before it is allowed): 1-8 characters, none of them a blank, a
// control character or one of . " * + , / : ; < = > ? [ \ ] | — the rule
// platform::IsPlainBaseName applies to the name in the profile.  So letters,
// digits, umlauts, "_" and "-" are all right.  Letter case does not matter:
// files are found case-blind (file_io.h).
#pragma once

#include <string>
#include <string_view>

// Empty when the argument names a usable set; else the message (code page
// 437) saying what is wrong with the name and what the rule is.
std::string SetNameProblem(std::string_view argument);

// A usable name made from the argument's name part: its allowed characters
// other than blanks, upper-cased, at most 8 ("KARTEI" when none is left).
std::string SuggestedSetName(std::string_view argument);
