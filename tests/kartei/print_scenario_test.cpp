// Whole kartei runs that print: the Druck menu to a file destination, the
// driver named in the profile, Config "Drucker" and "Steuercodes", "/NOSTAT".
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "kartei_scenario.h"
#include "platform/cp437.h"
#include "cards/card_file_info.h"
#include "forms/form_template.h"
#include "print/card_layouts.h"
#include "print/printer_driver.h"
#include "ui/key_codes.h"

namespace kartei_test {
namespace {

using namespace ui;  // key codes

// Again 128 plus the scan code: A has 30 and gives 158, C has 46 and gives 174.
constexpr int kAltA = 158, kAltC = 174;

std::string Rule() { return print::RuleLine(); }

bool Shows(const RunResult& r, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (r.Row(row).find(text) != std::string::npos) return true;
  return false;
}

// Returns the bytes of a driver file, to be stored under the driver's name with .PRN. Destination
// 4 makes the print go to a file named after the driver with .ASC; 1 is the port. Both numbers are
// cast to one byte, so they must lie between 0 and 255.
std::string Driver(const std::string& name, int destination, int pageLength) {
  print::PrinterDriver d;
  print::ResetDriver(d);
  d.name = name;
  d.destination = static_cast<std::uint8_t>(destination);
  d.pageLength = static_cast<std::uint8_t>(pageLength);
  d.Entry(8).codes = {27, 69};
  // Has to match the number of codes set above.
  d.Entry(8).codeCount = 2;
  return print::PackDriver(d);
}

// Expects ASCII text of at most 68 characters, because the length is taken before the conversion.
// "Inhalt von Apfel" has 16 and gets 52 blanks.
std::string Padded(const std::string& text) { return cp437::FromUtf8(text) + std::string(68 - text.size(), ' '); }

class PrintScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // No spooler within reach: a test never prints on a real printer.
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", "/nonexistent", 1);
    s.MakeCardFile("ADRESSEN", {"Apfel", "Birne", "Zebra"});
    s.WriteFile("LISTE.PRN", Driver("LISTE", 4, 72));
  }
  // The environment belongs to the whole test process, so a changed PATH would reach the tests
  // that follow.
  void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }
  // The lines passed in must bring their own \r\n. The card size is fixed at 0 here, so a test
  // that needs another size writes the profile itself.
  void Profile(const std::string& lines) {
    s.WriteFile("ZMKARTEI.PRO", "Zettelmeister 2.0 Profildatei\r\n\r\n" + lines + ".CARDSIZE:0\r\n");
  }
  Scenario s;
  std::string oldPath_;
};

TEST_F(PrintScenario, AllCardsToTheFileOfTheProfileDriver) {
  Profile(".DRUCKER :LISTE\r\n");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltA, 'A'});
  ASSERT_TRUE(r.scriptRanDry);
  std::string expected;
  // Four lines a card: title, rule, the padded content line and a line with one blank. The form
  // feed comes once, after the last card.
  for (std::string t : {"Apfel", "Birne", "Zebra"})
    expected += t + "\r\n" + Rule() + "\r\n" + Padded("Inhalt von " + t) + "\r\n \r\n";
  EXPECT_EQ(s.ReadFile("LISTE.ASC"), expected + "\f");
  // The first card is shown again, the pull-down closed.
  EXPECT_EQ(r.Cells(6, 5, 5), "Apfel");
}

TEST_F(PrintScenario, CurrentCardAndTitleList) {
  Profile(".DRUCKER :LISTE\r\n");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn, kAltA, 'K'});
  EXPECT_EQ(s.ReadFile("LISTE.ASC"), "Birne\r\n" + Rule() + "\r\n" + Padded("Inhalt von Birne") + "\r\n \r\n\f");
  // The footer names the file until the next key; the pull-down is back.
  EXPECT_EQ(r.Cells(1, 25, 45), " Ausdruck in Datei LISTE.ASC geschrieben     ");
  EXPECT_TRUE(Shows(r, "aktuelle Karteikarte drucken"));
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltA, 'T'});
  EXPECT_EQ(s.ReadFile("LISTE.ASC"), "\r\n\r\n\r\nListe der Kartentitel       Kartei:ADRESSEN    Kartenanzahl:3\r\n" + Rule() +
                                         "\r\nApfel\r\nBirne\r\nZebra\r\n\f");
}

TEST_F(PrintScenario, MarkedCardsNeedMarks) {
  Profile(".DRUCKER :LISTE\r\n");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltA, 'M'});
  EXPECT_NE(r.Row(12).find("Es sind keine Karten markiert!"), std::string::npos) << r.Row(12);
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kKeyPgDn, '+', kAltA, 'L'});
  // The heading still gives all 3 cards of the set, although just the marked one is listed.
  EXPECT_EQ(s.ReadFile("LISTE.ASC"), "\r\n\r\n\r\nListe der Kartentitel       Kartei:ADRESSEN    Kartenanzahl:3\r\n" + Rule() +
                                         "\r\nBirne\r\n\f");
}

TEST_F(PrintScenario, AProfileDriverThatDoesNotLoadIsNamed) {
  Profile(".DRUCKER :WEG\r\n");
  // No key is sent, so the message must come up before the program first waits.
  RunResult r = s.Run({"ADRESSEN"}, {});
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_NE(r.Row(12).find("Druckerdatei WEG konnte nicht geladen werden"), std::string::npos) << r.Row(12);
}

TEST_F(PrintScenario, ConfigDruckerPicksADriverAndTheProfileKeepsIt) {
  Profile("");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, 'D', kKeyEnter});
  EXPECT_NE(r.Row(12).find("Steuercodes \"LISTE\" geladen"), std::string::npos) << r.Row(12);
  // A script function is used because a plain key list cannot hold a pause. The keys close the
  // start window, open Config, choose the driver, confirm the message and, after the pause, leave
  // the program so that the profile is written.
  s.Run({"ADRESSEN"}, [](platform::ScriptedInput& in) {
    in.PushCodes({kKeyEnter, kAltC, 'D', kKeyEnter, kKeyEnter});
    in.PushPause(500);  // after the OK window's flush
    in.PushCodes({kKeyAltX, kKeyEnter});
  });
  EXPECT_NE(s.ReadFile("ZMKARTEI.PRO").find(".DRUCKER :LISTE\r\n"), std::string::npos);
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC});
  EXPECT_EQ(r.Cells(55, 13, 18), " Drucker:LISTE    ");
}

TEST_F(PrintScenario, ConfigSteuercodesEditsTheDriverOfTheProfile) {
  Profile(".DRUCKER :LISTE\r\n");
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, 'S', kKeyEnter, kKeyEnter});
  EXPECT_NE(r.Row(6).find("Druckername.: LISTE"), std::string::npos) << r.Row(6);
  EXPECT_NE(r.Row(25).find("Erfassung der allgemeinen Druckerdaten"), std::string::npos);
  // Through all three screens, "Nein": the file stays as it was.
  const std::string before = s.ReadFile("LISTE.PRN");
  s.Run({"ADRESSEN"}, {kKeyEnter, kAltC, 'S', kKeyEnter, kKeyEsc, kKeyEsc, kKeyEsc, 'N', kKeyAltX, kKeyEnter});
  EXPECT_EQ(s.ReadFile("LISTE.PRN"), before);
}

// A card shown through a form template is printed as the card window shows
// it: title row, separator, the mask with the field values; then S - 17
// empty lines.
TEST_F(PrintScenario, ACardShownThroughAFormTemplateIsPrintedAsAScreenCopy) {
  // The template is a global of the test process, so leftovers are cleared first. Then the rows
  // are filled, the fields parsed and the result packed into a file that the child can load.
  forms::ClearTemplate();
  auto setRow = [](forms::TemplateRow& row, const std::string& text) {
    // The copy covers just the length of the text, so the rest of the row is blanked beforehand.
    row.text.fill(' ');
    std::copy(text.begin(), text.end(), row.text.begin());
  };
  // The & characters form a field 20 wide, which takes the card's first line, here 16 characters
  // long.
  setRow(forms::g_formTemplate.FormText[0], std::string(20, '&'));
  setRow(forms::g_formTemplate.FormText[1], "Ende der Maske");
  forms::ParseFormFields();
  std::string frm(forms::kTemplateFileSize, '\0');
  forms::PackTemplate(forms::g_formTemplate, reinterpret_cast<std::uint8_t*>(frm.data()));
  s.WriteFile("ADR.FRM", frm);
  CardFileInfo info;
  info.FormName = "ADR";
  // This flag and the name link the card file to ADR.FRM.
  info.FormInUse = true;
  std::string inf(CardFileInfoSize, '\0');
  PackCardFileInfo(info, reinterpret_cast<unsigned char*>(inf.data()));
  s.WriteFile("ADRESSEN.INF", inf);
  s.WriteFile("ZMKARTEI.PRO", "Zettelmeister 2.0 Profildatei\r\n\r\n.DRUCKER :LISTE\r\n.CARDSIZE:24\r\n");

  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltA, 'K'});
  // An assertion that ends the test, since comparing the print makes sense only if the template is
  // in use.
  ASSERT_EQ(r.Cells(6, 8, 14), "Ende der Maske");  // the card is shown through the template
  std::string expected = "Apfel\r\n" + Rule() + "\r\nInhalt von Apfel\r\nEnde der Maske\r\n";
  // 13 lines for the mask rows left empty below the two filled ones, and 7 for card size 24 less
  // 17.
  for (int i = 0; i < 13 + 7; ++i) expected += "\r\n";
  EXPECT_EQ(s.ReadFile("LISTE.ASC"), expected + "\f");
}

TEST_F(PrintScenario, NoStatOnAPortWithoutPrinter) {
  if (std::filesystem::exists("/dev/lp0") || std::filesystem::exists("/dev/lp1"))
    GTEST_SKIP() << "a parallel port is present";
  s.WriteFile("PORT.PRN", Driver("PORT", 1, 72));
  Profile(".DRUCKER :PORT\r\n");
  // Without a device and a spooler the port is off line: the error window,
  // which says why and where to choose printing into a file.
  RunResult r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltA, 'K'});
  EXPECT_NE(r.Row(9).find(" Druckerfehler "), std::string::npos) << r.Row(9);
  EXPECT_NE(r.Row(11).find("\"Drucker ist Off-Line geschaltet\""), std::string::npos) << r.Row(11);
  EXPECT_NE(r.Row(12).find("Kein Druckeranschluß, kein Drucksystem (lp):"), std::string::npos) << r.Row(12);
  EXPECT_NE(r.Row(13).find("Druck in eine Datei wählen: Config > Drucker"), std::string::npos) << r.Row(13);
  // Esc gives up; the menu is back.
  r = s.Run({"ADRESSEN"}, {kKeyEnter, kAltA, 'K', kKeyEsc});
  EXPECT_EQ(r.Row(10).find("Druckerfehler"), std::string::npos);
  // "/NOSTAT": no question, no window.
  r = s.Run({"ADRESSEN", "/nostat"}, {kKeyEnter, kAltA, 'K'});
  EXPECT_EQ(r.Row(12).find("Off-Line"), std::string::npos) << r.Row(12);
  EXPECT_EQ(r.Cells(1, 25, 45), " Ausdruck der aktuell angezeigten Karteikarte");
}

TEST_F(PrintScenario, ADriverNamedWithAPathPrintsNothingOutsideTheDirectory) {
  // In a/b a driver file calls itself "../../Q" and prints into a text file:
  // Q.TXT would land here, two folders up.
  std::filesystem::create_directories(s.Path("a/b"));
  s.MakeCardFile("a/b/ADRESSEN", {"Apfel"});
  s.WriteFile("a/b/EVIL.PRN", Driver("../../Q", 3, 72));
  RunResult r = s.Run({"a/b/ADRESSEN"}, {kKeyEnter, kAltC, 'D', kKeyEnter});
  EXPECT_TRUE(Shows(r, "Der Druckertreibername \"../../Q\" enthält eine Pfadangabe")) << r.Row(11);
  r = s.Run({"a/b/ADRESSEN"}, {kKeyEnter, kAltC, 'D', kKeyEnter, kKeyEnter});
  EXPECT_TRUE(Shows(r, "Fehler beim Laden. LPT1 als Textdrucker angewählt"));
  // Printing then goes to LPT1, which is not there; nothing is written.
  r = s.Run({"a/b/ADRESSEN"}, [](platform::ScriptedInput& in) {
    in.PushCodes({kKeyEnter, kAltC, 'D', kKeyEnter, kKeyEnter});
    in.PushPause(1);
    in.PushCodes({kKeyEnter});
    in.PushPause(1);
    in.PushCodes({kAltA, 'K', kKeyEsc, kKeyAltX, kKeyEnter});
  });
  EXPECT_EQ(r.exitCode, 0);
  for (const char* name : {"Q.TXT", "Q.TX$", "a/Q.TXT", "a/b/Q.TXT"}) EXPECT_FALSE(s.Exists(name)) << name;
}

TEST_F(PrintScenario, APlantedLinkAtThePrintFileIsNamedAndNotWrittenThrough) {
  // Two directories: a run stopped while it waits gets its files back as
  // copies, links included.
  auto plant = [](const Scenario& in) {
    in.WriteFile("ZMKARTEI.PRO", "Zettelmeister 2.0 Profildatei\r\n\r\n.DRUCKER :LISTE\r\n.CARDSIZE:0\r\n");
    in.WriteFile("OPFER", "unberührt");
    std::filesystem::create_symlink("OPFER", in.Path("LISTE.ASC"));
  };
  Scenario t;
  t.MakeCardFile("ADRESSEN", {"Apfel"});
  t.WriteFile("LISTE.PRN", Driver("LISTE", 4, 72));
  plant(t);
  RunResult r = t.Run({"ADRESSEN"}, {});
  EXPECT_TRUE(Shows(r, "An der Stelle der Druckdatei LISTE.ASC steht ein"));
  EXPECT_TRUE(Shows(r, "symbolischer Verweis"));

  plant(s);
  r = s.Run({"ADRESSEN"}, [](platform::ScriptedInput& in) {
    in.PushCodes({kKeyEnter});
    in.PushPause(1);
    in.PushCodes({kKeyEnter, kAltA, 'K', kKeyEnter});
    in.PushPause(1);
    in.PushCodes({kKeyAltX, kKeyEnter});
  });
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(s.ReadFile("OPFER"), "unberührt");
  EXPECT_TRUE(std::filesystem::is_symlink(s.Path("LISTE.ASC")));
}

}  // namespace
}  // namespace kartei_test
