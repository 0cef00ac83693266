// The editor screen on the headless backend: text rows, markers, block and page colours, the
// status line, the ruler and the bottom line, horizontal scrolling and the page arithmetic.
#include "editor/screen_view.hpp"

#include <gtest/gtest.h>

#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "platform/heap_budget.hpp"
#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/toolkit.hpp"

namespace editor {
namespace {

using platform::MakeAttr;
using support::AttrAt;
using support::RowText;

// Each test stores lines or sets the shared state behind Ed(), Doc() and Layout(), calls a draw
// function and reads the cells back with RowText and AttrAt. Setting that state draws nothing by
// itself, so a draw call stands between a change and its check. Row 1 is the status line and row 2
// the ruler. On the 25-row screen, rows 3 to 24 hold text and row 25 is the bottom line, so
// document line n appears in row n - TopLine + 3.
const platform::Attr TextAttr = MakeAttr(15, 1);    // BACKFORE on BACKBACK
const platform::Attr BlockAttr = MakeAttr(0, 7);    // FUSSFORE on FUSSBACK
const platform::Attr PageAttr = MakeAttr(15, 3);    // BACKFORE on MSGWBACK
// Equal in value to BlockAttr, so a comparison cannot tell the two apart; the tests separate them
// by row.
const platform::Attr StatusAttr = MakeAttr(0, 7);   // PULLFORE on PULLBACK

// Column c of the test lines holds the last digit of c, so a screen row tells which columns it shows.
std::string Columns(int from, int to) {
  // Both ends count: Columns(1, 80) gives 80 characters, from '1' to '0', which is one full screen
  // row.
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>('0' + c % 10);
  return s;
}

class ScreenViewTest : public support::HeadlessTest {
 protected:
  ScreenViewTest() {
    // The budget comes first because StatusLine changes it, and the line store must start from the
    // default.
    platform::HeapSetBudget(platform::DefaultHeapBudget);
    // EXPECT, not ASSERT: a fatal assertion returns from the function, which GoogleTest does not
    // allow in a constructor.
    EXPECT_TRUE(InitLineStore());
    ResetEditorState();
    ResetPageLayout();
    ui::ResetColours();
    ui::BuildDialogs();
  }
  ~ScreenViewTest() override {
    ui::DropDialogs();
    InitLineStore();
    platform::HeapSetBudget(platform::DefaultHeapBudget);
  }
  // Only sets the four bounds; the highlight appears at the next RedrawText. Nothing is put in
  // order, so a test can pass a begin column right of the end column.
  static void Block(int beginLine, int beginCol, int endLine, int endCol) {
    Doc().BlockBeginLine = beginLine;
    Doc().BlockBeginCol = beginCol;
    Doc().BlockEndLine = endLine;
    Doc().BlockEndCol = endCol;
  }
  // The cells of a screen row whose attribute is attr, as a string of '#' and '.'.
  static std::string Marked(int row, platform::Attr attr) {
    std::string s;
    // Screen columns count from 1 and the string from 0, so column col ends up at index col - 1.
    for (int col = 1; col <= platform::ScreenCols; ++col) s += AttrAt(col, row) == attr ? '#' : '.';
    return s;
  }
};

TEST_F(ScreenViewTest, FirstMarkerShowsAsDoubleAngleWhereItIsVisible) {
  // The marker falls in column 140, the last one. Screen column 80 shows column ScrollCol + 79, so
  // of the four cases only 61 brings it into view.
  StoreLine(1, std::string(139, 'a') + HardReturn);
  struct Case {
    int scrollCol;
    const char* col80;
  };
  const Case cases[] = {{1, "a"}, {21, "a"}, {41, "a"}, {61, "«"}};
  for (const Case& c : cases) {
    Ed().ScrollCol = c.scrollCol;
    RedrawText();
    EXPECT_EQ(RowText(3, 80, 80), c.col80) << "ScrollCol " << c.scrollCol;
  }
  Ed().ScrollCol = 1;
  // The text is passed in directly, so nothing has to be stored. The second marker keeps its own
  // character, which RowText returns as a no-break space.
  DrawTextRow(4, 2, std::string("ab") + HardReturn + "cd" + HardReturn);
  EXPECT_EQ(RowText(4, 1, 6), "ab«cd\u00A0");   // only the first one
  EXPECT_TRUE(support::AllAttr(1, 4, 80, 4, TextAttr));
}

TEST_F(ScreenViewTest, BlockHighlightIsClippedToTheVisibleColumns) {
  StoreLine(1, Columns(1, 140));
  struct Case {
    int beginCol, endCol, scrollCol;
    int from, to;   // highlighted screen columns; from 0: none
  };
  // A text column c shows in screen column c - scrollCol + 1. For 90 to 100 at 21 that is 70 to
  // 80; 75 to 90 at 1 is cut off at 80; 5 to 10 at 21 lies wholly to the left.
  const Case cases[] = {
      {90, 100, 1, 0, 0}, {90, 100, 21, 70, 80}, {5, 10, 21, 0, 0},
      {75, 90, 1, 75, 80}, {1, 140, 61, 1, 80}, {3, 2, 1, 0, 0},   // begin right of end: no block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.beginCol) + "-" + std::to_string(c.endCol) + " @" + std::to_string(c.scrollCol));
    // Begin and end column bound each line of the block alike, so rows 3 and 4 must show the same
    // highlight.
    Block(1, c.beginCol, 2, c.endCol);
    Ed().ScrollCol = c.scrollCol;
    RedrawText();
    std::string expected(80, '.');
    if (c.from) expected.replace(c.from - 1, c.to - c.from + 1, c.to - c.from + 1, '#');
    EXPECT_EQ(Marked(3, BlockAttr), expected);
    EXPECT_EQ(Marked(4, BlockAttr), expected);   // line 2 is blank but inside the block
    EXPECT_EQ(Marked(5, BlockAttr), std::string(80, '.'));
  }
}

TEST_F(ScreenViewTest, ShowPageShadesTheLinesOfOtherPages) {
  Ed().ShowPage = true;
  Ed().CurLine = 62;
  Ed().TopLine = 60;
  Block(68, 1, 68, 5);
  RedrawText();
  for (int row = 3; row <= 24; ++row) {
    const int line = 60 + row - 3;
    SCOPED_TRACE(line);
    EXPECT_EQ(AttrAt(40, row), line <= 66 ? TextAttr : PageAttr);
  }
  EXPECT_EQ(AttrAt(1, 11), BlockAttr);   // the block shows over the shading
  EXPECT_EQ(AttrAt(6, 11), PageAttr);
  Ed().ShowPage = false;
  RedrawText();
  // Starts at row 12 because the block in row 11 is still marked.
  EXPECT_TRUE(support::AllAttr(1, 12, 80, 24, TextAttr));
}

TEST_F(ScreenViewTest, PageOfLineFollowsThePaperAndThePageFurniture) {
  struct Case {
    bool header, footer, pageNum;
    int headerLines, footerLines, pageLength, perforation;
    int line, page;
  };
  const Case cases[] = {
      {false, false, false, 0, 0, 72, 6, 66, 1},  {false, false, false, 0, 0, 72, 6, 67, 2},
      {true, false, false, 10, 0, 72, 6, 56, 1},  {true, false, false, 10, 0, 72, 6, 57, 2},
      {true, false, false, 10, 0, 72, 6, 113, 3}, {false, true, true, 0, 4, 72, 6, 62, 2},
      {false, false, true, 0, 0, 72, 6, 65, 1},   {true, true, true, 9, 9, 20, 6, 500, 1},   // no room: page 1
      {false, false, false, 5, 5, 72, 6, 9999, 152},
  };
  for (const Case& c : cases) {
    ResetPageLayout();
    PageLayout& l = Layout();
    l.HeaderOn = c.header, l.FooterOn = c.footer, l.PageNumOn = c.pageNum;
    l.HeaderLines = c.headerLines, l.FooterLines = c.footerLines;
    SetPaper(c.pageLength, c.perforation);
    EXPECT_EQ(PageOfLine(c.line), c.page) << "line " << c.line << " L " << LinesPerPage();
  }
}

TEST_F(ScreenViewTest, CentreTopKeepsTheWindowInsideTheDocument) {
  struct Case {
    int rows, line, top;
  };
  const Case cases[] = {{25, 100, 88}, {25, 5, 1}, {25, 9999, 9977}, {50, 100, 75}, {50, 9999, 9952}, {43, 30, 9}};
  for (const Case& c : cases) {
    backend.SetSize({80, c.rows});
    // CentreTop takes no row count, so the screen itself must have changed before the call.
    ASSERT_TRUE(platform::SetScreenRows(c.rows));
    EXPECT_EQ(CentreTop(c.line), c.top) << c.rows << " rows, line " << c.line;
  }
}

TEST_F(ScreenViewTest, StatusLine) {
  Ed().CurLine = 12;
  Ed().CurCol = 10;
  Ed().AsciiChar = 0x15;
  Doc().TextSaved = false;
  DrawStatus();
  EXPECT_EQ(RowText(1, 2, 37), "* Zeile   12  Spalte  10  Seite    1");
  EXPECT_EQ(RowText(1, 71, 71), "§");
  EXPECT_TRUE(support::AllAttr(2, 1, 37, 1, StatusAttr));
  Doc().TextSaved = true;
  Ed().CurLine = 9999;
  Ed().CurCol = 140;
  DrawStatus();
  EXPECT_EQ(RowText(1, 2, 37), "  Zeile 9999  Spalte 140  Seite  152");

  struct Case {
    std::int64_t freeBytes;
    const char* text;   // columns 60 … 65
  };
  // The figure is (free bytes - 10000) / 1024, cut towards zero and capped at 999. The "!" depends
  // on the bytes, not the rounded figure: 9000 gives -1000 / 1024 = 0 with "!", while exactly
  // 10000 gives 0 without.
  const Case cases[] = {
      {9000, "  0!KB"}, {5000, " -4!KB"}, {10000 + 500 * 1024, "500 KB"}, {10000, "  0 KB"}, {5000000, "999 KB"},
  };
  for (const Case& c : cases) {
    // Budget less free is what is in use; adding freeBytes to that leaves exactly freeBytes free,
    // whatever the fixture has allocated.
    platform::HeapSetBudget(platform::HeapBudget() - platform::HeapFree() + c.freeBytes);
    DrawStatus();
    EXPECT_EQ(RowText(1, 60, 65), c.text) << c.freeBytes;
  }
}

TEST_F(ScreenViewTest, FrameRowsAndDate) {
  Ed().DocName = "/home/anna/briefe/BRIEF.TXT";
  Ed().OverwriteMode = false;
  Ed().AsciiChar = '*';
  DrawFrame();
  EXPECT_EQ(support::TrimRight(RowText(25)),
            " F2:Speichern  F3:Laden  Alt-F3:Pick Liste  ESC:Menu    Text:BRIEF.TXT");
  EXPECT_TRUE(support::AllAttr(1, 25, 80, 25, BlockAttr));
  EXPECT_EQ(RowText(1, 50, 55), "INSERT");
  EXPECT_EQ(RowText(1, 71, 71), "*");
  EXPECT_EQ(RowText(1, 73, 80), "16.12.26");
  EXPECT_TRUE(support::AllAttr(73, 1, 80, 1, MakeAttr(15, 4)));   // white on red: the clock is off
  EXPECT_EQ(RowText(2, 10, 10), ">");
  EXPECT_EQ(RowText(2, 70, 70), "<");
  EXPECT_EQ(AttrAt(10, 2), MakeAttr(7, 1));   // FUSSBACK on BACKBACK
  EXPECT_EQ(AttrAt(11, 2), TextAttr);

  Ed().OverwriteMode = true;
  ui::Keyboard().ClockOn = true;
  // Drawn over the first frame, so INSERT and the date must be overwritten with blanks. With the
  // clock on, columns 73 to 80 also return to the status colour.
  DrawFrame();
  EXPECT_EQ(RowText(1, 50, 55), "      ");
  EXPECT_EQ(RowText(1, 73, 80), "        ");
  EXPECT_TRUE(support::AllAttr(1, 1, 80, 1, StatusAttr));
}

TEST_F(ScreenViewTest, MailMergeShowsOnlyItsHint) {
  // Rows 1 and 2 are filled beforehand so that any drawing there would show; this document name
  // must leave both alone.
  platform::ScreenPut(1, 1, "Statuszeile", TextAttr);
  platform::ScreenPut(1, 2, "Lineal", TextAttr);
  Ed().DocName = "MAIL.$$$";
  DrawFrame();
  // The hint is centred: 29 characters leave 51 columns, 25 of them on the left.
  EXPECT_EQ(support::TrimRight(RowText(25)), std::string(25, ' ') + "Serienbriefe / [ESC]: Abbruch");
  EXPECT_EQ(support::TrimRight(RowText(1)), "Statuszeile");
  EXPECT_EQ(support::TrimRight(RowText(2)), "Lineal");
}

TEST_F(ScreenViewTest, CursorFromColumn80To81ScrollsTextRulerAndStatus) {
  for (int n = 1; n <= 30; ++n) StoreLine(n, Columns(1, 140));
  Doc().TextSaved = true;
  Ed().CurCol = 80;
  UpdateScrollCol();
  DrawFrame();
  RedrawText();
  DrawStatus();
  EXPECT_EQ(RowText(3), Columns(1, 80));
  Ed().CurCol = 81;
  // No RedrawText or DrawFrame follows: UpdateScrollCol itself must redraw text and ruler when
  // ScrollCol changes. Only the status line is drawn separately.
  UpdateScrollCol();
  DrawStatus();
  EXPECT_EQ(Ed().ScrollCol, 21);
  EXPECT_EQ(RowText(3), Columns(21, 100));
  EXPECT_EQ(RowText(24), Columns(21, 100));
  // The right margin in column 70 moves to screen column 70 - 21 + 1 = 50.
  EXPECT_EQ(RowText(2), std::string(49, ' ') + "<" + std::string(30, ' '));   // ">" of column 10 is gone
  EXPECT_EQ(RowText(1, 2, 37), "  Zeile    1  Spalte  81  Seite    1");
  EXPECT_EQ(RowText(1, 50, 55), "INSERT");   // the frame was drawn again
  struct Case {
    int col, scroll;
  };
  // Scrolling goes in steps of 20. From 21 the screen reaches column 100, so 101 needs 41 and 121
  // needs 61, which reaches column 140. The last case jumps back to the start.
  const Case cases[] = {{100, 21}, {101, 41}, {120, 41}, {121, 61}, {140, 61}, {1, 1}};
  for (const Case& c : cases) {
    Ed().CurCol = c.col;
    UpdateScrollCol();
    EXPECT_EQ(Ed().ScrollCol, c.scroll) << c.col;
    EXPECT_EQ(RowText(3), Columns(c.scroll, c.scroll + 79)) << c.col;
  }
}

TEST_F(ScreenViewTest, ScrollingMovesTheTextByOneLine) {
  for (int n = 1; n <= 40; ++n) StoreLine(n, "Zeile " + std::to_string(n));
  RedrawText();
  ScrollDown();
  EXPECT_EQ(Ed().TopLine, 2);
  EXPECT_EQ(support::TrimRight(RowText(3)), "Zeile 2");
  EXPECT_EQ(support::TrimRight(RowText(24)), "Zeile 23");
  ScrollUp();
  ScrollUp();   // never above line 1
  EXPECT_EQ(Ed().TopLine, 1);
  EXPECT_EQ(support::TrimRight(RowText(3)), "Zeile 1");
  RedrawLine(5);
  RedrawLine(40);   // off the screen: nothing drawn
  EXPECT_EQ(support::TrimRight(RowText(7)), "Zeile 5");
  EXPECT_EQ(support::TrimRight(RowText(25)), "");
}

TEST_F(ScreenViewTest, DateTextHasTwoDigitsEach) {
  EXPECT_EQ(DateText(), "16.12.26");
  // Day, month and year all differ, so a swapped order would show, and each needs its leading
  // zero.
  clock.SetTime({2003, 2, 1, 8, 0, 0, 6});
  EXPECT_EQ(DateText(), "01.02.03");
}

}  // namespace
}  // namespace editor
