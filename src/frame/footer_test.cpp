/*
 * Checks the footer row and the disk space warning by reading cells back from a headless screen.
 * The card counts, the work file name and the source of free bytes are globals, so the fixture
 * sets or resets them around each test.
 */
#include "frame/footer.h"

#include <gtest/gtest.h>

#include "cards/card_state.h"
#include "frame/app_state.h"
#include "frame/disk_space.h"
#include "ui/dialogs.h"
#include "ui/testing/headless_screen.h"

namespace shell {
namespace {

class Footer : public ui::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    ResetAppState();
    WorkFileName = "ADRESSEN";
  }
  void TearDown() override {
    CardCount = 0;
    MarkedCount = 0;
    SetFreeDiskBytesSource(nullptr);
    HeadlessScreen::TearDown();
  }
};

TEST_F(Footer, LayoutAndBothCounterForms) {
  struct Case {
    int cards, marked;
    // Eleven cells from column 70, with trailing blanks, so leftovers of a longer count would
    // show.
    const char* counters;
  } cases[] = {{9999, 3, " 9999/3    "}, {12345, 7, " 12345     "}, {0, 0, " 0/0       "}};
  for (const Case& c : cases) {
    CardCount = c.cards;
    MarkedCount = c.marked;
    ShowFooter("Bitte warten...", false);
    EXPECT_EQ(CellsText(1, 25, 17), " Bitte warten... ");
    EXPECT_EQ(CellsText(60, 25, 10), "│ ADRESSEN");
    EXPECT_EQ(CellsText(70, 25, 11), c.counters);
  }
  // The long message is cut by the hint at 46, and column 60 still holds the separator.
  ShowFooter(std::string(100, 'x'), true);
  EXPECT_EQ(CellsText(45, 25, 16), "x│ ESC=Abbruch │");
}

TEST_F(Footer, ProgressPercentRightAligned) {
  CardCount = 3;
  ProgressStart();
  // Three cards give a total of 4, so one step is 25% and the fourth reaches 100%.
  ProgressStep();
  EXPECT_EQ(CellsText(1, 25, 25), " Bitte warten...  ( 25%) ");
  ProgressStep();
  ProgressStep();
  ProgressStep();
  EXPECT_EQ(CellsText(1, 25, 25), " Bitte warten...  (100%) ");
  EXPECT_EQ(CellsText(46, 25, 14), "│ ESC=Abbruch ");
}

TEST_F(Footer, DiskSpaceWarningWaitsAndRefuses) {
  SetFreeDiskBytesSource([] { return std::int64_t{5000}; });
  // 4 KB is 4096 bytes and fits into 5000; 10 KB is 10240 and does not.
  EXPECT_TRUE(EnoughDiskSpace(4));
  PushKeys({13});
  EXPECT_FALSE(EnoughDiskSpace(10));
  // The window is closed again; the screen saw the warning while waiting.
  PushKeys({});
  // Without a key the wait ends in HaltCalled, which skips hiding the window and leaves the
  // warning readable.
  try {
    EnoughDiskSpace(10);
  } catch (const ui::testing::HaltCalled&) {
  }
  const char* lines[] = {
      "W A R N U N G !",
      "Auf Ihrem Datenträger sind nur noch 5000 Bytes frei!",
      "Um Datenverluste zu vermeiden, wird die Funktion, die Sie anwählten nicht",
      "erlaubt. Bitte sorgen Sie dafür, daß auf Ihrem Datenträger wieder mehr",
      "freier Speicherplatz vorhanden ist und arbeiten Sie dann weiter.",
  };
  int first = 0;
  for (int row = 1; row <= 25 && first == 0; ++row)
    if (RowText(row).find(lines[0]) != std::string::npos) first = row;
  ASSERT_GT(first, 0);
  for (int i = 0; i < 5; ++i) EXPECT_NE(RowText(first + i).find(lines[i]), std::string::npos) << lines[i];
}

}  // namespace
}  // namespace shell
