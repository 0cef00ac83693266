// The printer check: the red error box while the destination is off-line, Esc in it, "/NOSTAT",
// file outputs that never read a status, and a file output that cannot be written.
#include "print/printer_status.hpp"

#include "print_fixture.hpp"

namespace print_test {
namespace {

using platform::Key;

// The print loop looks for a waiting key before every line and drops what is not Esc: a test's
// keys for a box start with such a key, so that the rest reaches the box.
const platform::ScriptEntry LoopKey = platform::Typed('a');

class PrinterStatusTest : public PrintTest {
 protected:
  void UseLpt1(const std::string& setting) {
    ::setenv(platform::Lpt1Variable, setting.c_str(), 1);
    UseDriver();
  }
};

TEST_F(PrinterStatusTest, ErrorBoxWaitsUntilTheDestinationComesBack) {
  UseLpt1(Path("spool/lpt1").string());
  SetDocument({"Hallo"});
  Keys({LoopKey, Note(), platform::Call([this] { std::filesystem::create_directory(Path("spool")); })});
  EXPECT_TRUE(print::PrintText(false));
  ASSERT_EQ(screens.size(), 1u);
  const std::string box = screens[0];
  EXPECT_NE(box.find("Druckerfehler"), std::string::npos) << box;
  EXPECT_NE(box.find("\"Drucker ist Off-Line geschaltet\""), std::string::npos) << box;
  EXPECT_NE(box.find("Fehler beheben oder mit [ESC] abbrechen"), std::string::npos) << box;
  std::string expected = "Hallo\r\n";
  for (int k = 0; k < 65; ++k) expected += "\r\n";
  EXPECT_EQ(Read("spool/lpt1"), expected);
}

TEST_F(PrinterStatusTest, BoxStandsCentredInYellowOnRed) {
  ::unsetenv(platform::Lpt2Variable);
  UseDriver();
  print::TheDriver().Port = print::PortLpt2;   // not connected
  print::OpenPrinterOutput();
  Keys({platform::Call([this] {
          EXPECT_EQ(support::RowText(10, 16, 64).substr(0, 3), "┌");
          EXPECT_EQ(support::AttrAt(30, 12), platform::MakeAttr(14, 4));
        }),
        Key(platform::KeyEsc)});
  EXPECT_TRUE(print::CheckPrinter());   // the waiting line is still sent
  EXPECT_TRUE(print::PrintAborted());
  EXPECT_FALSE(print::CheckPrinter());  // every later line is skipped
  print::ClearAbort();
  EXPECT_FALSE(print::PrintAborted());
}

TEST_F(PrinterStatusTest, EscInTheBoxSkipsTheRestAndANewPrintStartsAgain) {
  ::unsetenv(platform::Lpt2Variable);
  UseDriver();
  print::TheDriver().Port = print::PortLpt2;
  print::OpenPrinterOutput();
  SetDocument({"eins", "zwei"});
  Keys({LoopKey, Key(platform::KeyEsc)});
  EXPECT_FALSE(print::PrintText(false));
  ::setenv(platform::Lpt2Variable, Path("lpt2.out").c_str(), 1);
  print::OpenPrinterOutput();
  EXPECT_TRUE(print::PrintText(false));
  print::Driver().PrinterOutput.Flush();
  EXPECT_EQ(Read("lpt2.out").substr(0, 12), "eins\r\nzwei\r\n");
}

TEST_F(PrinterStatusTest, NoStatAndFileOutputsNeverReadTheStatus) {
  print::ScanNoStat({"brief.txt", "/nostat"});
  EXPECT_TRUE(print::PrinterPortState().NoStat);
  ::unsetenv(platform::Lpt2Variable);
  UseDriver();
  print::TheDriver().Port = print::PortLpt2;
  print::OpenPrinterOutput();
  EXPECT_EQ(print::PrinterStatus(), 144);
  EXPECT_TRUE(print::CheckPrinter());

  print::ResetPrinterStatus();
  print::TheDriver().Port = print::PortCodeFile;
  print::OpenPrinterOutput();
  EXPECT_EQ(print::PrinterStatus(), 144);
  EXPECT_TRUE(print::CheckPrinter());
}

TEST_F(PrinterStatusTest, FileOutputThatCannotBeWrittenIsReportedOnce) {
  UseDriver();
  print::TheDriver().Name = "../AUS";
  print::TheDriver().Port = print::PortTextFile;
  print::OpenPrinterOutput();
  SetDocument({"eins", "zwei"});
  Keys({LoopKey, Note(), Key(platform::KeyEnter)});
  EXPECT_FALSE(print::PrintText(false));
  EXPECT_TRUE(Shown("Druckdatei kann nicht geschrieben werden!"));
  EXPECT_FALSE(Exists("../AUS.TXT"));
}

TEST_F(PrinterStatusTest, CommandDestinationReceivesTheJobAndReportsAFailure) {
  UseLpt1("|tee " + Path("job.bin").string());
  SetDocument({".BFHallo.EF"});
  SetCodes(8, "\x1b" "E");
  editor::Layout().PageLength = 3, editor::Layout().Perforation = 0;
  print::TheDriver().PageLength = 3, print::TheDriver().Perforation = 0;
  EXPECT_TRUE(print::PrintText(false));
  EXPECT_EQ(Read("job.bin"), "\x1b" "EHallo.EF\r\n\r\n\r\n");

  UseLpt1("|sh -c 'cat >/dev/null; echo Warteschlange fehlt >&2; exit 1'");
  Keys({platform::Wait(10), Note(), Key(platform::KeyEnter)});   // read by the message only
  EXPECT_TRUE(print::PrintText(false));
  EXPECT_TRUE(Shown("Druckbefehl meldet einen Fehler: Warteschlange fehlt"));
}

}  // namespace
}  // namespace print_test
