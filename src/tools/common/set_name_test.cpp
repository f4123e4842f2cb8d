/*
 * Runs SetNameProblem over a table of arguments with the full expected message, and checks
 * SuggestedSetName by fixed results and by feeding them back to SetNameProblem. The messages are
 * in code page 437, so the expected texts are converted from UTF-8 before they are compared.
 */
#include "tools/common/set_name.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace {

constexpr std::string_view kRule =
    " Der Name einer Kartei hat 1 bis 8 Zeichen (Buchstaben, Ziffern, Umlaute, _ oder -), ohne Leerzeichen und ohne"
    " die Zeichen . \" * + , / : ; < = > ? [ \\ ] |.";

// The rows also fix the order of the findings: length first, then the blank, then another
// character. "a.b.csv" shows that only the last extension is removed, so the remaining dot counts
// as a bad character.
TEST(SetNameTest, NamesKarteiCanOpenPassAndOthersAreToldWhy) {
  struct Case {
    std::string argument;
    std::string problem;  // "" when the name is usable; else what comes before the rule
  } cases[] = {
      {"ADRESSEN", ""},
      {"adr", ""},
      {std::string("Müller"_cp), ""},
      {"A_B-1", ""},
      {"daten/ADR.csv", ""},  // a directory before it, an extension after it
      {"ADR.TXT", ""},
      {"Meine Adressen.csv", "Fehler: \"Meine Adressen\" kann nicht der Name einer Kartei sein: er hat 14 Zeichen und "
                             "enthält ein Leerzeichen."},
      {"ADRESSEN1", "Fehler: \"ADRESSEN1\" kann nicht der Name einer Kartei sein: er hat 9 Zeichen."},
      {"a b", "Fehler: \"a b\" kann nicht der Name einer Kartei sein: er enthält ein Leerzeichen."},
      {"a;b", "Fehler: \"a;b\" kann nicht der Name einer Kartei sein: er enthält das Zeichen \";\"."},
      {"a.b.csv", "Fehler: \"a.b\" kann nicht der Name einer Kartei sein: er enthält das Zeichen \".\"."},
      {"a\tb", "Fehler: \"a\tb\" kann nicht der Name einer Kartei sein: er enthält ein Steuerzeichen."},
      {"", "Fehler: Es fehlt der Name der Kartei."},
      {"daten/", "Fehler: Es fehlt der Name der Kartei."},
  };
  for (const Case& c : cases) {
    const std::string problem = SetNameProblem(c.argument);
    if (c.problem.empty())
      EXPECT_EQ(problem, "") << c.argument;
    else
      EXPECT_EQ(problem, cp437::FromUtf8(c.problem) + std::string(cp437::FromUtf8(kRule))) << c.argument;
  }
}

TEST(SetNameTest, TheSuggestionIsAUsableName) {
  EXPECT_EQ(SuggestedSetName("Meine Adressen.csv"), "MEINEADR");
  EXPECT_EQ(SuggestedSetName("a;b"), "AB");
  EXPECT_EQ(SuggestedSetName(";;"), "KARTEI");
  // Each suggestion must pass the check itself, the fallback KARTEI included. "x.y.z" loses its
  // extension and then the inner dot, leaving XY.
  for (std::string_view name : {"Meine Adressen.csv", "a;b", ";;", "x.y.z"})
    EXPECT_EQ(SetNameProblem(SuggestedSetName(name)), "") << name;
}

}  // namespace
