// Printing into a file (destinations 3 and 4): the bytes go into the file
// beside it and reach the file whole at the end of each job; a symbolic link
// at its name is never written through; the footer names the file written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "frame/footer.h"
#include "platform/printer_port.h"
#include "print/print_jobs.h"
#include "print/print_test_support.h"
#include "print/printer_status.h"
#include "ui/key_codes.h"

namespace print {
namespace {

using testing::PrintTest;

class PrintToFile : public PrintTest {
 protected:
  static bool IsLink(const char* name) { return std::filesystem::is_symlink(name); }
  static std::string Bytes(const char* name) { return platform::ReadFileBytes(name); }
  // A file VICTIM and a link at the output's name that points to it.
  static void PlantLink(const char* at = "PROBE.ASC") {
    platform::WriteFileBytes("VICTIM", "unberührt");
    ASSERT_EQ(::symlink("VICTIM", at), 0);
  }
  void CurrentCard(const std::string& title) {
    shell::CurrentCard.Title = title;
    shell::g_app.settings.CardSize = 0;
  }
};

TEST_F(PrintToFile, AJobReachesTheFileWholeAtItsEnd) {
  platform::WriteFileBytes("PROBE.ASC", "alt");
  UseDriver(4);
  PrintLine("eins");
  // While the job runs the file is as it was; the lines are beside it.
  EXPECT_EQ(Bytes("PROBE.ASC"), "alt");
  EXPECT_EQ(Bytes("PROBE.AS$"), "eins\r\n");
  EndPrintJob();
  EXPECT_EQ(Bytes("PROBE.ASC"), "eins\r\n");
  EXPECT_FALSE(std::filesystem::exists("PROBE.AS$"));
  EXPECT_NE(RowText(25).find("Ausdruck in Datei "), std::string::npos) << RowText(25);
  EXPECT_NE(RowText(25).find("PROBE.ASC geschrieben"), std::string::npos) << RowText(25);
}

TEST_F(PrintToFile, LaterJobsAddToWhatTheEarlierOnesWrote) {
  UseDriver(3);
  PrintLine("erster Auftrag");
  EndPrintJob();
  PrintLine("zweiter Auftrag");
  EXPECT_EQ(Bytes("PROBE.TXT"), "erster Auftrag\r\n");
  EndPrintJob();
  EXPECT_EQ(Bytes("PROBE.TXT"), "erster Auftrag\r\nzweiter Auftrag\r\n");
  // Opened again (another driver chosen, the program started again): empty.
  OpenOutput();
  CloseOutput();
  EXPECT_EQ(Bytes("PROBE.TXT"), "");
}

TEST_F(PrintToFile, WhatIsWrittenReachesTheFileWhenTheOutputCloses) {
  UseDriver(4);
  PrintLine("ohne Ende des Auftrags");
  CloseOutput();  // the program ends with the output open
  EXPECT_EQ(Bytes("PROBE.ASC"), "ohne Ende des Auftrags\r\n");
  EXPECT_FALSE(std::filesystem::exists("PROBE.AS$"));
}

TEST_F(PrintToFile, ALinkAtTheNameIsRefusedWhenTheOutputOpens) {
  PlantLink();
  std::string opened, printed;
  CaptureScreen(opened);
  PushKeys({ui::kKeyEnter});
  UseDriver(4);
  EXPECT_NE(opened.find("An der Stelle der Druckdatei PROBE.ASC"), std::string::npos) << opened;
  EXPECT_NE(opened.find("symbolischer Verweis"), std::string::npos) << opened;
  // A job says why nothing is printed, and prints nothing.
  CurrentCard("Karte");
  CaptureScreen(printed);
  PushKeys({ui::kKeyEnter});
  PrintCurrentCard();
  EXPECT_NE(printed.find("In die Druckdatei PROBE.ASC kann nicht gedruckt werden"), std::string::npos) << printed;
  CloseOutput();
  EXPECT_EQ(Bytes("VICTIM"), "unberührt");
  EXPECT_TRUE(IsLink("PROBE.ASC"));
  EXPECT_TRUE(keys->Empty());
}

TEST_F(PrintToFile, ALinkPlantedDuringTheJobIsNotWrittenThroughAndTheOutputIsKept) {
  UseDriver(4);
  PrintLine("Ausgabe");
  PlantLink();
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  EndPrintJob();
  EXPECT_NE(seen.find("Druckdatei PROBE.ASC"), std::string::npos) << seen;
  EXPECT_NE(seen.find("symbolischer Verweis"), std::string::npos) << seen;
  EXPECT_NE(seen.find("PROBE.AS$"), std::string::npos) << seen;
  EXPECT_EQ(Bytes("VICTIM"), "unberührt");
  EXPECT_EQ(Bytes("PROBE.AS$"), "Ausgabe\r\n");
  CloseOutput();  // at the end too: the link stays, the output stays beside it
  EXPECT_EQ(Bytes("VICTIM"), "unberührt");
  EXPECT_TRUE(IsLink("PROBE.ASC"));
  EXPECT_EQ(Bytes("PROBE.AS$"), "Ausgabe\r\n");
}

TEST_F(PrintToFile, AFailedRenameLeavesTheOldFileAndSaysWhereTheOutputIs) {
  platform::WriteFileBytes("PROBE.ASC", "alt");
  UseDriver(4);
  PrintLine("neu");
  platform::FileFaults::Fail(platform::FileOp::Rename, 1);
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  EndPrintJob();
  EXPECT_NE(seen.find("Der Ausdruck konnte nicht nach PROBE.ASC geschrieben werden"), std::string::npos) << seen;
  EXPECT_EQ(Bytes("PROBE.ASC"), "alt");
  EXPECT_EQ(Bytes("PROBE.AS$"), "neu\r\n");
  // The next end of a job puts it in place.
  EndPrintJob();
  EXPECT_EQ(Bytes("PROBE.ASC"), "neu\r\n");
}

TEST_F(PrintToFile, LinesThatCouldNotBeWrittenAreCountedNotCalledWritten) {
  UseDriver(4);
  platform::FileFaults::Fail(platform::FileOp::Write, 1);
  PrintLine("verloren");
  PrintLine("da");
  std::string seen;
  CaptureScreen(seen);
  PushKeys({ui::kKeyEnter});
  EndPrintJob();
  EXPECT_NE(seen.find("Der Ausdruck in Datei PROBE.ASC ist unvollständig: 1 Zeile"), std::string::npos) << seen;
  EXPECT_EQ(RowText(25).find("geschrieben"), std::string::npos);
  EXPECT_EQ(Bytes("PROBE.ASC"), "da\r\n");
}

TEST_F(PrintToFile, EveryJobStartsWithTheCodesOfNormalPrint) {
  // As the shipped ESCP driver selects its German character set there.
  UseDriver(4, {{1, "\x1bR\x02"}});
  CurrentCard("Karte");
  PrintCurrentCard();
  EXPECT_EQ(Output().substr(0, 8), "\x1bR\x02Karte");
  // Printing into a text file without codes: nothing in front.
  UseDriver(3, {{1, "\x1bR\x02"}});
  CurrentCard("Karte");
  PrintCurrentCard();
  EXPECT_EQ(Output("PROBE.TXT").substr(0, 5), "Karte");
}

}  // namespace
}  // namespace print
