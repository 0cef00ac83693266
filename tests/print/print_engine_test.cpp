// The print engine: pages with header, footer and page numbers as exact bytes, dot commands and
// translation, the line writer's special cases, block printing, "/P" files, aborting with Esc.
#include "print/print_engine.hpp"

#include "platform/codepage.hpp"
#include "print_fixture.hpp"
#include "ui/line_input.hpp"

namespace print_test {
namespace {

using platform::Key;
using platform::Typed;

// Prints through a driver whose LPT1 output goes to a scratch file and compares that file byte for
// byte. A test opens the driver first, then sets header, footer, document or codes, queues the
// keys that the dialogs will read, and only then calls the engine. Printed() flushes the job and
// returns the whole file, so output adds up within a test unless the file is removed.
std::string Lines(int first, int last) {
  std::string out;
  for (int n = first; n <= last; ++n) out += "Zeile " + std::to_string(n) + "\r\n";
  return out;
}
std::string Empty(int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += "\r\n";
  return out;
}
std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back("Zeile " + std::to_string(n));
  return lines;
}

// Sets up header and footer lines together with the layout values that the page arithmetic depends
// on.
class PrintEngineTest : public PrintTest {
 protected:
  void Header(std::vector<std::string> lines) { Furniture(print::HeaderFooter().HeaderBuffer, lines, true); }
  void Footer(std::vector<std::string> lines) { Furniture(print::HeaderFooter().FooterBuffer, lines, false); }

 private:
  static void Furniture(print::KpfBuffer& buffer, const std::vector<std::string>& lines, bool header) {
    // The three blanks added here are missing from the expected output, which shows that trailing
    // blanks are not printed.
    for (std::size_t k = 0; k < lines.size(); ++k) buffer[k] = lines[k] + "   ";
    auto& layout = editor::Layout();
    (header ? layout.HeaderLines : layout.FooterLines) = static_cast<int>(lines.size());
    (header ? layout.HeaderOn : layout.FooterOn) = true;
  }
};

TEST_F(PrintEngineTest, PagesAreFilledClosedAndSeparatedByThePerforation) {
  struct Case {
    std::string name;
    int pageLength, perforation, documentLines;
    bool header, footer, pageNumbers;
    std::string expected;
  };
  const std::string pageNo1 = std::string(37, ' ') + "- 1 -\r\n";
  const std::string pageNo2 = std::string(37, ' ') + "- 2 -\r\n";
  const Case cases[] = {
      {"a full page", 72, 6, 66, false, false, false, Lines(1, 66) + Empty(6)},
      {"one line more", 72, 6, 67, false, false, false, Lines(1, 66) + Empty(6) + Lines(67, 67) + Empty(65)},
      {"page number", 72, 6, 10, false, false, true, Lines(1, 10) + Empty(55) + pageNo1},
      {"header and footer on every page", 10, 2, 7, true, true, true,
       "K1\r\nK2\r\n" + Lines(1, 4) + "F1\r\n" + pageNo1 + Empty(2) + "K1\r\nK2\r\n" + Lines(5, 7) + Empty(1) +
           "F1\r\n" + pageNo2},
      {"no room: straight through", 3, 2, 3, true, false, true, "K1\r\nK2\r\n" + Lines(1, 3) + pageNo1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old output has to go before UseDriver opens the port, or Printed() would also return the
    // previous case.
    std::filesystem::remove(Path("lpt1.out"));
    print::ClearKpfBuffers();
    UseDriver(c.pageLength, c.perforation);
    if (c.header) Header({"K1", "K2"});
    if (c.footer) Footer({"F1"});
    editor::Layout().PageNumOn = c.pageNumbers;
    SetDocument(NumberedLines(c.documentLines));
    EXPECT_TRUE(print::PrintText(false));
    EXPECT_EQ(Printed(), c.expected);
  }
}

TEST_F(PrintEngineTest, DotCommandsBecomeCodesOnTheirTranslatedCharacters) {
  struct Case {
    std::string name;
    std::string text;
    std::string expected;
  };
  // The literals are split after \x1b because E and F are hex digits and would otherwise be read
  // as part of the escape.
  const Case cases[] = {
      {"bold on and off", ".BFfett.EF", "\x1b" "Efett\x1b" "F"},
      {"anywhere in the line", "ganz.BF fett", "ganz\x1b" "E fett"},
      {"translated characters match", "#BFx", "\x1b" "Ex"},
      {"command without codes stays text and blocks nothing", ".BN.BF!", ".BN\x1b" "E!"},
      {"highest entry with the same command wins", ".BU", "<U>"},
      {"a tab between the .BA and .EA codes", "a\tb", "a[\t]b"},
      {"the paragraph marker is translated like any byte", "Ende\xFF", "Ende\xFF"},
      {"umlaut through the table", "\x84", "{"},
  };
  UseDriver();
  SetCodes(8, "\x1b" "E");
  SetCodes(9, "\x1b" "F");
  SetCodes(14, "\x1b-1");
  SetCodes(16, "[");
  SetCodes(17, "]");
  // Entry 14 already has the command ".BU"; repeating it in entry 19 makes the later entry's "<U>"
  // replace "\x1b-1".
  print::TheDriver().Entry(19).Command = ".BU";
  SetCodes(19, "<U>");
  // Commands are matched after translation, so "#BFx" is taken as ".BFx".
  print::TheDriver().Translation['#'] = '.';
  print::TheDriver().Translation[0x84] = '{';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file keeps growing from case to case; only what lies beyond this length belongs to the
    // current one.
    const std::size_t before = Printed().size();
    print::PrintLine(c.text);
    EXPECT_EQ(Printed().substr(before), c.expected + "\r\n");
  }
}

TEST_F(PrintEngineTest, TextFilePortPrintsCommandsAsTheyStand) {
  UseDriver();
  SetCodes(8, "\x1b" "E");
  SetCodes(16, "[");
  print::TheDriver().Name = "AUSGABE";
  print::TheDriver().Port = print::PortTextFile;
  // UseDriver has already opened LPT1, so the output must be opened again for the new name and
  // port to take effect.
  print::OpenPrinterOutput();
  // Neither the codes of entry 8 nor the tab bracket of entry 16 may appear on this port.
  print::PrintLine(".BFfett\t.EF");
  print::Driver().PrinterOutput.Flush();
  EXPECT_EQ(Read("AUSGABE.TXT"), ".BFfett\t.EF\r\n");
}

TEST_F(PrintEngineTest, LineWriterDropsNulsIndentsAndSendsAFormFeedAlone) {
  UseDriver(72, 6, 3);
  // The explicit length is needed because a plain literal would end at the NUL.
  print::PrintLine(std::string("a\0b", 3));
  print::PrintLine("\x0c" "Rest der Zeile");
  print::PrintLine("");
  // The form feed goes out without indent or line end and the rest of its line is dropped, so the
  // indent of the empty third line follows it directly.
  EXPECT_EQ(Printed(), "   ab\r\n\x0c   \r\n");
}

TEST_F(PrintEngineTest, BlockPrintsItsColumnsWithoutPages) {
  UseDriver(72, 6, 2);
  SetDocument({"eins", "zwei", "0123456789abcdefghijklmnopqrstuvwxyz", "    AAAA    BBBB        CCCC"});
  auto& doc = editor::Doc();
  doc.BlockBeginLine = 3, doc.BlockEndLine = 4, doc.BlockBeginCol = 5, doc.BlockEndCol = 20;
  Keys({Note(), Typed('J')});
  print::PrintBlock();
  EXPECT_TRUE(Shown("Block mit 2 Zeilen drucken?"));
  EXPECT_EQ(Printed(), "  456789abcdefghij\r\n  AAAA    BBBB\r\n");

  // Answering no and pressing Esc must both leave the output exactly as it was.
  Keys({Typed('N')});
  print::PrintBlock();
  Keys({Key(platform::KeyEsc)});
  print::PrintBlock();
  EXPECT_EQ(Printed(), "  456789abcdefghij\r\n  AAAA    BBBB\r\n");
}

TEST_F(PrintEngineTest, EscDuringTheLoopStopsAfterTheNextLineAndClosesThePage) {
  UseDriver();
  editor::Layout().PageNumOn = true;   // L = 65
  SetDocument(NumberedLines(30));
  int lines = 0;
  print::Engine().PrintLineRoutine = [&](std::string_view text) {
    if (++lines == 9) Keys({Key(platform::KeyEsc), Note(), Key(platform::KeyEnter)});
    print::PrintLine(text);
  };
  EXPECT_FALSE(print::PrintText(false));
  EXPECT_TRUE(Shown("Ausdruck vom Benutzer abgebrochen!"));
  EXPECT_EQ(Printed(), Lines(1, 10) + Empty(55) + std::string(37, ' ') + "- 1 -\r\n");
}

TEST_F(PrintEngineTest, QuestionDeclinedPrintsNothing) {
  UseDriver();
  SetDocument({"Hallo"});
  Keys({Note(), Typed('N')});
  EXPECT_FALSE(print::PrintText(true));
  EXPECT_TRUE(Shown("Text auf Drucker ausgeben?"));
  EXPECT_EQ(Printed(), "");
}

TEST_F(PrintEngineTest, PaperCheckRefusesAPageWithoutRoom) {
  // 15 - 6 leaves 9 rows, and the nine header lines use them all up. The header stays set for the
  // second check, where 72 - 6 - 9 = 57.
  UseDriver(15, 6);
  Header({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  Keys({Note(), Key(platform::KeyEnter)});
  EXPECT_FALSE(print::PaperCheck());
  EXPECT_TRUE(Shown("Nicht genügend Platz auf dem Papier"));
  UseDriver(72, 6);
  EXPECT_TRUE(print::PaperCheck());
  EXPECT_EQ(print::LinesPerPage(), 57);
}

TEST_F(PrintEngineTest, CommandLineFilesArePrintedOneAfterTheOther) {
  UseDriver(4, 1);   // L = 3
  Write("B.TXT", "zwei\r\n");
  Write("A.TXT", "eins\xFF\r\n");
  Write("C.DOC", "nicht\r\n");
  Write("sub/D.TXT", "vier\r\n");
  // The pattern ignores case, does not reach into "sub" and takes the files in name order,
  // although B was written first.
  EXPECT_EQ(print::PrintFiles("*.txt"), 2);
  EXPECT_EQ(print::PrintFiles("sub/D.TXT"), 1);
  EXPECT_EQ(print::PrintFiles("nichts.txt"), 0);
  const std::string page = "\r\n\r\n";   // filled to three lines, closed without perforation
  EXPECT_EQ(Printed(), "eins\xFF\r\n" + page + "zwei\r\n" + page + "vier\r\n" + page);
}

}  // namespace
}  // namespace print_test
