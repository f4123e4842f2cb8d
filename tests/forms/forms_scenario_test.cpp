// Form templates in whole kartei runs on the headless display: a set whose
// .INF names a template, the Formular menu, cards filled through the form,
// and the search restricted to the template's fields.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_test_support.h"
#include "../kartei/kartei_scenario.h"
#include "../search/scenario_keys.h"
#include "../search/search_fixture.h"
#include "forms/testing/frm_image.h"

namespace forms_test {
namespace {

using kartei_test::RunResult;
using kartei_test::Scenario;
using search_test::Keys;
using search_test::OnScreen;
using search_test::Screen;
using search_test::Start;
using namespace ui;  // key codes

constexpr int kAltF = 161, kAltS = search_test::kAltS, kAltD = search_test::kAltD;
constexpr std::uint8_t kFieldColour = 0 + 16 * 7, kWindowColour = 0 + 16 * 3;

using forms::testing::FrmImage;

std::string InfFile(const std::string& form, bool inUse) {
  std::string inf(81, '\0');
  inf[0] = static_cast<char>(form.size());
  inf.replace(1, form.size(), form);
  inf[80] = inUse ? 1 : 0;
  return inf;
}

// The template "KUNDE": "Name:   " and a field (9, 1, 10), "Ort:" and a
// field (6, 3, 5).
const std::string kKunde = FrmImage({{1, "Name:   &&&&&&&&&&"}, {3, "Ort: &&&&&"}}, {{9, 1, 10}, {6, 3, 5}});

class FormScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    search_test::MakeCards(s, "KUNDEN", {{"Meier", {"Etikett Hans Meier", "", "     Bonn"}}, {"Schulz", {"", "", "Kiel Kiel"}}});
    s.WriteFile("KUNDE.FRM", kKunde);
  }
  Scenario s;
};

TEST_F(FormScenario, ASetWhoseInfNamesATemplateOpensWithTheForm) {
  s.WriteFile("KUNDEN.INF", InfFile("KUNDE", true));
  RunResult r = s.Run({"KUNDEN"}, Start());
  ASSERT_TRUE(r.scriptRanDry);
  // "Etikett " lies under the mask text and is not shown.
  EXPECT_EQ(r.Cells(6, 7, 20), "Name:   Hans Meier  ") << Screen(r);
  EXPECT_EQ(r.Cells(6, 9, 12), "Ort: Bonn   ");
  EXPECT_EQ(r.Colour(6, 7), kWindowColour);
  EXPECT_EQ(r.Colour(14, 7), kFieldColour);
  EXPECT_EQ(r.Colour(24, 7), kWindowColour);

  r = s.Run({"KUNDEN"}, Start()({kAltF}));
  EXPECT_TRUE(OnScreen(r, "Verwenden     √")) << Screen(r);
  EXPECT_TRUE(OnScreen(r, "Wählen:kunde"));

  // The same set with the form switched off shows the lines as they are.
  s.WriteFile("KUNDEN.INF", InfFile("KUNDE", false));
  r = s.Run({"KUNDEN"}, Start());
  EXPECT_EQ(r.Cells(6, 7, 18), "Etikett Hans Meier");
}

TEST_F(FormScenario, SearchWithTheFormFindsOnlyWhatLiesInAField) {
  s.WriteFile("KUNDEN.INF", InfFile("KUNDE", true));
  auto search = [](const std::string& word) { return Start()({kAltS, 'I'}).Text(word)({kKeyEnter}).Later(); };
  for (const char* word : {"Etikett", "Name"}) {  // the card's text under the mask, the mask's own text
    RunResult r = s.Run({"KUNDEN"}, search(word));
    EXPECT_TRUE(OnScreen(r, "Keine (weiteren) Karten gefunden!")) << word << Screen(r);
  }
  RunResult r = s.Run({"KUNDEN"}, search("kiel"));
  EXPECT_EQ(r.Cells(6, 5, 6), "Schulz") << Screen(r);
  for (int col = 11; col <= 14; ++col) EXPECT_EQ(r.Colour(col, 9), search_test::kHighlight) << col;

  // Without the form the text under the mask is found.
  s.WriteFile("KUNDEN.INF", InfFile("KUNDE", false));
  r = s.Run({"KUNDEN"}, search("Etikett"));
  EXPECT_FALSE(OnScreen(r, "Keine (weiteren) Karten gefunden!")) << Screen(r);
  EXPECT_EQ(r.Colour(6, 7), search_test::kHighlight);
}

TEST_F(FormScenario, NewTemplateFilledThroughItsFieldsIsThereAfterARestart) {
  Keys keys = Start()({kAltF, 'N'}).Text("adresse")({kKeyEnter});
  keys.Text("Stadt: &&&&&&&&")({kKeyEsc, 'j'});  // the editor, then "Ja" to the save question
  keys({kKeyIns}).Text("Zander")({kKeyEnter}).Text("Hamburg")({kKeyEnter});
  RunResult r = s.Run({"KUNDEN"}, keys.Exit());
  EXPECT_EQ(r.exitCode, 0) << Screen(r);
  EXPECT_EQ(InfFields(s.ReadFile("KUNDEN.INF")), InfFile("ADRESSE", true));
  EXPECT_EQ(s.ReadFile("ADRESSE.FRM"), FrmImage({{1, "Stadt: &&&&&&&&"}}, {{8, 1, 8}}));
  search_test::ForgetProfile(s);

  r = s.Run({"KUNDEN"}, Start()({kKeyPgDn, kKeyPgDn}));
  EXPECT_EQ(r.Cells(6, 5, 6), "Zander") << Screen(r);
  EXPECT_EQ(r.Cells(6, 7, 16), "Stadt: Hamburg  ");
  EXPECT_EQ(r.Colour(13, 7), kFieldColour);
}

TEST_F(FormScenario, TheInfFollowsAFormCommandAtOnce) {
  // Chosen and then switched off, the program not ended: the .INF on disk
  // already says so.
  RunResult r = s.Run({"KUNDEN"}, Start()({kAltF, 'W', kKeyEnter}));
  ASSERT_TRUE(r.scriptRanDry);
  EXPECT_EQ(s.ReadFile("KUNDEN.INF"), InfFile("KUNDE", true));
  EXPECT_EQ(r.Cells(6, 7, 20), "Name:   Hans Meier  ") << Screen(r);
  s.WriteFile("KUNDEN.INF", InfFile("KUNDE", true));
  r = s.Run({"KUNDEN"}, Start()({kAltF, 'V'}));
  EXPECT_EQ(s.ReadFile("KUNDEN.INF"), InfFile("KUNDE", false));
  EXPECT_EQ(r.Cells(6, 7, 18), "Etikett Hans Meier");
}

TEST_F(FormScenario, ATemplateEditedWithoutFieldsIsNoLongerInUse) {
  s.WriteFile("KUNDEN.INF", InfFile("KUNDE", true));
  // Ctrl+Y on row 1, then on row 2 (where row 3 moved up), removes every "&".
  Keys keys = Start()({kAltF, 'E', 25, kKeyDown, 25, kKeyEsc, 'n'});
  RunResult r = s.Run({"KUNDEN"}, Keys(keys)({kAltF}));
  EXPECT_TRUE(OnScreen(r, " Verwenden        ")) << Screen(r);
  r = s.Run({"KUNDEN"}, Keys(keys)({kAltF, 'V'}));
  EXPECT_TRUE(OnScreen(r, "Ein leeres Formular kann nicht verwendet werden!")) << Screen(r);
  EXPECT_EQ(s.ReadFile("KUNDE.FRM"), kKunde);  // "Nein": the file as it was
}

TEST_F(FormScenario, ANewCardFileDropsTheTemplateOnlyOnceItIsOpen) {
  s.WriteFile("KUNDEN.INF", InfFile("KUNDE", true));
  // Esc at the name: the template stays loaded and in use.
  RunResult r = s.Run({"KUNDEN"}, Start()({kAltD, 'N', kKeyEsc, kAltF, 'A'}).Text("voll")({kKeyEnter}));
  EXPECT_EQ(s.ReadFile("VOLL.FRM"), kKunde) << Screen(r);
  EXPECT_EQ(r.Cells(6, 7, 8), "Name:   ");

  // A new set: no template in memory any more.
  Keys keys = Start()({kAltD, 'N'}).Text("neu")({kKeyEnter}).Text("Erste")({kKeyEnter, kKeyEsc});
  r = s.Run({"KUNDEN"}, Keys(keys)({kAltF, 'A'}).Text("leer")({kKeyEnter}));
  EXPECT_EQ(s.ReadFile("LEER.FRM"), FrmImage({}, {})) << Screen(r);
  r = s.Run({"KUNDEN"}, Keys(keys)({kAltF, 'V'}));
  EXPECT_TRUE(OnScreen(r, "Es ist kein Formular geladen!")) << Screen(r);
}

}  // namespace
}  // namespace forms_test
