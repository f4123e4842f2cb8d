// The three card layouts, from the output file byte by byte.
#include "print/card_layouts.h"

#include <gtest/gtest.h>

#include "forms/card_window.h"
#include "platform/cp437.h"
#include "print/print_jobs.h"
#include "print/print_test_support.h"

namespace print {
namespace {

using testing::PrintTest;

// The default width gives the same rule the layouts print under the title.
const std::string kRule = RuleLine();

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

std::string Repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line + "\r\n";
  return out;
}

// A card with `lines` numbered lines ("L1", ...), the rest blank.
Card NumberedCard(int lines) {
  Card c;
  c.Title = "Karte";
  // Card lines count from 1, so slot 0 of the array is left alone.
  for (int n = 1; n <= CardLineCount; ++n)
    c.Lines[static_cast<std::size_t>(n)] = n <= lines ? "L" + std::to_string(n) : std::string(68, ' ');
  return c;
}

std::string NumberedLines(int from, int to) {
  std::string out;
  for (int n = from; n <= to; ++n) out += "L" + std::to_string(n) + "\r\n";
  return out;
}

class CardLayouts : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // One visible character for each Elite code lets the expected strings show exactly where the
    // codes fall.
    UseDriver(4, {{kEntryEliteOn, "<"}, {kEntryEliteOff, ">"}});
  }
};

TEST_F(CardLayouts, FixedSizeTakesExactlySLines) {
  Card c = NumberedCard(30);
  // The trailing blanks must come out unchanged, as the card line goes to PrintLine untrimmed.
  c.Lines[2] = "mit Blanks  ";
  PrintCardFixed(c, 24);
  // Title, rule and 22 card lines make the 24.
  const std::string expected = "<" + Lines({"Karte", kRule, "L1", "mit Blanks  "}) + NumberedLines(3, 22) + ">";
  EXPECT_EQ(Output(), expected);
}

TEST_F(CardLayouts, FixedSizeAbove201EndsWithBlankLines) {
  const Card c = NumberedCard(199);
  PrintCardFixed(c, 205);
  const std::string expected = "<" + Lines({"Karte", kRule}) + NumberedLines(1, 197) + Repeat(" ", 6) + ">";
  EXPECT_EQ(Output(), expected);
}

TEST_F(CardLayouts, DynamicStartsANewPageWhenTheCardDoesNotFit) {
  // P = 72, F = 6: a 60-line card at line 20 needs 63 lines, 47 are left.
  g_print.LineOnPage = 20;
  // The rest of the page is filled first with 72 - 20 + 1 = 53 blank lines, perforation included.
  PrintCardDynamic(NumberedCard(60));
  const std::string expected =
      Repeat(" ", 53) + Lines({"Karte", kRule}) + NumberedLines(1, 60) + Repeat(" ", 1);
  EXPECT_EQ(Output(), expected);
  EXPECT_EQ(g_print.LineOnPage, 64);
}

TEST_F(CardLayouts, DynamicCardThatFitsFollowsOnTheSamePage) {
  g_print.LineOnPage = 20;
  // Needs 6 lines where 47 are left, so no blank lines come before the title.
  PrintCardDynamic(NumberedCard(3));
  EXPECT_EQ(Output(), Lines({"Karte", kRule}) + NumberedLines(1, 3) + Repeat(" ", 1));
  // 20 + 2 + 3 + 1 = 26.
  EXPECT_EQ(g_print.LineOnPage, 26);
  // An empty card still prints its first line.
  OpenOutput();
  g_print.LineOnPage = 1;
  PrintCardDynamic(NumberedCard(0));
  // The search for the last used line stops at 1, so one line of 68 blanks remains between rule
  // and closing blank.
  EXPECT_EQ(Output(), Lines({"Karte", kRule, std::string(68, ' '), " "}));
}

TEST_F(CardLayouts, DynamicLongCardSkipsThePerforationAtEveryPageEnd) {
  // P = 20, F = 4: 16 lines a page, then 4 blank ones.
  g_print.Driver.pageLength = 20;
  g_print.Driver.perforation = 4;
  g_print.LineOnPage = 1;
  PrintCardDynamic(NumberedCard(40));
  // Title and rule use two of the first 16 lines, which leaves 14 for the card; the second page
  // takes 16 card lines and the third the last 10.
  const std::string expected = Lines({"Karte", kRule}) + NumberedLines(1, 14) + Repeat(" ", 4) +
                               NumberedLines(15, 30) + Repeat(" ", 4) + NumberedLines(31, 40) + Repeat(" ", 1);
  EXPECT_EQ(Output(), expected);
  // On the third page 1 + 10 card lines + 1 blank = 12.
  EXPECT_EQ(g_print.LineOnPage, 12);
}

TEST_F(CardLayouts, ScreenCopyPrintsTheCardWindow) {
  Card c = NumberedCard(15);
  c.Title = "Bildschirm";
  c.Lines[16] = "nicht im Fenster";
  forms::OpenCardWindow(c);
  PrintCardScreenCopy(24);
  forms::CloseCardWindow();
  // Title row, the separator row (the window's columns 6-73), 15 content rows,
  // then S - 17 empty lines.
  const std::string expected = "<" + Lines({"Bildschirm", kRule}) + NumberedLines(1, 15) + ">" + Repeat("", 7);
  EXPECT_EQ(Output(), expected);
}

TEST_F(CardLayouts, PrintCardChoosesTheLayout) {
  shell::CurrentCard = NumberedCard(2);
  struct Case {
    int size;
    bool form;
    std::size_t lines;  // CR LF count
  };
  // The fixed card gives its size, the dynamic one title, rule, 2 lines and a blank. In the last
  // case the form flag must win over a size that would otherwise mean the fixed layout.
  for (const Case& c : {Case{18, false, 18}, Case{0, false, 5}, Case{30, true, 17 + 13}}) {
    OpenOutput();
    shell::g_app.settings.CardSize = static_cast<std::uint16_t>(c.size);
    g_cards.Info.FormInUse = c.form;
    g_print.LineOnPage = 1;
    // Only the screen copy needs the window, but opening it in all cases keeps the setup the same.
    forms::OpenCardWindow(shell::CurrentCard);
    PrintCard();
    forms::CloseCardWindow();
    const std::string out = Output();
    std::size_t n = 0;
    // The search goes on behind the pair just found, so each CR LF counts once.
    for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) ++n;
    EXPECT_EQ(n, c.lines) << c.size << " " << c.form;
  }
}

TEST_F(CardLayouts, CurrentCardJobEndsWithAFormFeed) {
  shell::CurrentCard = NumberedCard(1);
  shell::g_app.settings.CardSize = 0;
  g_print.LineOnPage = 30;
  PrintCurrentCard();
  EXPECT_EQ(Output(), Lines({"Karte", kRule, "L1", " "}) + "\f");
}

}  // namespace
}  // namespace print
