// The page preview on the headless screen: sheets as the print engine lays them out, styles as
// colours, paging and scrolling.
#include "print/page_preview.hpp"

#include "editor/page_layout.hpp"
#include "platform/window_kit.hpp"
#include "print/header_footer.hpp"
#include "print/pdf_destination.hpp"
#include "print_fixture.hpp"

namespace print_test {
namespace {

using platform::Call;
using platform::Key;
using platform::MakeAttr;
using support::AttrAt;
using support::RowText;
using support::TrimRight;

class PagePreviewTest : public PrintTest {
 protected:
  PagePreviewTest() { print::ResetPdfDestination(); }
};

TEST_F(PagePreviewTest, SheetsWithHeaderPageNumbersAndStyles) {
  print::PrinterDriver& d = UseDriver(20, 2, 3);
  SetCodes(8, "\x1b" "E");
  SetCodes(9, "\x1b" "F");
  SetCodes(14, "\x1b-1");
  SetCodes(15, "\x1b-0");
  print::HeaderFooter().HeaderBuffer[0] = "Kopfzeile";
  editor::Layout().HeaderLines = 1;
  editor::Layout().HeaderOn = true;
  editor::Layout().PageNumOn = true;
  std::vector<std::string> doc = {"Sehr .BFgeehrte.EF .BUDamen.EU"};
  for (int n = 2; n <= 20; ++n) doc.push_back("Zeile " + std::to_string(n));
  SetDocument(doc);
  ASSERT_EQ(d.PageLength, 20);
  // 20 rows: header, 16 text lines, the page number, 2 perforation lines. The keys come after
  // a pause, so the print run that collects the pages does not take them.
  Keys({platform::Wait(1000), Call([] {
          EXPECT_EQ(TrimRight(RowText(1)), " Seitenansicht   Seite 1 von 2   Zeile 1 von 20");
          EXPECT_EQ(TrimRight(RowText(2)), "   Kopfzeile");
          EXPECT_EQ(TrimRight(RowText(3)), "   Sehr geehrte Damen");
          EXPECT_EQ(TrimRight(RowText(18)), "   Zeile 16");
          EXPECT_EQ(TrimRight(RowText(19)), std::string(40, ' ') + "- 1 -");
          EXPECT_EQ(TrimRight(RowText(21)), "");
          EXPECT_EQ(AttrAt(4, 3), MakeAttr(7, 1));     // plain
          EXPECT_EQ(AttrAt(9, 3), MakeAttr(15, 1));    // bold
          EXPECT_EQ(AttrAt(17, 3), MakeAttr(3, 1));    // underlined
          EXPECT_EQ(AttrAt(1, 22), MakeAttr(8, 0));    // below the sheet
        }),
        Key(platform::KeyPgDn), Call([] {
          EXPECT_EQ(TrimRight(RowText(1)), " Seitenansicht   Seite 2 von 2   Zeile 1 von 20");
          EXPECT_EQ(TrimRight(RowText(2)), "   Kopfzeile");
          EXPECT_EQ(TrimRight(RowText(3)), "   Zeile 17");
          EXPECT_EQ(TrimRight(RowText(19)), std::string(40, ' ') + "- 2 -");
        }),
        Key(platform::KeyPgDn), Key(platform::KeyEsc)});
  const platform::ScreenState before = platform::TheScreen();
  print::PagePreview();
  EXPECT_EQ(support::ScreenDump(), support::ScreenDump(before));
  EXPECT_EQ(platform::WindowDepth(), 0);
}

TEST_F(PagePreviewTest, ScrollingStaysOnTheSheet) {
  std::vector<print::PrintedPage> pages(1);
  for (int n = 1; n <= 72; ++n) pages[0].Lines.push_back({{print::PrintStyle{}, std::string(n == 1 ? 100 : 1, 'x') + std::to_string(n)}});
  std::vector<platform::ScriptEntry> keys;
  for (int k = 0; k < 60; ++k) keys.push_back(Key(platform::KeyDown));   // 23 rows show: at most to row 50
  keys.push_back(Call([] {
    EXPECT_EQ(TrimRight(RowText(1)), " Seitenansicht   Seite 1 von 1   Zeile 50 von 72");
    EXPECT_EQ(TrimRight(RowText(24)), "x72");
  }));
  keys.push_back(Key(platform::KeyHome));
  for (int k = 0; k < 5; ++k) keys.push_back(Key(platform::KeyRight));   // 101 columns: at most from 22
  keys.push_back(Call([] { EXPECT_EQ(TrimRight(RowText(2)), std::string(79, 'x') + "1"); }));
  keys.push_back(Key(platform::KeyPgUp));   // nothing before the first sheet
  keys.push_back(Key(platform::KeyEsc));
  Keys(keys);
  print::ShowPages(pages, 72);
}

TEST_F(PagePreviewTest, NothingPrintedShowsABlankSheet) {
  Keys({Call([] {
          EXPECT_EQ(TrimRight(RowText(1)), " Seitenansicht   Seite 1 von 1   Zeile 1 von 72");
          EXPECT_EQ(AttrAt(40, 10), MakeAttr(7, 1));
        }),
        Key(platform::KeyEsc)});
  print::ShowPages({}, 72);
}

}  // namespace
}  // namespace print_test
