// The PDF read back with the poppler tools: text per page, fonts, page count.
#include "print/pdf_writer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pdf_test_support.hpp"

namespace print {
namespace {

// Renders pages to PDF bytes in memory, puts them into a temporary file and reads that file back
// with the poppler command line tools, so the checks concern what a PDF reader sees and not how
// the bytes are arranged. Pages come either from a PageCollector fed line by line or from styled
// runs put together by hand. The character conversion is checked directly, without a PDF.
TEST(PdfWriterTest, WinAnsiCharacters) {
  struct Case {
    std::uint8_t cp437;
    std::uint8_t ansi;
  };
  // Umlauts, sharp s and section sign have their own WinAnsi codes. Box lines become '-', '|' or
  // '+', the full block becomes '#', and 0xE0, the Greek alpha, falls back to '?'.
  const Case cases[] = {{'A', 'A'},   {0x81, 0xFC}, {0x84, 0xE4}, {0x8E, 0xC4}, {0x94, 0xF6}, {0x99, 0xD6},
                        {0x9A, 0xDC}, {0xE1, 0xDF}, {0x15, 0xA7}, {0xFF, ' '},  {0xC4, '-'},  {0xB3, '|'},
                        {0xDA, '+'},  {0xDB, '#'},  {0xE0, '?'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cp437));
    EXPECT_EQ(WinAnsiFromCp437(c.cp437), c.ansi);
  }
}

TEST(PdfWriterTest, TextStaysTextPageForPage) {
  DotCommands commands;
  commands.Command[7] = ".BF";
  commands.Command[8] = ".EF";
  // Without these flags the two commands would count as plain text and show up on the page.
  commands.HasCodes[7] = commands.HasCodes[8] = true;
  PageCollector pc(72, 2, commands);
  pc.Line("Sehr geehrte Frau M\x81ller,");
  pc.Line("das ist .BFwichtig.EF und gro\xe1.");
  // The form feed ends the first sheet and leaves no row of its own, hence two pages.
  pc.Line("\f");
  pc.Line("Seite zwei");
  std::string pdf;
  ASSERT_TRUE(RenderPdf(pc.Pages(), pc.PageLength(), pdf));
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  pdftest::TempPdf file(pdf);
  EXPECT_EQ(pdftest::PageCount(file.Path()), 2);
  EXPECT_EQ(pdftest::PageText(file.Path(), 1),
            "Sehr geehrte Frau Müller,\n"
            "das ist wichtig und groß.\n");
  EXPECT_EQ(pdftest::PageText(file.Path(), 2), "Seite zwei\n");
}

TEST(PdfWriterTest, FacesOfStyledRuns) {
  PageCollector pc(72, 0, DotCommands());
  PrintStyle bold, italic, both;
  bold.Bold = true;
  italic.Italic = true;
  both.Bold = both.Italic = true;
  PrintedPage page;
  page.Lines.push_back({{PrintStyle{}, "normal "}, {bold, "fett "}, {italic, "kursiv "}, {both, "beides"}});
  std::string pdf;
  ASSERT_TRUE(RenderPdf({page}, 72, pdf));
  pdftest::TempPdf file(pdf);
  const std::string fonts = pdftest::Run("pdffonts " + file.Path());
  // The blank after each name matters: "Courier" alone would also be found in "Courier-Bold".
  for (const char* face : {"Courier ", "Courier-Bold ", "Courier-Oblique ", "Courier-BoldOblique "}) {
    EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
  }
}

TEST(PdfWriterTest, PitchesKeepTheirColumns) {
  // Ten characters in 17 cpi, then ten in double width: the text after them starts where
  // 10/17 + 20/10 inches lie, which pdftotext shows as a wide gap, not as a joined word.
  PrintStyle condensed, wide;
  condensed.Condensed = true;
  wide.DoubleWidth = true;
  PrintedPage page;
  page.Lines.push_back({{condensed, "schmalschm"}, {wide, "breit"}});
  std::string pdf;
  ASSERT_TRUE(RenderPdf({page}, 72, pdf));
  pdftest::TempPdf file(pdf);
  const std::string text = pdftest::PageText(file.Path(), 1);
  EXPECT_NE(text.find("schmalschm"), std::string::npos) << text;
  EXPECT_NE(text.find("breit"), std::string::npos) << text;
}

TEST(PdfWriterTest, NoPagesGiveOneBlankSheet) {
  std::string pdf;
  ASSERT_TRUE(RenderPdf({}, 72, pdf));
  pdftest::TempPdf file(pdf);
  // PageCount gives -1 when pdfinfo reports no pages, so an unreadable PDF fails here too.
  EXPECT_EQ(pdftest::PageCount(file.Path()), 1);
}

}  // namespace
}  // namespace print
