// The "Karte" commands in whole kartei runs on the headless display: what the
// screen shows when the script runs dry, and the card file as a second run of
// the same keys (ended with Alt+X) leaves it on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "card_set_files.h"
#include "kartei_scenario.h"
#include "ui/key_codes.h"

namespace cards_ui_test {
namespace {

using kartei_test::RunOptions;
using kartei_test::RunResult;
using kartei_test::Scenario;
using namespace ui;  // key codes

constexpr int kAltK = 165, kAltS = 159;  // Alt + the scan codes of K and S
// In a title field this clears the proposed text, so that the T after it enters a whole new title
// instead of adding to the old one.
constexpr int kCtrlY = 25;

// A key script: codes, typed text, and Ok() for a key that closes an OK
// window (which then drops keys typed ahead, so a pause follows).
class Keys {
 public:
  // Copies the codes into a vector, because the array behind an initializer_list is gone by the
  // time the script is played. Returning the object lets a test chain its steps in the order they
  // are typed.
  Keys& K(std::initializer_list<int> codes) {
    std::vector<int> c(codes);
    steps_.push_back([c](platform::ScriptedInput& in) {
      for (int code : c) in.PushCode(code);
    });
    return *this;
  }
  // Pushed in short pieces: one PushText keeps at most 64 decoded keys.
  Keys& T(const std::string& utf8) {
    steps_.push_back([utf8](platform::ScriptedInput& in) {
      std::size_t from = 0;
      while (from < utf8.size()) {
        // A cut at 32 bytes may fall inside a character, so the end moves on past UTF-8
        // continuation bytes. An ü that starts at byte 31 has its second byte at 32, and the piece
        // then ends at 33. A piece has at most 35 bytes and so stays below the limit of 64 keys.
        std::size_t to = std::min(from + 32, utf8.size());
        while (to < utf8.size() && (static_cast<unsigned char>(utf8[to]) & 0xC0) == 0x80) ++to;
        in.PushText(std::string_view(utf8).substr(from, to - from));
        from = to;
      }
    });
    return *this;
  }
  // A step of the mouse wheel (a script with one has a mouse from the start).
  Keys& Wheel(platform::Wheel w) {
    steps_.push_back([w](platform::ScriptedInput& in) {
      in.SetMouseAvailable(true);
      in.PushWheel(w);
    });
    return *this;
  }
  // What follows is typed later (after a flush of the keys typed ahead).
  Keys& Pause() {
    // Without a pause, keys meant for the time after a message would be lost together with those
    // typed ahead of it.
    steps_.push_back([](platform::ScriptedInput& in) { in.PushPause(1); });
    return *this;
  }
  Keys& Ok() {
    steps_.push_back([](platform::ScriptedInput& in) {
      in.PushCode(kKeyEnter);
      in.PushPause(1);
    });
    return *this;
  }
  std::function<void(platform::ScriptedInput&)> Script() const {
    // The function gets its own copy of the steps. It can outlive this object, and steps added
    // later do not reach a script already taken.
    auto steps = steps_;
    return [steps](platform::ScriptedInput& in) {
      for (const auto& s : steps) s(in);
    };
  }

 private:
  std::vector<std::function<void(platform::ScriptedInput&)>> steps_;
};

// Past the information window.
Keys Start() { return std::move(Keys().K({kKeyEnter})); }

// The two halves come from separate runs of the same keys, because a run that stops for want of
// keys has not closed its files.
struct Outcome {
  RunResult screen;    // when the keys ran out
  std::string stored;  // the card file after the same keys and Alt+X
};

// The screen where the keys run out (in a fresh directory: a run stopped
// there leaves its files unclosed).
RunResult ScreenAfter(const std::vector<CardSpec>& cards, const Keys& keys, const RunOptions& options = {}) {
  // The script must end while the program still waits for a key. A run that ended by itself would
  // fail the check of scriptRanDry, and its screen would not be the one meant.
  Scenario s;
  MakeSet(s.Dir(), "ADRESSEN", cards);
  RunResult r = s.Run({"ADRESSEN"}, keys.Script(), options);
  EXPECT_TRUE(r.scriptRanDry);
  return r;
}

// Plays the keys twice, in two directories with the same cards, so the second run starts from the
// same set as the first. The keys must end where Alt+X is accepted; that is why many scripts close
// a pull-down or the editor with Esc at their end.
Outcome Play(const std::vector<CardSpec>& cards, const Keys& keys, const RunOptions& options = {}) {
  Outcome o;
  o.screen = ScreenAfter(cards, keys, options);
  Scenario s;
  MakeSet(s.Dir(), "ADRESSEN", cards);
  // Works on a copy, since the caller may go on building its own script.
  Keys closing = keys;
  // Alt+X is followed by a window that Enter has to close before the program ends.
  closing.K({kKeyAltX}).Ok();
  RunResult r = s.Run({"ADRESSEN"}, closing.Script(), options);
  EXPECT_EQ(r.exitCode, 0) << "the run did not end through Alt+X";
  o.stored = DumpSet(s.Dir(), "ADRESSEN");
  return o;
}

// Cells takes column, row and width, counted from 1. The title comes back with the blanks that
// fill its 68 cells, so tests compare it with Padded text.
std::string Title(const RunResult& r) { return r.Cells(6, 5, 68); }
std::string Padded(std::string s, std::size_t n = 68) {
  // Width in characters: umlauts are two bytes in UTF-8.
  std::size_t chars = 0;
  // Counts the bytes that begin a character. "Äpfel und Birnen" has 17 bytes but 16 characters and
  // gets 52 blanks; counting bytes would leave it one cell short.
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  if (chars < n) s.append(n - chars, ' ');
  return s;
}
// The footer shows the number of cards, a slash and the number of marked ones: " 3/1  " is three
// cards with one marked.
std::string Counts(const RunResult& r) { return r.Cells(70, 25, 6); }
// Searches row by row, so a message that runs over several rows has to be looked for in parts.
bool Shows(const RunResult& r, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (r.Row(row).find(text) != std::string::npos) return true;
  return false;
}

// The third value marks a card, here Birne. Apfel is shown at the start, so one PgDn leads to
// Birne. In the expected dumps a card begins with "*" if marked or a blank if not, and its lines
// are indented by two blanks, which is why Birne's empty line appears as two blanks.
const std::vector<CardSpec> kThree = {
    {"Apfel", {"Inhalt von Apfel"}}, {"Birne", {"Inhalt von Birne", "", "dritte Zeile"}, true}, {"Zebra", {"Inhalt von Zebra"}}};

TEST(CardDeletion, TheOnlyCardLeadsToTheFirstCardQuestion) {
  const std::vector<CardSpec> one = {{"Apfel", {"rot"}}};
  // 'j' confirms the deletion. The script stops there, so the message that follows is still on the
  // screen.
  RunResult r = ScreenAfter(one, Start().K({kKeyDel, 'j'}));
  EXPECT_TRUE(Shows(r, "A C H T U N G !"));
  EXPECT_TRUE(Shows(r, "In der Kartei \"ADRESSEN\" ist keine Karte"));
  EXPECT_TRUE(Shows(r, "enthalten. Sie müssen jetzt eine Karteikarte"));
  EXPECT_TRUE(Shows(r, "erfassen, um weiterarbeiten zu können."));
  // Behind the message: no card left and the footer counting none.
  EXPECT_EQ(Title(r), Padded(""));
  EXPECT_EQ(r.Cells(6, 7, 3), "   ");
  EXPECT_EQ(Counts(r), " 0/0  ");

  // An empty title cannot be stored.
  r = ScreenAfter(one, Start().K({kKeyDel, 'j', kKeyEnter, kKeyEnter}));
  // Of the two Enters after the deletion, one closes the message and the other submits the empty
  // title.
  EXPECT_TRUE(Shows(r, "Sie müssen einen Kartentitel angeben!"));
  EXPECT_EQ(r.Cells(1, 25, 45), Padded(" Bitte geben Sie die erste Karteikarte ein!", 45));
}

TEST(CardDeletion, FirstCardEnteredAfterTheOnlyCardWasDeleted) {
  // The refusal of the empty title is closed with Ok(), whose pause keeps "Birne" from being
  // dropped as typed ahead. Enter then leads from the title to the text, and Esc stores the card.
  Outcome o = Play({{"Apfel", {"rot"}}},
                   Start().K({kKeyDel, 'j', kKeyEnter, kKeyEnter}).Ok().T("Birne").K({kKeyEnter}).T("grün").K({kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Birne"));
  EXPECT_EQ(o.screen.Cells(6, 7, 4), "grün");
  EXPECT_EQ(Counts(o.screen), " 1/0  ");
  EXPECT_EQ(o.stored, " Birne\n  grün\n");
}

TEST(CardDeletion, EscAndNeinOnATypedFirstTitleKeepIt) {
  // Esc on the first-card entry asks whether to end the program; "Nein"
  // keeps the title typed in its field and Enter then takes it.
  const std::vector<CardSpec> one = {{"Apfel", {"rot"}}};
  Keys typed = Start().K({kKeyDel, 'j', kKeyEnter}).T("Birne").K({kKeyEsc});
  RunResult r = ScreenAfter(one, typed);
  EXPECT_TRUE(Shows(r, "Programm beenden?"));
  // The answer is added to the same script, so the next run repeats the whole way to the question
  // and goes one key further.
  typed.K({'n'});
  r = ScreenAfter(one, typed);
  EXPECT_EQ(Title(r), Padded("Birne"));
  EXPECT_EQ(r.Cells(1, 25, 45), Padded(" Bitte geben Sie die erste Karteikarte ein!", 45));
  EXPECT_EQ(Counts(r), " 0/0  ");
  // The copy keeps the keys that finish the card out of the script checked above.
  Outcome o = Play(one, Keys(typed).K({kKeyEnter}).T("grün").K({kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Birne"));
  EXPECT_EQ(o.stored, " Birne\n  grün\n");
}

TEST(FirstCard, ANewCardFileAsksForItsFirstCardAtOnce) {
  Keys keys = Start();
  keys.K({'j', kKeyEnter}).T("Erste Karte").K({kKeyEnter}).T("Text").K({kKeyEsc});
  // No set is made beforehand, so the file NEU does not exist yet. The three runs use a directory
  // each, because files left by one would turn the next into the opening of an existing set.
  Scenario s;
  RunResult r = s.Run({"NEU"}, keys.Script());
  EXPECT_EQ(Title(r), Padded("Erste Karte"));
  EXPECT_EQ(r.Cells(6, 7, 4), "Text");
  EXPECT_EQ(Counts(r), " 1/0  ");

  Scenario u;
  // Stops right after 'j' to show that the message about the missing first card comes before its
  // title field.
  r = u.Run({"NEU"}, Start().K({'j'}).Script());
  EXPECT_TRUE(Shows(r, "In der Kartei \"NEU\" ist keine Karte"));

  Scenario t;
  // The first run had to stop with the card on the screen; the same keys with the ending added now
  // show what reaches the disk.
  keys.K({kKeyAltX}).Ok();
  r = t.Run({"NEU"}, keys.Script());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(DumpSet(t.Dir(), "NEU"), " Erste Karte\n  Text\n");
}

TEST(Typing, TypographicCharactersArrivePlainAndTheEuroSignIsRefused) {
  Keys keys = Start();
  keys.K({'j', kKeyEnter}).T("„Zitat“ – ‚so‘ €").K({kKeyEnter}).T("a—b “c”").K({kKeyEsc});
  Scenario s;
  RunResult r = s.Run({"NEU"}, keys.Script());
  // The low quotes, the dash and the single quotes turn into their plain forms. The blank typed
  // before the euro sign stays, so the title ends in a blank that the padding hides here.
  EXPECT_EQ(Title(r), Padded("\"Zitat\" - 'so' "));
  EXPECT_EQ(r.Cells(6, 7, 7), "a-b \"c\"");
  EXPECT_EQ(r.errorTones, 1);  // the euro sign, nothing else
}

TEST(CardDeletion, TheLastCardInTitleOrderShowsTheFirstAfterwards) {
  // Alt+S and T lead to the last card, Zebra, and Esc closes the pull-down before Del. With no
  // card after Zebra, the display goes on with the first one instead of Birne before it.
  Outcome o = Play(kThree, Start().K({kAltS, 'T', kKeyEsc, kKeyDel, 'j'}));
  EXPECT_EQ(Title(o.screen), Padded("Apfel"));
  EXPECT_EQ(o.screen.Cells(6, 7, 16), "Inhalt von Apfel");
  EXPECT_EQ(Counts(o.screen), " 2/1  ");
  EXPECT_EQ(o.stored, " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n");
}

TEST(CardDeletion, AMarkedCardInTheMiddleGivesWayToTheNextAndLosesItsMark) {
  // F8 asks the same question as Del. Birne was the one marked card, so the footer goes from " 3/1
  // " to " 2/0  ": a mark left behind would still be counted.
  Outcome o = Play(kThree, Start().K({kKeyPgDn, kKeyF8, 'j'}));
  EXPECT_EQ(Title(o.screen), Padded("Zebra"));
  EXPECT_EQ(Counts(o.screen), " 2/0  ");
  EXPECT_EQ(o.stored, " Apfel\n  Inhalt von Apfel\n Zebra\n  Inhalt von Zebra\n");
}

TEST(CardDeletion, OnlyJaDeletesAndTheMenuItemDoesNotAsk) {
  struct Case {
    const char* name;
    std::initializer_list<int> keys;
    const char* title;
  };
  const Case cases[] = {
      {"Nein", {kKeyDel, 'n'}, "Apfel"},
      {"Esc", {kKeyDel, kKeyEsc}, "Apfel"},
      {"menu item", {kAltK, 'L', kKeyEsc}, "Birne"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys keys = Start();
    keys.K(c.keys);
    Outcome o = Play(kThree, keys);
    EXPECT_EQ(Title(o.screen), Padded(c.title));
    // Apfel must be missing from the file exactly when another title is expected on the screen.
    // This one line thus checks both the refusals and the deletion.
    EXPECT_EQ(o.stored.find(" Apfel\n") == std::string::npos, std::string(c.title) != "Apfel");
  }
}

TEST(CardRestore, TwiceGivesTheCardBackOnceUnmarked) {
  Keys keys = Start();
  // The second W is typed without Alt+K, since the pull-down is still open after the message of
  // the first.
  keys.K({kKeyPgDn, kKeyDel, 'j', kAltK, 'W'}).Ok().K({'W'});
  // The pull-down stays open: Esc closes it after the message.
  EXPECT_TRUE(Shows(ScreenAfter(kThree, keys), "Keine Karte zum Wiederherstellen vorhanden!"));
  // Extended only after the screen above was taken, because that check needs the second message
  // still open.
  keys.Ok().K({kKeyEsc});
  Outcome o = Play(kThree, keys);
  EXPECT_EQ(Title(o.screen), Padded("Birne"));
  EXPECT_EQ(o.screen.Cells(6, 4, 1), " ");
  // Birne was marked before it was deleted; the restored card is not, so the count of marks stays
  // at 0.
  EXPECT_EQ(Counts(o.screen), " 3/0  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n");

  RunResult r = ScreenAfter(kThree, Start().K({kKeyPgDn, kKeyDel, 'j', kAltK, 'W'}));
  EXPECT_TRUE(Shows(r, "Karte wurde wieder in die Datei eingefügt!"));
  // The footer counts the card again while the message is shown.
  EXPECT_EQ(Counts(r), " 3/0  ");
}

TEST(CardRestore, RefusedWhileTheTitleIsTakenAndPossibleOnceItIsFree) {
  // Delete Birne, enter a new empty Birne: the restore is refused.
  Keys keys = Start();
  // The new Birne gets a title and no text: Enter accepts the title and Esc leaves its editor at
  // once. Its title now stands in the way of the deleted card.
  keys.K({kKeyPgDn, kKeyDel, 'j', kKeyIns}).T("Birne").K({kKeyEnter, kKeyEsc, kAltK, 'W'});
  RunResult r = ScreenAfter(kThree, keys);
  EXPECT_TRUE(Shows(r, "Karte kann nicht wiederhergestellt werden!"));
  EXPECT_TRUE(Shows(r, "(Schlüssel schon vergeben)"));

  // The deleted card is still there to restore after the new one is renamed.
  keys.Ok().K({'K', kCtrlY}).T("Birne neu").K({kKeyEnter, 'W'}).Ok().K({kKeyEsc});
  Outcome o = Play(kThree, keys);
  EXPECT_EQ(Title(o.screen), Padded("Birne"));
  EXPECT_EQ(o.screen.Cells(6, 7, 16), "Inhalt von Birne");
  // Four cards: Apfel, the restored Birne, the retitled Birne neu and Zebra. Birne neu has no
  // lines under its title in the dump, which tells it from the restored card.
  EXPECT_EQ(Counts(o.screen), " 4/0  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Birne neu\n Zebra\n"
            "  Inhalt von Zebra\n");
}

TEST(CardRestore, NothingDeletedYet) {
  RunResult r = ScreenAfter(kThree, Start().K({kAltK, 'W'}));
  EXPECT_TRUE(Shows(r, "Keine Karte zum Wiederherstellen vorhanden!"));
}

// Pure ASCII, so bytes and characters agree and substr can cut it without splitting a character.
// The last four letters, ABCD, are those the proposed title replaces.
const std::string kLongTitle = "Sechzig-vier Zeichen lang ist dieser Titel, und dann vier mehr: ABCD";

TEST(CardDuplicate, ALongTitleProposesItsFirst64CharactersAndFourOfTheSuffix) {
  // The expected titles rest on this length: 64 characters kept and four of the suffix fill the 68
  // cells exactly.
  ASSERT_EQ(kLongTitle.size(), 68u);
  const std::vector<CardSpec> cards = {{kLongTitle, {"Zeile eins", "Zeile zwei"}, true}};
  RunResult r = ScreenAfter(cards, Start().K({kAltK, 'D'}));
  EXPECT_EQ(Title(r), kLongTitle.substr(0, 64) + "(Kop");
  // The prompt is cut off after 45 cells, in the middle of a word, and the hint about Esc takes
  // the 14 cells behind it.
  EXPECT_EQ(r.Cells(1, 25, 59), " Bitte geben Sie den neuen Kartentitel für di│ ESC=Abbruch ");

  // Enter accepts the proposed title as it stands, and Esc then closes the pull-down. The copy
  // takes over both lines but not the mark, so the footer shows two cards with one marked.
  Outcome o = Play(cards, Start().K({kAltK, 'D', kKeyEnter, kKeyEsc}));
  EXPECT_EQ(Title(o.screen), kLongTitle.substr(0, 64) + "(Kop");
  EXPECT_EQ(o.screen.Cells(6, 4, 1), " ");
  EXPECT_EQ(Counts(o.screen), " 2/1  ");
  // "(" sorts before the letters.
  EXPECT_EQ(o.stored, " " + kLongTitle.substr(0, 64) + "(Kop\n  Zeile eins\n  Zeile zwei\n*" + kLongTitle +
                          "\n  Zeile eins\n  Zeile zwei\n");
}

TEST(CardDuplicate, ATakenTitleIsRefusedAndEscSaysNothing) {
  EXPECT_TRUE(Shows(ScreenAfter(kThree, Start().K({kAltK, 'D', kCtrlY}).T("Zebra").K({kKeyEnter})),
                    "Karte konnte nicht dupliziert werden!"));
  // Ok() closes the refusal and Esc the pull-down. No title is asked for again here, unlike when a
  // card is given a new title.
  Outcome o = Play(kThree, Start().K({kAltK, 'D', kCtrlY}).T("Zebra").K({kKeyEnter}).Ok().K({kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Apfel"));
  EXPECT_EQ(Counts(o.screen), " 3/1  ");
  const std::string unchanged =
      " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n";
  EXPECT_EQ(o.stored, unchanged);

  // The first Esc leaves the title field, the second the pull-down. Leaving the field must not
  // bring up the message of a failed copy.
  o = Play(kThree, Start().K({kAltK, 'D', kKeyEsc, kKeyEsc}));
  EXPECT_FALSE(Shows(o.screen, "Karte konnte nicht dupliziert werden!"));
  EXPECT_EQ(Title(o.screen), Padded("Apfel"));
  EXPECT_EQ(o.stored, unchanged);
}

TEST(CardNew, AnExistingTitleOpensThatCardInsteadOfASecondOne) {
  // The script stops at the message, with the existing card already shown behind it.
  RunResult r = ScreenAfter(kThree, Start().K({kKeyIns}).T("Zebra").K({kKeyEnter}));
  EXPECT_TRUE(Shows(r, "Kartentitel bereits vorhanden, Karte kann editiert werden!"));
  EXPECT_EQ(Title(r), Padded("Zebra"));

  // After the message the existing card is open for editing, so one Esc stores it and returns to
  // the view. The count stays at three.
  Outcome o = Play(kThree, Start().K({kKeyIns}).T("Zebra").K({kKeyEnter}).Ok().K({kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Zebra"));
  EXPECT_EQ(o.screen.Cells(6, 7, 16), "Inhalt von Zebra");
  EXPECT_EQ(Counts(o.screen), " 3/1  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n");
}

TEST(CardNew, StoredUnderItsTitleWithoutTrailingBlanks) {
  // F4 starts a new card just as Ins does. The screen fills titles with blanks and cannot tell
  // whether the typed ones were cut; the stored title, followed directly by the line end, can.
  Outcome o = Play(kThree, Start().K({kKeyF4}).T("Mitte   ").K({kKeyEnter}).T("Hallo").K({kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Mitte"));
  EXPECT_EQ(o.screen.Cells(6, 7, 5), "Hallo");
  EXPECT_EQ(Counts(o.screen), " 4/1  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Mitte\n  Hallo\n Zebra\n"
            "  Inhalt von Zebra\n");
}

TEST(CardNew, EscGivesTheFormerCardBackAndAnEmptyTitleIsAskedAgain) {
  // Starts from Birne, not from the first card, so that going back to the former card differs from
  // going back to the start of the set.
  Outcome o = Play(kThree, Start().K({kKeyPgDn, kKeyIns}).T("Neu").K({kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Birne"));
  EXPECT_EQ(o.screen.Cells(6, 4, 1), "*");
  EXPECT_EQ(o.screen.Cells(6, 9, 12), "dritte Zeile");
  EXPECT_EQ(o.stored.find("Neu"), std::string::npos);

  // A title made of a blank counts as empty.
  RunResult r = ScreenAfter(kThree, Start().K({kKeyIns, ' ', kKeyEnter}));
  EXPECT_TRUE(Shows(r, "Sie müssen einen Kartentitel angeben!"));
}

TEST(CardNew, TooLittleDiskSpaceChangesNothing) {
  RunOptions low;
  // Little enough to bring up the warning when a new card is asked for. The same amount is used
  // further down to show that a new title does not need the space.
  low.freeDiskBytes = 5000;
  RunResult r = ScreenAfter(kThree, Start().K({kKeyIns}), low);
  EXPECT_TRUE(Shows(r, "W A R N U N G !"));
  EXPECT_TRUE(Shows(r, "Auf Ihrem Datenträger sind nur noch 5000 Bytes frei!"));
  // Enter closes the warning, and the Alt+X added by Play must work directly after it. Had a title
  // field opened, the run would not end with exit code 0.
  Outcome o = Play(kThree, Start().K({kKeyIns, kKeyEnter}), low);
  EXPECT_EQ(Title(o.screen), Padded("Apfel"));
  EXPECT_EQ(Counts(o.screen), " 3/1  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n");
}

TEST(CardEdit, EscStoresTheCardAgainUnchanged) {
  // Both keys open the editor, so the same expectations hold for either.
  for (int key : {kKeyF2, kKeyCtrlEnter}) {
    SCOPED_TRACE(key);
    Outcome o = Play(kThree, Start().K({kKeyPgDn, key, kKeyEsc}));
    EXPECT_EQ(Title(o.screen), Padded("Birne"));
    EXPECT_EQ(Counts(o.screen), " 3/1  ");
    EXPECT_EQ(o.stored,
              " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n");
  }
}

TEST(CardEdit, TypedContentIsStoredUnderTheSameTitleWithItsMark) {
  Outcome o = Play(kThree, Start().K({kKeyPgDn, kKeyF2}).T("Neu").K({kKeyEsc}));
  // The cursor starts in the first column and typing overwrites: "Neu" takes the place of "Inh",
  // and the line keeps its 16 characters.
  EXPECT_EQ(o.screen.Cells(6, 7, 16), "Neualt von Birne");
  EXPECT_EQ(o.screen.Cells(6, 4, 1), "*");
  EXPECT_EQ(Counts(o.screen), " 3/1  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n*Birne\n  Neualt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n");
}

// A stored card edited with 20 changes, all undone, all redone, and thrown
// away with Ctrl-K Q.
class CardEditUndo : public ::testing::Test {
 protected:
  // Holds what the changes below need: several lines with "und" for the replacement, umlauts, an
  // empty line between two paragraphs, and a mark that must survive.
  const std::vector<CardSpec> card = {{"Notizen",
                                       {"Einkaufsliste für die Woche", "Brot und Butter", "Milch, Käse und Eier",
                                        "Äpfel und Birnen", "", "Anruf beim Arzt", "Termin am Dienstag um zehn"},
                                       true}};
  // The code of a control key is the place of its letter in the alphabet: B is 2, K is 11, U is
  // 21.
  static constexpr int kCtrlB = 2, kCtrlK = 11, kCtrlN = 14, kCtrlO = 15, kCtrlQ = 17, kCtrlT = 20, kCtrlU = 21;
  static constexpr int kAltF = 161, kAltG = 162;

  // F2 and 20 changes, each one step of the editor's history.
  static Keys TwentyChanges() {
    // The numbers at the line ends count the steps, and the tests rely on their sum of 20. A key
    // added or removed here must keep that count or change it there as well. Moving the cursor and
    // marking a block add no step.
    Keys k = Start();
    k.K({kKeyF2}).T("Neue ");                                          // 1 a word typed
    k.K({kKeyDown, kCtrlY, kCtrlN}).T("Zeile");                       // 2-4 Ctrl-Y, Ctrl-N, a word
    // Two Dels in a row join into one step. End and Backspace then begin another, so this line
    // adds two and not three.
    k.K({kKeyDown, kKeyHome, kKeyDel, kKeyDel, kKeyEnd, kKeyBackspace});  // 5-6 Del run, Backspace
    k.K({kKeyHome, kCtrlT, kKeyDown, kKeyRight, kCtrlQ, 'y'});          // 7-8 Ctrl-T, Ctrl-Q Y
    k.K({kKeyCtrlHome, kAltG});                                       // 9 word in capitals
    k.K({kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kCtrlO, 'c', kCtrlB});  // 10-11 centred, compressed
    k.K({kCtrlK, 'b', kKeyDown, kCtrlK, 'k', kCtrlK, 'x', kKeyCtrlHome, kCtrlK, 'c'});  // 12 block copied
    k.K({kCtrlK, 'y'});                                               // 13 and deleted
    // The replacement asks for three entries, and Ctrl-Y clears each field before it is filled.
    // However many places change, they come back with a single undo.
    k.K({kCtrlQ, 'a', kCtrlY}).T("und").K({kKeyEnter, kCtrlY}).T("&").K({kKeyEnter, kCtrlY}).T("gn");
    k.K({kKeyEnter});                                                 // 14 replaced everywhere
    k.K({kKeyCtrlHome, kKeyEnter, kCtrlU});                           // 15-16 paragraph end, a §
    // The cursor moves to another line between the words, so they stay three steps. The blank
    // after a word belongs to the step of that word.
    k.K({kKeyDown}).T("eins ").K({kKeyDown}).T("zwei ").K({kKeyDown}).T("drei ");  // 17-19
    k.K({kKeyCtrlHome, kKeyDown, kAltF});                             // 20 paragraph formatted
    return k;
  }
  // Takes the script by value, so the calls can be nested, as in 20 undos followed by 20 redos.
  static Keys Repeated(Keys k, int key, int times) {
    for (int i = 0; i < times; ++i) k.K({key});
    return k;
  }
  static std::vector<std::string> Content(const RunResult& r) {
    std::vector<std::string> rows;
    // Compares the 15 rows of text from row 7 on as the screen shows them, since an undo inside
    // the open editor has not reached the file.
    for (int row = 7; row <= 21; ++row) rows.push_back(r.Cells(6, row, 68));
    return rows;
  }
  // Joins the two marks in the frame above the text. "Undo ────" means that there is something to
  // undo and nothing to redo.
  static std::string UndoRedo(const RunResult& r) { return r.Cells(54, 6, 4) + " " + r.Cells(69, 6, 4); }
  // The set's files after a run that ends with Alt+X.
  std::string FilesAfter(const Keys& keys) const {
    Scenario s;
    MakeSet(s.Dir(), "ADRESSEN", card);
    Keys closing = keys;
    closing.K({kKeyAltX}).Ok();
    RunResult r = s.Run({"ADRESSEN"}, closing.Script());
    EXPECT_EQ(r.exitCode, 0) << "the run did not end through Alt+X";
    // The raw bytes of the four files catch a difference that the readable dump would not show.
    return s.ReadFile("ADRESSEN.DAT") + s.ReadFile("ADRESSEN.ZKX") + s.ReadFile("ADRESSEN.CRP") +
           s.ReadFile("ADRESSEN.TAG") + "\n" + DumpSet(s.Dir(), "ADRESSEN");
  }
};

TEST_F(CardEditUndo, TwentyChangesUndoneGiveTheStoredTextAndRedoneTheEditedOne) {
  // Taken with the editor open, like the screens it is compared with.
  const RunResult stored = ScreenAfter(card, Start().K({kKeyF2}));
  const RunResult edited = ScreenAfter(card, TwentyChanges());
  // Without this, changes that left the text as it was would let the comparisons below pass.
  ASSERT_NE(Content(edited), Content(stored));
  EXPECT_EQ(UndoRedo(edited), "Undo ────");

  // Nineteen undos must not be enough. Together with the twenty below, this pins the number of
  // steps and not merely the text they lead to.
  const RunResult nineteen = ScreenAfter(card, Repeated(TwentyChanges(), kKeyAltBackspace, 19));
  EXPECT_NE(Content(nineteen), Content(stored));
  EXPECT_EQ(UndoRedo(nineteen), "Undo Redo");  // one step is left: there were 20
  const RunResult undone = ScreenAfter(card, Repeated(TwentyChanges(), kKeyAltBackspace, 20));
  EXPECT_EQ(Content(undone), Content(stored));
  EXPECT_EQ(UndoRedo(undone), "──── Redo");
  // No tone sounded, so none of the twenty undo keys was refused.
  EXPECT_EQ(undone.errorTones, 0);

  const RunResult redone =
      ScreenAfter(card, Repeated(Repeated(TwentyChanges(), kKeyAltBackspace, 20), kKeyRedo, 20));
  EXPECT_EQ(Content(redone), Content(edited));
  EXPECT_EQ(UndoRedo(redone), "Undo ────");
}

TEST_F(CardEditUndo, CtrlKQAndJaLeaveTheStoredCardUnchangedOnDisk) {
  // The files after opening and closing without an edit. Comparing with these, and not with the
  // files as made, leaves out whatever a plain run writes.
  const std::string untouched = FilesAfter(Start());
  // Undoing and redoing everything first leaves the text edited and a full history behind it when
  // the card is thrown away.
  Keys discarded = Repeated(Repeated(TwentyChanges(), kKeyAltBackspace, 20), kKeyRedo, 20);
  discarded.K({kCtrlK, 'q'});
  RunResult r = ScreenAfter(card, discarded);
  EXPECT_TRUE(Shows(r, "Änderungen verwerfen?"));
  discarded.K({'j'});
  r = ScreenAfter(card, discarded);
  // Compared with the plain card view, as the editor is closed after the answer.
  EXPECT_EQ(Content(r), Content(ScreenAfter(card, Start())));  // the stored card is shown again
  EXPECT_EQ(FilesAfter(discarded), untouched);
  // Esc stores the edited card: the same check sees that.
  EXPECT_NE(FilesAfter(Keys(TwentyChanges()).K({kKeyEsc})), untouched);
}

TEST(CardNew, ANewCardWhoseTextIsThrownAwayIsNotMade) {
  // 11 is Ctrl-K, so the last keys are Ctrl-K Q and the answer 'j'. The title had already been
  // accepted, yet the card must not remain, and the view returns to Apfel.
  Outcome o = Play(kThree, Start().K({kKeyIns}).T("Neu").K({kKeyEnter}).T("Text").K({11, 'q', 'j'}));
  EXPECT_EQ(Title(o.screen), Padded("Apfel"));
  EXPECT_EQ(Counts(o.screen), " 3/1  ");
  EXPECT_EQ(o.stored.find("Neu"), std::string::npos);
}

TEST(CardRetitle, TheSameTitleIsAllowed) {
  RunResult r = ScreenAfter(kThree, Start().K({kKeyPgDn, kAltK, 'K'}));
  EXPECT_TRUE(Shows(r, "Neuer Kartentitel"));
  EXPECT_EQ(r.Cells(1, 25, 59), Padded(" Neuer Kartentitel angeben", 45) + "│ ESC=Abbruch ");

  // Enter accepts the title already in the field. It exists in the set, but as the title of this
  // very card, so it must not be reported as taken.
  Outcome o = Play(kThree, Start().K({kKeyPgDn, kAltK, 'K', kKeyEnter, kKeyEsc}));
  EXPECT_FALSE(Shows(o.screen, "Kartentitel bereits vorhanden"));
  EXPECT_EQ(Title(o.screen), Padded("Birne"));
  EXPECT_EQ(o.screen.Cells(6, 4, 1), "*");
  EXPECT_EQ(Counts(o.screen), " 3/1  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n");
}

TEST(CardRetitle, AMarkedCardKeepsItsMarkUnderTheNewTitle) {
  // Also with too little disk space: the mark only moves.
  for (std::int64_t free : {std::int64_t{-1}, std::int64_t{5000}}) {
    SCOPED_TRACE(free);
    RunOptions options;
    options.freeDiskBytes = free;
    Outcome o = Play(kThree, Start().K({kKeyPgDn, kAltK, 'K', kCtrlY}).T("Äpfel und Birnen").K({kKeyEnter, kKeyEsc}), options);
    EXPECT_FALSE(Shows(o.screen, "W A R N U N G !"));
    EXPECT_EQ(Title(o.screen), Padded("Äpfel und Birnen"));
    EXPECT_EQ(o.screen.Cells(6, 4, 1), "*");
    EXPECT_EQ(o.screen.Cells(6, 9, 12), "dritte Zeile");
    EXPECT_EQ(Counts(o.screen), " 3/1  ");
    // Ä sorts behind Z, so the card moves from the middle to the end of the dump. Its text and its
    // mark move with it.
    EXPECT_EQ(o.stored,
              " Apfel\n  Inhalt von Apfel\n Zebra\n  Inhalt von Zebra\n*Äpfel und Birnen\n  Inhalt von Birne\n  \n"
              "  dritte Zeile\n");
  }
}

TEST(CardRetitle, ATakenTitleIsAskedAgainAndEscKeepsTheCard) {
  RunResult r = ScreenAfter(kThree, Start().K({kAltK, 'K', kCtrlY}).T("Zebra").K({kKeyEnter}));
  EXPECT_TRUE(Shows(r, "Kartentitel bereits vorhanden"));

  // After the refusal the title field is open again, so it takes one Esc to leave the field and
  // another to close the pull-down.
  Outcome o = Play(kThree, Start().K({kAltK, 'K', kCtrlY}).T("Zebra").K({kKeyEnter}).Ok().K({kKeyEsc, kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Apfel"));
  EXPECT_EQ(Counts(o.screen), " 3/1  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n");
}

}  // namespace
}  // namespace cards_ui_test

namespace cards_ui_test {
namespace {

TEST(CardRetitle, EscOnAMarkedCardKeepsTitleAndMark) {
  // Leaves the field after the old title has been cleared and another typed, so a title or mark
  // changed before Enter would show.
  Outcome o = Play(kThree, Start().K({kKeyPgDn, kAltK, 'K', kCtrlY}).T("Anders").K({kKeyEsc, kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Birne"));
  EXPECT_EQ(o.screen.Cells(6, 4, 1), "*");
  EXPECT_EQ(Counts(o.screen), " 3/1  ");
  EXPECT_EQ(o.stored,
            " Apfel\n  Inhalt von Apfel\n*Birne\n  Inhalt von Birne\n  \n  dritte Zeile\n Zebra\n  Inhalt von Zebra\n");
}

}  // namespace
}  // namespace cards_ui_test

namespace cards_ui_test {
namespace {

TEST(FieldKeys, WhatIsTypedAfterTheHelpOfTheTitleFieldReachesIt) {
  // F1 in the title field of a new card: two help pages, each closed with
  // a key; everything typed ahead after them goes into the card.
  Outcome o = Play(kThree, Start().K({kKeyIns, kKeyF1, kKeyEnter, kKeyEnter}).T("Müller, Hans").K({kKeyEnter})
                               .T("Zeile eins").K({kKeyEnter}).T("Zeile zwei").K({kKeyEnter}).T("Zeile drei").K({kKeyEsc}));
  EXPECT_EQ(Title(o.screen), Padded("Müller, Hans"));
  // The text begins in row 7, so its third line stands in row 9.
  EXPECT_EQ(o.screen.Cells(6, 9, 10), "Zeile drei");
  for (const char* stored : {"\n Müller, Hans\n  Zeile eins", "\n  Zeile zwei", "\n  Zeile drei\n"})
    EXPECT_NE(o.stored.find(stored), std::string::npos) << o.stored;
}

TEST(FieldKeys, AMessageOutsideAFieldStillDropsWhatWasTypedAhead) {
  // "Keine Karte zum Wiederherstellen vorhanden!" closed with Enter: the
  // PgDn typed at once after it is dropped, as before.
  RunResult r = ScreenAfter(kThree, Start().K({kAltK, 'W', kKeyEnter, kKeyPgDn}).Pause().K({kKeyEsc}));
  EXPECT_EQ(Title(r), Padded("Apfel"));
}

TEST(Wheel, DoesWhatUpAndDownDoInEachPlace) {
  using platform::Wheel;
  struct Case {
    std::string name;
    Keys keys;
    std::function<void(const RunResult&)> check;
  };
  const std::vector<Case> cases = {
      {"card view: the next card, no menu", Start().Wheel(Wheel::Down),
       [](const RunResult& r) {
         EXPECT_EQ(Title(r), Padded("Birne"));
         // These are entries of the pull-downs; finding them would mean that the wheel had opened
         // a menu instead of turning to the next card.
         EXPECT_FALSE(Shows(r, "eXakter Kartentitel"));
         EXPECT_FALSE(Shows(r, "Editieren          F2"));
       }},
      {"card view: down twice and up once", Start().Wheel(Wheel::Down).Wheel(Wheel::Down).Wheel(Wheel::Up),
       [](const RunResult& r) { EXPECT_EQ(Title(r), Padded("Birne")); }},
      {"card view: up on the first card only sounds the tone", Start().Wheel(Wheel::Up),
       [](const RunResult& r) {
         EXPECT_EQ(Title(r), Padded("Apfel"));
         // There is no card before the first, and the wheel does not go round to the last one.
         EXPECT_EQ(r.errorTones, 1);
       }},
      {"an open pull-down: the highlight moves, the card stays", Start().K({kAltS}).Wheel(Wheel::Down),
       [](const RunResult& r) {
         // The footer describes the highlighted entry, so its text shows where the highlight has
         // moved.
         EXPECT_EQ(r.Cells(1, 25, 43), Padded(" Suchen nach einem Teil des Kartentitels", 43));
         EXPECT_TRUE(Shows(r, "eXakter Kartentitel"));
       }},
      {"the title list: the bar moves down", Start().K({kKeyF10}).Wheel(Wheel::Down).Wheel(Wheel::Down),
       [](const RunResult& r) { EXPECT_EQ(r.Cells(4, 8, 8), "►  Zebra"); }},
      {"the editor: the cursor goes down a line", Start().K({kKeyF2}).Wheel(Wheel::Down).Wheel(Wheel::Down),
       [](const RunResult& r) { EXPECT_EQ(r.Cells(7, 6, 10), "Zeile   3 "); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(ScreenAfter(kThree, c.keys));
  }
}

TEST(Typing, ACharacterNoCardCanHoldIsNamedOnceInTheFooter) {
  // Two euro signs in the title: the tone each time, the note once; the
  // title keeps what could be typed.
  RunResult r = ScreenAfter(kThree, Start().K({kKeyIns}).T("Preis € und €"));
  EXPECT_EQ(r.errorTones, 2);
  // The two euro signs are gone but the blanks around them stay, which leaves two blanks before
  // "und" and one at the end.
  EXPECT_EQ(Title(r), Padded("Preis  und "));
  EXPECT_NE(r.Row(25).find("Zeichen nicht speicherbar: €"), std::string::npos) << r.Row(25);

  // One the screen cannot show in a cell is named by its code; in the
  // editor as in the title.
  r = ScreenAfter(kThree, Start().K({kKeyF2}).T("a😀b"));
  EXPECT_EQ(r.errorTones, 1);
  EXPECT_NE(r.Row(25).find("Zeichen nicht speicherbar: U+1F600"), std::string::npos) << r.Row(25);
  // a and b overwrite the first two letters of "Inhalt", and the h after them shows that the
  // refused character took up no cell.
  EXPECT_EQ(r.Cells(6, 7, 3), "abh");

  // The field left, the footer is as before.
  r = ScreenAfter(kThree, Start().K({kKeyIns}).T("Neu ş").K({kKeyEnter}));
  // Enter leads from the title field to the editor, whose own footer must replace the note about
  // the refused character.
  EXPECT_EQ(r.Row(25).find("Zeichen nicht speicherbar"), std::string::npos) << r.Row(25);
  EXPECT_NE(r.Row(25).find("Volltexteditor"), std::string::npos) << r.Row(25);
}

}  // namespace
}  // namespace cards_ui_test
