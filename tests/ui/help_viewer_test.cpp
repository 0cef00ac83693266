// The help viewer on small help files: paging with the indicator in the frame, PgUp reading a
// page again, the whole-file key, titles, cut and hidden rows, and every kind of bad file. Also
// the two built-in editor screens.
#include "ui/help_viewer.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/editor_help.hpp"
#include "ui/keyboard.hpp"

namespace ui {
namespace {

namespace fs = std::filesystem;
using platform::Key;
using support::RowText;
using support::TrimRight;

// The box sits on frame columns 13 … 66 and rows 7 … 19 of a 25-row screen.
constexpr int BoxLeft = 13, BoxTop = 7, BoxRight = 66, BoxBottom = 19;

// n rows "Zeile 1" … "Zeile n".
std::string NumberedRows(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "Zeile " + std::to_string(i) + "\r\n";
  return out;
}

// Gives every test its own temporary directory and points the help box at WORTMAL.HLP inside it.
// The dialogs are built before the test body runs and dropped after it, so a test has just to
// write the file, queue its keys and call ShowHelpPage.
class HelpViewerTest : public support::HeadlessTest {
 protected:
  HelpViewerTest() {
    ResetColours();
    BuildDialogs();
    // mkdtemp swaps the six X for a unique suffix inside the buffer it is given, so the pattern
    // has to be a writable string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "wortmal-help-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    TheHelpBox().SetHelpFile((dir_ / "WORTMAL.HLP").string());
  }
  ~HelpViewerTest() override {
    DropDialogs();
    fs::remove_all(dir_);
  }

  void WriteHelp(const std::string& bytes) {
    // Binary mode keeps CR, LF and Ctrl-Z bytes as the test wrote them. The temporary stream
    // closes at the end of the statement, so the bytes are written out before the viewer opens the
    // file. A second call replaces the old contents.
    std::ofstream(dir_ / "WORTMAL.HLP", std::ios::binary) << bytes;
  }

  // What the box shows: its text rows without trailing blanks, then the frame's indicator.
  std::string Page() {
    std::string out;
    // Rows 8 to 18 give eleven text rows, and columns 15 to 65 give 51 characters in each. Blank
    // rows are left out, so a hidden row can't be noticed here and has to be read with RowText.
    for (int row = BoxTop + 1; row < BoxBottom; ++row) {
      const std::string text = TrimRight(RowText(row, BoxLeft + 2, BoxRight - 1));
      if (!text.empty()) out += text + "|";
    }
    // Nine cells of the bottom border, columns 55 to 63, just wide enough for PgUp/PgDn. Border
    // dashes stand where a direction is not offered.
    return out + RowText(BoxBottom, BoxRight - 11, BoxRight - 3);
  }
  std::string Title() { return TrimRight(RowText(BoxTop, BoxLeft + 1, BoxRight - 1)); }

  // Records the page, then presses the key.
  platform::ScriptEntry See(std::vector<std::string>& pages) {
    // The vector is held by reference and filled later, while the viewer waits for its next key,
    // so it must outlive the script.
    return platform::Call([this, &pages] { pages.push_back(Page()); });
  }

  fs::path dir_;
};

// Expected text in the form Page() returns: Rows(12, 13) gives "Zeile 12|Zeile 13|".
std::string Rows(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "Zeile " + std::to_string(i) + "|";
  return out;
}

TEST_F(HelpViewerTest, TwentyFiveRowsPageAsElevenElevenAndThree) {
  // 25 rows fill two pages of eleven and leave three for the last. The next topic follows at once,
  // so a viewer that ran past its header would show "anderes Thema" on page three.
  WriteHelp("* 1 1 Laden\r\n.Laden\r\n" + NumberedRows(25) + "* 1 2\r\nanderes Thema\r\n");
  std::vector<std::string> pages;
  Keys({See(pages), Key(platform::KeyPgUp),                // first page: PgUp beeps
        Key(platform::KeyPgDn), See(pages), Key(platform::KeyPgDn), See(pages),
        Key(platform::KeyPgDn),                              // last page: PgDn beeps
        Key(platform::KeyPgUp), See(pages), Key(platform::KeyEsc)});
  TheHelpBox().ShowHelpPage(1, 1);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0], Rows(1, 11) + "─────PgDn");
  EXPECT_EQ(pages[1], Rows(12, 22) + "PgUp/PgDn");
  EXPECT_EQ(pages[2], Rows(23, 25) + "─────PgUp");
  EXPECT_EQ(pages[3], pages[1]);
  // One beep is for PgUp on the first page and one for PgDn on the last; neither key changes the
  // page.
  EXPECT_EQ(backend.Beeps(), 2);
  EXPECT_EQ(platform::WindowDepth(), 0);
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(HelpViewerTest, BoxPlaceTitleAndRowRules) {
  const std::string sixty(60, 'x');
  // The file holds one line for each rule: .Vorspann stands before the topic header and must not
  // become its title, the sixty x are too wide for the box, the ";" row keeps its place but shows
  // blank, and the empty line ends the topic before "unsichtbar".
  WriteHelp(".Vorspann\r\n* 2 1\r\n.Drucken\r\n" + sixty + "\r\n;verborgen\r\n danach\r\n\r\nunsichtbar\r\n* 2 2\r\nohne Titel\r\n");
  Keys({platform::Call([&] {
          EXPECT_EQ(RowText(BoxTop, BoxLeft, BoxLeft), "┌");
          EXPECT_EQ(RowText(BoxBottom, BoxRight, BoxRight), "┘");
          EXPECT_NE(Title().find(" Drucken "), std::string::npos);
          EXPECT_EQ(RowText(BoxTop + 1, BoxLeft + 1, BoxRight - 1), " " + std::string(51, 'x'));   // cut to 51
          EXPECT_EQ(TrimRight(RowText(BoxTop + 2, BoxLeft + 1, BoxRight - 1)), "");             // ";" row
          // One blank is the margin in column 14, the other belongs to the row itself. Page()
          // starts at column 15 and so returns one.
          EXPECT_EQ(TrimRight(RowText(BoxTop + 3, BoxLeft + 1, BoxRight - 1)), "  danach");
          EXPECT_EQ(Page(), std::string(51, 'x') + "| danach|─────────");   // nothing after the empty line
        }),
        Key(platform::KeyEnter),
        // The next topic has no title line: the title stays.
        platform::Call([&] { EXPECT_NE(Title().find(" Drucken "), std::string::npos) << Title(); }),
        Key(platform::KeyEsc)});
  // Both calls draw on the one script: Enter closes the first topic, Esc the second.
  TheHelpBox().ShowHelpPage(2, 1);
  TheHelpBox().ShowHelpPage(2, 2);
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(HelpViewerTest, MenuZeroItemZeroPagesThroughTheWholeFile) {
  // With 0, 0 the text before the first header is a page of its own, and every topic header starts
  // a new page, however short the last one was.
  WriteHelp("Vorwort\r\n* 1 0\r\n.Text\r\nerstes Thema\r\n* 1 1\r\nzweites Thema\r\n");
  std::vector<std::string> pages;
  std::vector<std::string> titles;
  auto see = [&] {
    return platform::Call([&] {
      pages.push_back(Page());
      titles.push_back(Title());
    });
  };
  // The third PgDn meets the last page and causes the single beep counted below; the PgUp after it
  // leads back to page two.
  Keys({see(), Key(platform::KeyPgDn), see(), Key(platform::KeyPgDn), see(), Key(platform::KeyPgDn),
        Key(platform::KeyPgUp), see(), Key(platform::KeyEsc)});
  TheHelpBox().ShowHelpPage(0, 0);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0], "Vorwort|─────PgDn");
  EXPECT_EQ(pages[1], "erstes Thema|PgUp/PgDn");
  EXPECT_EQ(pages[2], "zweites Thema|─────PgUp");
  EXPECT_EQ(pages[3], pages[1]);
  EXPECT_EQ(titles[3], titles[1]);   // the title the page had when it was first shown
  EXPECT_NE(titles[1].find(" Text "), std::string::npos);
  EXPECT_EQ(backend.Beeps(), 1);
}

TEST_F(HelpViewerTest, PgUpBringsBackTheTitleThePageWasShownWith) {
  // Eleven rows fill page one exactly, so .Zweite takes effect with page two. Going back must show
  // Erste again although the frame last held Zweite.
  WriteHelp("* 1 1\r\n.Erste\r\n" + NumberedRows(11) + ".Zweite\r\n" + NumberedRows(3));
  std::vector<std::string> titles;
  auto title = [&] { return platform::Call([&] { titles.push_back(Title()); }); };
  Keys({title(), Key(platform::KeyPgDn), title(), Key(platform::KeyPgUp), title(), Key(platform::KeyEsc)});
  TheHelpBox().ShowHelpPage(1, 1);
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_NE(titles[0].find(" Erste "), std::string::npos);
  EXPECT_NE(titles[1].find(" Zweite "), std::string::npos);
  EXPECT_EQ(titles[2], titles[0]);
}

// Every way the file or the topic can fail ends with a message in the viewer's own box, and
// nothing stays open. The message waits for a key.
TEST_F(HelpViewerTest, BadFilesAndMissingTopicsShowAMessage) {
  // One bad file or missing topic. The bytes are not used for the directory case or for the case
  // named "no file".
  struct Case {
    const char* what;
    std::string bytes;
    bool asDirectory;
    int menu, item;
    std::vector<platform::ScriptEntry> before;   // keys before the message is expected
    const char* message;
  };
  std::string binary;
  // 37 is odd, so every run of 256 bytes passes through all 256 values. The value 10 would be a
  // line feed and is written as 0 instead, first at i = 83, where 83 * 37 + 11 = 3082 and 3082 %
  // 256 = 10.
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 37 + 11) % 256 == '\n' ? 0 : (i * 37 + 11) % 256);
  const std::vector<Case> cases = {
      {"no file", "", false, 1, 1, {}, "Hilfedatei kann nicht gefunden werden"},
      {"a directory of that name", "", true, 1, 1, {}, "Hilfedatei kann nicht gefunden werden"},
      {"empty file", "", false, 1, 1, {}, "Kein Hilfetext definiert"},
      {"empty file, whole file", "", false, 0, 0, {}, "Kein Hilfetext definiert"},
      {"topic not in the file", "* 1 1\r\nText\r\n", false, 3, 4, {}, "Kein Hilfetext definiert"},
      {"topic cut off after its header", "* 1 1\r\nText\r\n* 3 4", false, 3, 4, {}, "Kein Hilfetext definiert"},
      {"topic whose first row is empty", "* 3 4\r\n\r\nText\r\n", false, 3, 4, {}, "Kein Hilfetext definiert"},
      {"binary bytes without line ends", binary, false, 2, 2, {}, "Kein Hilfetext definiert"},
      {"eleven rows, then the next topic", "* 1 1\r\n" + NumberedRows(11) + "* 1 2\r\nx\r\n", false, 1, 1,
       {Key(platform::KeyPgDn)}, "Kein Hilfetext definiert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left a file or a directory under this name; remove_all deletes
    // either and accepts a missing path.
    fs::remove_all(dir_ / "WORTMAL.HLP");
    if (c.asDirectory) fs::create_directory(dir_ / "WORTMAL.HLP");
    else if (c.what != std::string("no file")) WriteHelp(c.bytes);
    std::string shown;
    // The two calls make up one script. In the last case PgDn has to come first, since the message
    // appears just when the second page turns out to be empty.
    Keys(c.before);
    Keys({platform::Call([&] { shown = support::ScreenDump(); }), Key(platform::KeyEnter)});
    TheHelpBox().ShowHelpPage(static_cast<std::uint8_t>(c.menu), static_cast<std::uint8_t>(c.item));
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_TRUE(backend.ScriptDone());
    EXPECT_EQ(platform::WindowDepth(), 0);
  }
}

TEST_F(HelpViewerTest, LongLinesAndDosLineEnds) {
  // A line of 300 characters is read as its first 255 (and shown as 51); LF alone ends a line
  // too, and Ctrl-Z ends the file.
  WriteHelp("* 1 1\n" + std::string(300, 'a') + "\nzweite\r\n\x1A* 1 2\r\nverborgen\r\n");
  std::vector<std::string> pages;
  Keys({See(pages), Key(platform::KeyEsc)});
  TheHelpBox().ShowHelpPage(1, 1);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0], std::string(51, 'a') + "|zweite|─────────");
}

TEST_F(HelpViewerTest, EditorScreensLayOutBothColumns) {
  // The two screens come up one after the other in a single ShowEditorHelp call, and Enter closes
  // each. The divider between the columns stands in column 41 on both, which is why several checks
  // start or end near it.
  Keys({platform::Call([] {
          EXPECT_EQ(RowText(4, 4, 71), "Hilfe: Editorbefehle (Cursorsteuerung, Kommandos, Suchen & Ersetzen)");
          EXPECT_EQ(RowText(5, 40, 42), "─┬─");
          EXPECT_EQ(RowText(6, 3, 77), "│▲▼►◄     : Cursor bewegen            │Alt-G   : Wort groß                │");
          EXPECT_EQ(RowText(17, 3, 77), "│Backspace: Zeichen vor Cursor löschen│Ctrl-QF : Suchen                   │");
          EXPECT_EQ(RowText(23, 3, 3), "└");
          EXPECT_EQ(support::AttrAt(10, 10), platform::MakeAttr(0, 3));
        }),
        Key(platform::KeyEnter),
        platform::Call([] {
          EXPECT_EQ(RowText(4, 9, 65), "Hilfe: Editorbefehle (Blockbearbeitung, Druckersteuerung)");
          EXPECT_EQ(RowText(7, 41, 73), "│                Ein       Aus  │");
          EXPECT_EQ(RowText(12, 8, 73), "│Block kopieren      : Ctrl-KC   │Doppelte Breite .BD       .ED  │");
          EXPECT_EQ(RowText(15, 41, 73), "├───────────────────────────────│");
          EXPECT_EQ(RowText(20, 41, 73), "│Menü aufrufen       : F10, ESC │");
        }),
        Key(platform::KeyEnter)});
  ShowEditorHelp();
  EXPECT_EQ(platform::WindowDepth(), 0);
  EXPECT_TRUE(backend.ScriptDone());
}

}  // namespace
}  // namespace ui
