// The PDF destination: settings and file names, one PDF per print job from the print engine,
// page for page, and the failures of its file or command.
#include "print/pdf_destination.hpp"

#include "editor/page_layout.hpp"
#include "pdf_test_support.hpp"
#include "print/print_engine.hpp"
#include "print/printer_status.hpp"
#include "print_fixture.hpp"

namespace print_test {
namespace {

using print::ParsePdfTarget;
using print::PdfFileName;
using platform::Key;

TEST(PdfTargetTest, Settings) {
  // A setting without "pdf:" gives no target at all, while a bad name or an empty command gives a
  // target marked as refused, so the caller can tell the two apart. Names with a directory part, a
  // leading dot or no characters are refused. A command is split at blanks, quotes hold words
  // together, and $, backquotes and * stay plain characters.
  struct Case {
    const char* setting;
    bool isPdf;
    bool refused;
    std::vector<std::string> argv;
  };
  const Case cases[] = {
      {"|lp -o raw", false, false, {}},
      {"/dev/usb/lp0", false, false, {}},
      {"pdf:BRIEF#.pdf", true, false, {}},
      {"pdf:../BRIEF.pdf", true, true, {}},
      {"pdf:sub/BRIEF.pdf", true, true, {}},
      {"pdf:.versteckt.pdf", true, true, {}},
      {"pdf:", true, true, {}},
      {"pdf:|", true, true, {}},
      {"pdf:|lp -d 'Mein Drucker' $HOME `x` *.pdf", true, false, {"lp", "-d", "Mein Drucker", "$HOME", "`x`", "*.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const auto target = ParsePdfTarget(c.setting);
    ASSERT_EQ(target.has_value(), c.isPdf);
    if (!target) continue;
    EXPECT_EQ(target->Refused, c.refused);
    EXPECT_EQ(target->Argv, c.argv);
  }
}

// pdftotext spreads rows by their distance on the sheet; the order of the text is what counts.
std::string NonEmptyLines(const std::string& text) {
  // A line is added when its line feed comes, so text after the last line feed is dropped:
  // "a\n\nb\nc" gives "a\nb\n".
  std::string out, line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty()) out += line + "\n";
    line.clear();
  }
  return out;
}

class PdfDestinationTest : public PrintTest {
 protected:
  // The job number goes into the file names and is shared by the process. Without the reset,
  // BRIEF#.pdf would not start at BRIEF1.pdf in each test.
  PdfDestinationTest() { print::ResetPdfDestination(); }
  ~PdfDestinationTest() override { print::ResetPdfDestination(); }

  // LPT1 set to the setting, a driver with bold and italic codes on LPT1.
  void UsePdf(const std::string& setting, int pageLength = 72, int perforation = 6) {
    ::setenv(platform::Lpt1Variable, setting.c_str(), 1);
    UseDriver(pageLength, perforation);
    // The literals are split because E, F, 4 and 5 are hex digits and would otherwise be read as
    // part of the \x1b escape.
    SetCodes(8, "\x1b" "E");
    SetCodes(9, "\x1b" "F");
    SetCodes(12, "\x1b" "4");
    SetCodes(13, "\x1b" "5");
  }
  std::string PdfPath(const std::string& name) { return Path(name).string(); }
};

TEST_F(PdfDestinationTest, FileNamesOfJobs) {
  // This is the name that job 2 would get from "ORDNER#", so that job has no usable name while job
  // 3 has. Every # is replaced by the whole number, and a result that begins with a dot is
  // refused.
  std::filesystem::create_directory(Path("ORDNER2"));
  EXPECT_EQ(PdfFileName("BRIEF#.pdf", 1), "BRIEF1.pdf");
  EXPECT_EQ(PdfFileName("B#-#.pdf", 12), "B12-12.pdf");
  EXPECT_EQ(PdfFileName("ORDNER#", 2), "");   // names a directory
  EXPECT_EQ(PdfFileName("ORDNER#", 3), "ORDNER3");
  EXPECT_EQ(PdfFileName(".#", 1), "");
}

TEST_F(PdfDestinationTest, EachJobIsOnePdfPageForPage) {
  struct Case {
    int lines;
    int pages;
  };
  // A page takes 72 - 6 = 66 lines, so 66 lines just fill one sheet, 67 begin a second and 133 = 2
  // × 66 + 1 a third.
  const Case cases[] = {{66, 1}, {67, 2}, {133, 3}};
  UsePdf("pdf:SEITEN#.pdf");
  // Runs along with the destination's own job number, which goes on counting from case to case.
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    std::vector<std::string> doc;
    for (int n = 1; n <= c.lines; ++n) doc.push_back("Zeile " + std::to_string(n));
    SetDocument(doc);
    EXPECT_TRUE(print::PrintText(false));
    ++job;
    const std::string pdf = PdfPath("SEITEN" + std::to_string(job) + ".pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(pdftest::PageCount(pdf), c.pages);
    const std::string last = pdftest::PageText(pdf, c.pages);
    // The line feed in the search text makes sure the number ends there and is not the start of a
    // longer one.
    EXPECT_NE(last.find("Zeile " + std::to_string(c.lines) + "\n"), std::string::npos) << last;
  }
  EXPECT_TRUE(Printed().empty());   // nothing went to the port itself
}

TEST_F(PdfDestinationTest, LetterWithCommandsHeaderAndPageNumbers) {
  UsePdf("pdf:BRIEF#.pdf", 20, 2);
  // Text goes in as code page 437 bytes, here 0x81 for ü, and must come out of the PDF as UTF-8.
  print::HeaderFooter().HeaderBuffer[0] = "Firma M\x81ller";
  editor::Layout().HeaderLines = 1;
  editor::Layout().HeaderOn = true;
  editor::Layout().PageNumOn = true;
  SetDocument({"Sehr geehrte Damen und Herren,|", "", ".BFWichtig:.EF die .BIGr\x94\xe1" "e.EI stimmt.|", "\fx",
               "Seite zwei"});
  EXPECT_TRUE(print::PrintText(false));
  const std::string pdf = PdfPath("BRIEF1.pdf");
  // The form feed starts a new sheet: the engine's 20-line pages no longer match the paper.
  const int sheets = pdftest::PageCount(pdf);
  EXPECT_EQ(sheets, 2);
  const std::string first = pdftest::PageText(pdf, 1);
  EXPECT_EQ(NonEmptyLines(first),
            "Firma Müller\n"
            "Sehr geehrte Damen und Herren,\n"
            "Wichtig: die Größe stimmt.\n");
  // The page number belongs to the engine's first page, which runs on over the form feed, so "- 1
  // -" stands on the second sheet.
  const std::string second = pdftest::PageText(pdf, 2);
  EXPECT_NE(second.find("Seite zwei"), std::string::npos) << second;
  EXPECT_NE(second.find("- 1 -"), std::string::npos) << second;
  const std::string fonts = pdftest::Run("pdffonts " + pdf);
  // The blank after the name keeps Courier-BoldOblique from matching. The fonts prove that the
  // driver's codes became real styles in the PDF.
  EXPECT_NE(fonts.find("Courier-Bold "), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("Courier-Oblique "), std::string::npos) << fonts;
}

TEST_F(PdfDestinationTest, CommandReceivesThePdfWithoutAShell) {
  UsePdf("pdf:|dd of=AUS#.pdf status=none");   // "#" means nothing to a command
  SetDocument({"Hallo"});
  EXPECT_TRUE(print::PrintText(false));
  // The file is read as soon as printing returns, so the command must have finished by then.
  EXPECT_EQ(pdftest::PageText(PdfPath("AUS#.pdf"), 1), "Hallo\n");
}

TEST_F(PdfDestinationTest, FailingCommandIsReported) {
  UsePdf("pdf:|false");
  // The job is driven step by step so that the keys can be queued just before its end; a failing
  // exit status is known only once the command has ended.
  print::BeginPrintJob();
  print::PrintThrough("Hallo");
  Keys({Note(), Key(platform::KeyEnter)});   // the job's end reports
  print::EndPrintJob();
  EXPECT_TRUE(Shown("Druckbefehl meldet einen Fehler: Rückgabewert 1")) << screens.size();
}

TEST_F(PdfDestinationTest, RefusedNameReportsOffLine) {
  UsePdf("pdf:../BRIEF.pdf");
  print::BeginPrintJob();
  // Here the keys are queued before the first output, because a refused name is reported when
  // printing starts and not at the job's end. Esc in the box aborts the job.
  Keys({Note(), Key(platform::KeyEsc)});   // the printer error box waits
  print::PrintThrough("Hallo");
  print::EndPrintJob();
  EXPECT_TRUE(print::PrintAborted());
  EXPECT_TRUE(Shown("Drucker ist Off-Line geschaltet"));
  EXPECT_FALSE(std::filesystem::exists(Path("../BRIEF.pdf")));
}

TEST_F(PdfDestinationTest, PreviewCollectsWithoutStartingAJob) {
  UsePdf("pdf:BRIEF#.pdf");
  SetDocument({".BFfett.EF"});
  // The print run inside the callback is collected as pages instead of going to the destination.
  // The job number stays 0, so a preview does not use up a file name.
  const auto pages = print::CollectPages([] { print::PrintText(false); });
  ASSERT_EQ(pages.size(), 1u);
  // The dot commands are gone from the text and live on as the style of the piece.
  EXPECT_EQ(print::LineText(pages[0].Lines[0]), "fett");
  EXPECT_TRUE(pages[0].Lines[0][0].Style.Bold);
  EXPECT_EQ(print::PdfJobNumber(), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("BRIEF1.pdf")));
}

}  // namespace
}  // namespace print_test
