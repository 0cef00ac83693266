// The calendar, the ASCII table and the colour chooser on the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/ascii_table.hpp"
#include "ui/calendar.hpp"
#include "ui/colour_chooser.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/windows.hpp"

namespace ui {
namespace {

using platform::Key;
using platform::MakeAttr;
using platform::Typed;
using support::RowText;
using support::TrimRight;

// Takes a string because a box-drawing character is several bytes in UTF-8, so the fill
// constructor of std::string cannot repeat it. A count of 0 or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

class SmallToolsTest : public support::HeadlessTest {
 protected:
  SmallToolsTest() {
    ResetColours();
    BuildDialogs();
  }
  // Counterpart of BuildDialogs in the constructor, so the dialogs do not outlive the test.
  ~SmallToolsTest() override { DropDialogs(); }
};

// --- Calendar ---------------------------------------------------------------------------------

TEST(CalendarRules, LeapYearsAndWeekdays) {
  // These are plain date functions without a screen, hence TEST without the fixture.
  struct Case {
    int year;
    bool leap;
  };
  // The century years matter here: 1900 and 2100 divide by 100 but not by 400 and are no leap
  // years, while 2000 divides by 400 and is one.
  for (const Case c : {Case{1900, false}, Case{2000, true}, Case{2024, true}, Case{2026, false}, Case{2100, false}}) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(IsLeapYear(c.year), c.leap);
  }
  struct Day {
    int month, day, year, weekday;
  };
  // Weekdays count from 0 for Sunday. 29 February and 1 March 2000 must be neighbours, Tuesday and
  // Wednesday, which fails if the leap day is counted wrongly. The other dates include the first
  // and last day of the calendar's range.
  for (const Day d : {Day{1, 1, 1900, 1}, Day{2, 29, 2000, 2}, Day{3, 1, 2000, 3}, Day{12, 16, 2026, 3},
                      Day{2, 1, 2026, 0}, Day{12, 31, 2099, 4}}) {
    SCOPED_TRACE(std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year));
    EXPECT_EQ(DayOfWeek(d.month, d.day, d.year), d.weekday);
  }
}

// The days of week row w (0 … 5) of a grid drawn at (26, 5), as text.
std::string Week(int w) { return RowText(5 + 4 + 2 * w, 26, 54); }

// The grid has six week rows for any month, filled up with days of the neighbouring months. Drawn
// at row 5, it has the heading in row 6, the weeks in rows 9 to 19 and the bottom edge in row 20.
// The last three arguments are the colour of the month's own days, the background and the colour
// of the other days.
TEST_F(SmallToolsTest, MonthGrids) {
  // February 2026 starts on a Sunday: the whole first row is January.
  DrawMonth(2026, 2, 26, 5, 15, 3, 0);
  EXPECT_EQ(RowText(6, 33, 46), "Februar   2026");
  EXPECT_EQ(RowText(7, 26, 54), "║So  Mo  Di  Mi  Do  Fr  Sa ║");
  EXPECT_EQ(RowText(8, 26, 54), "╟───┬───┬───┬───┬───┬───┬───╢");
  EXPECT_EQ(Week(0), "║ 25│ 26│ 27│ 28│ 29│ 30│ 31║");
  EXPECT_EQ(Week(1), "║  1│  2│  3│  4│  5│  6│  7║");
  EXPECT_EQ(RowText(10, 26, 54), "╟───┼───┼───┼───┼───┼───┼───╢");
  EXPECT_EQ(RowText(20, 26, 54), "╚═══╧═══╧═══╧═══╧═══╧═══╧═══╝");
  EXPECT_EQ(support::AttrAt(27, 9), MakeAttr(0, 3));    // January in the other colour
  EXPECT_EQ(support::AttrAt(27, 11), MakeAttr(15, 3));  // February

  // February 1900 has 28 days, February 2000 has 29.
  DrawMonth(1900, 2, 26, 5, 15, 3, 0);
  // 1 February 1900 is a Thursday, so four January days come before it. The 28th falls on cell 4 +
  // 27 = 31, which is row 4, fourth column, and March starts right after it.
  EXPECT_EQ(Week(0), "║ 28│ 29│ 30│ 31│  1│  2│  3║");
  EXPECT_EQ(Week(4), "║ 25│ 26│ 27│ 28│  1│  2│  3║");
  DrawMonth(2000, 2, 26, 5, 15, 3, 0);
  EXPECT_EQ(Week(4), "║ 27│ 28│ 29│  1│  2│  3│  4║");
  // Day cells start at column 27 and are 4 apart, so the third is at 27 + 2 * 4 = 35; week row 4
  // is screen row 9 + 2 * 4 = 17.
  EXPECT_EQ(support::AttrAt(35, 17), MakeAttr(15, 3));  // the 29th is February's
  // January shows December of the year before.
  DrawMonth(2027, 1, 26, 5, 15, 3, 0);
  EXPECT_EQ(Week(0), "║ 27│ 28│ 29│ 30│ 31│  1│  2║");
}

TEST_F(SmallToolsTest, CalendarPagesWithinTheYearBounds) {
  struct Case {
    const char* what;
    platform::LocalTime today;
    std::vector<platform::ScriptEntry> keys;
    const char* heading;
  };
  // In the second case '+', Right and Up each go one month forward and '-' one back, so December
  // 2026 becomes February 2027. At the bounds the year is held but the month still wraps, which is
  // why '+' in December 2099 lands on January of the same year.
  const std::vector<Case> cases = {
      {"today", {2026, 12, 16, 9, 30, 0, 3}, {}, "Dezember  2026"},
      {"+ and Right go forward, - and Left back",
       {2026, 12, 16, 9, 30, 0, 3},
       {Typed('+'), Key(platform::KeyRight), Key(platform::KeyUp), Typed('-')},
       "Februar   2027"},
      {"PgUp in December 2099 stays", {2099, 12, 1, 0, 0, 0, 2}, {Key(platform::KeyPgUp)}, "Dezember  2099"},
      {"+ in December 2099 gives January 2099", {2099, 12, 1, 0, 0, 0, 2}, {Typed('+')}, "Januar    2099"},
      {"- in January 1900 gives December 1900", {1900, 1, 1, 0, 0, 0, 1}, {Typed('-')}, "Dezember  1900"},
      {"PgDn in 1900 stays", {1900, 5, 1, 0, 0, 0, 2}, {Key(platform::KeyPgDn)}, "Mai       1900"},
      {"other keys do nothing", {2026, 12, 16, 9, 30, 0, 3}, {Typed('x'), Key(platform::KeyF1)}, "Dezember  2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come before ShowCalendar, which opens on the month of the clock.
    clock.SetTime(c.today);
    platform::ClearScreen();
    // A hint that is already showing, to check that the calendar puts it back when it closes.
    HintShow("vorher");
    std::string heading, hint;
    Keys(c.keys);
    // This second call appends to the script. Heading and hint are read after the case's keys have
    // taken effect and before Esc closes the calendar; the checks below then work on these copies.
    Keys({platform::Call([&] {
            heading = RowText(6, 33, 46);
            hint = TrimRight(RowText(25));
          }),
          Key(platform::KeyEsc)});
    ShowCalendar();
    EXPECT_EQ(heading, c.heading);
    EXPECT_NE(hint.find("ESC schließt den Kalender"), std::string::npos) << hint;
    EXPECT_EQ(TrimRight(RowText(25)).find("vorher") != std::string::npos, true);
    EXPECT_EQ(TrimRight(RowText(6)), "");   // closed
    EXPECT_EQ(platform::WindowDepth(), 0);
  }
}

TEST_F(SmallToolsTest, CtrlF6OpensTheCalendarOverAWaitingHint) {
  InstallCalendarHook();
  std::string heading;
  // Ctrl-F6 is sent as the raw bytes of the terminal, so the decoding of the key is part of the
  // test. The steps after it are meant for the open calendar: note the heading, then close with
  // Enter.
  Keys({platform::Bytes("\x1b[17;5~"), platform::Call([&] { heading = RowText(6, 33, 46); }), Key(platform::KeyEnter),
        Typed('x')});
  HintWaitKey();   // the calendar opens and closes while the hint waits; Ctrl-F6 is the key
  // No time is set in this test, so the expected month rests on the clock that the fixture starts
  // with.
  EXPECT_EQ(heading, "Dezember  2026");
  EXPECT_EQ(TrimRight(RowText(25)), "");   // the hint line put its row back
  // The 'x' must still be in the queue: Ctrl-F6 itself ended the wait, and neither the hint nor
  // the calendar may take a further key.
  EXPECT_EQ(ReadKeyCode(), 'x');
  ResetKeyboard();
}

// --- ASCII table ------------------------------------------------------------------------------

// The table at (56, 4): characters at columns 58, 60, … 72 and rows 6, 8, … 20.
std::string GridRow(int r) { return RowText(6 + 2 * r, 57, 73); }
// The code in the title line, right-aligned in three columns, so 0 reads as two blanks and the
// digit.
std::string Number() { return RowText(4, 68, 70); }

TEST_F(SmallToolsTest, AsciiTableStartsOnThePageOfTheCharacterAndEscKeepsIt) {
  AsciiTable& table = TheAsciiTable();
  // The page is named by its first character, and 200 lies on page 192. 200 - 192 = 8 is the first
  // cell of the second row, at column 58 and row 8, with the frame one cell around it.
  std::uint8_t ch = 200;
  Keys({platform::Call([&] {
          EXPECT_EQ(RowText(4, 56, 74), "╔══ ASCII # 200 ══╗");
          EXPECT_EQ(GridRow(0), " └ ┴ ┬ ├ ─ ┼ ╞ ╟ ");   // 192 … 199
          EXPECT_EQ(GridRow(1), "│╚│╔ ╩ ╦ ╠ ═ ╬ ╧ ");   // 200 … 207, 200 framed
          EXPECT_EQ(RowText(7, 57, 59), "┌─┐");         // the frame around 200
          EXPECT_EQ(RowText(8, 57, 59), "│╚│");
          EXPECT_EQ(support::AttrAt(57, 7), MakeAttr(14, 3));
        }),
        Key(platform::KeyPgUp), Key(platform::KeyEsc)});
  // Esc returns false and undoes the paging as well: PgUp has moved the page in between, yet
  // neither the character nor the table's page may change.
  EXPECT_FALSE(ChooseChar(ch, table));
  EXPECT_EQ(ch, 200);
  EXPECT_EQ(table.AsciiPage, 0);   // the page the table had before this call
  EXPECT_EQ(platform::WindowDepth(), 0);
}

TEST_F(SmallToolsTest, AsciiTableMovesAndPages) {
  struct Case {
    const char* what;
    std::uint8_t start;
    std::vector<platform::ScriptEntry> keys;
    int chosen, page, beeps;
  };
  // A row has 8 characters and a page 64. 125 + 8 = 133 lies past page 64, so the page scrolls by
  // one row to 72. Paging keeps the cell: 191 goes Down to 199 on page 136, cell 63, and PgDn to
  // page 192 then gives 192 + 63 = 255. A key that cannot move beeps and changes nothing.
  const std::vector<Case> cases = {
      {"Right and Down", 65, {Key(platform::KeyRight), Key(platform::KeyDown)}, 74, 64, 0},
      {"Down off the page scrolls one row", 125, {Key(platform::KeyDown)}, 133, 72, 0},
      {"Up off the page scrolls one row", 64, {Key(platform::KeyUp)}, 56, 56, 0},
      {"Right on 255 beeps and stays", 255, {Key(platform::KeyRight)}, 255, 192, 1},
      {"Down above 246 beeps", 247, {Key(platform::KeyDown)}, 247, 192, 1},
      {"Left at 0 and Up at 3 beep", 0, {Key(platform::KeyLeft), Key(platform::KeyRight), Key(platform::KeyRight),
                                         Key(platform::KeyRight), Key(platform::KeyUp)}, 3, 0, 2},
      {"PgDn from page 0", 5, {Key(platform::KeyPgDn)}, 69, 64, 0},
      {"PgDn above 128 goes to the last page", 191, {Key(platform::KeyDown), Key(platform::KeyPgDn)}, 255, 192, 0},
      {"PgDn on the last page beeps", 200, {Key(platform::KeyPgDn)}, 200, 192, 1},
      {"PgUp below 64 goes to page 0", 10, {Key(platform::KeyDown), Key(platform::KeyDown), Key(platform::KeyDown),
                                            Key(platform::KeyDown), Key(platform::KeyDown), Key(platform::KeyDown),
                                            Key(platform::KeyDown), Key(platform::KeyDown), Key(platform::KeyPgUp)},
       58, 0, 0},   // eight rows down: 74 on page 16; PgUp keeps the cell
      {"Home and End", 100, {Key(platform::KeyEnd), Key(platform::KeyHome)}, 0, 0, 0},
      {"a typed character only beeps", 65, {Typed('a'), Typed(128)}, 65, 64, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AsciiTable& table = TheAsciiTable();
    // The table is shared and keeps its page after Enter, so the start is the same for each case.
    table.AsciiPage = 0;
    // The beep counter runs on through all cases, so the difference is what counts.
    const int beeps = backend.Beeps();
    std::uint8_t ch = c.start;
    Keys(c.keys);
    // Enter ends each case, which makes ChooseChar return true and write the character back.
    Keys({Key(platform::KeyEnter)});
    EXPECT_TRUE(ChooseChar(ch, table));
    EXPECT_EQ(ch, c.chosen);
    EXPECT_EQ(table.AsciiPage, c.page);
    EXPECT_EQ(backend.Beeps() - beeps, c.beeps);
    EXPECT_TRUE(backend.ScriptDone());
  }
}

TEST_F(SmallToolsTest, AsciiTableScrolledPageShowsItsRowsAndOneFrame) {
  // Down leads to 133 on page 72. Cell 133 - 72 = 61 is row 7, column 5, which is screen column 58
  // + 2 * 5 = 68 and row 6 + 2 * 7 = 20.
  std::uint8_t ch = 125;
  Keys({Key(platform::KeyDown), platform::Call([] {
          EXPECT_EQ(GridRow(0), " H I J K L M N O ");   // page 72 … 135
          EXPECT_EQ(Number(), "133");
          EXPECT_EQ(RowText(19, 67, 69), "┌─┐");      // around 133: grid row 7, column 5
          EXPECT_EQ(RowText(20, 67, 69), "│à│");
        }),
        Key(platform::KeyHome), platform::Call([] {
          // Home changes page and cell at once, so the frame has to appear in its new place and
          // vanish from the old one.
          EXPECT_EQ(GridRow(0), "│ │☺ ☻ ♥ ♦ ♣ ♠ • ");
          EXPECT_EQ(RowText(5, 57, 59), "┌─┐");
          EXPECT_EQ(RowText(19, 67, 69), "   ");      // the old frame is gone
          EXPECT_EQ(Number(), "  0");
        }),
        Key(platform::KeyEnter)});
  ChooseChar(ch, TheAsciiTable());
  EXPECT_EQ(ch, 0);
}

TEST_F(SmallToolsTest, AsciiTableIsNotOpenedTwice) {
  std::uint8_t inner = 65, outer = 66;
  bool innerResult = true;
  // The inner call is made while the outer table waits for a key. It must return false at once and
  // leave Enter in the queue, as that key belongs to the outer table. The result starts as true so
  // that an inner call which never ran would be noticed.
  Keys({platform::Call([&] { innerResult = ChooseChar(inner, TheAsciiTable()); }), Key(platform::KeyEnter)});
  EXPECT_TRUE(ChooseChar(outer, TheAsciiTable()));
  EXPECT_FALSE(innerResult);
  EXPECT_EQ(inner, 65);
  EXPECT_EQ(platform::WindowDepth(), 0);
}

// --- Colour chooser ---------------------------------------------------------------------------

TEST_F(SmallToolsTest, ColourChooserKeepsWithEAndRestoresWithEsc) {
  // kept is the expected return value; it is false when the chooser was left with Esc.
  struct Case {
    const char* what;
    std::uint8_t fore, back;
    std::vector<platform::ScriptEntry> keys;
    std::uint8_t foreAfter, backAfter;
    bool kept;
  };
  // The first case starts at 0 on 7: two steps right give foreground 2, 'h' switches to the
  // background, one step left gives 6, and 'E' ends with 2 on 6. In the wrap case foreground 0
  // steps left to 15 and background 15 steps right to 0. Letters work in either case.
  const std::vector<Case> cases = {
      {"E keeps what is shown", 0, 7, {Key(platform::KeyRight), Key(platform::KeyRight), Typed('h'),
                                       Key(platform::KeyLeft), Typed('E')}, 2, 6, true},
      {"Esc gives back the values passed in", 0, 7, {Key(platform::KeyRight), Typed('H'), Key(platform::KeyRight),
                                                     Key(platform::KeyEsc)}, 0, 7, false},
      {"colours wrap at both ends", 0, 15, {Key(platform::KeyLeft), Key(platform::KeyDown), Key(platform::KeyRight),
                                            Typed('e')}, 15, 0, true},
      {"Enter walks the items and ends on the last", 1, 1, {Key(platform::KeyEnter), Key(platform::KeyEnter),
                                                            Key(platform::KeyEnter)}, 1, 1, true},
      {"values above 15 start as 7 on 0", 20, 30, {Typed('e')}, 7, 0, true},
      {"Up before the first item is the last", 3, 4, {Key(platform::KeyUp), Key(platform::KeyEnter)}, 3, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint8_t fore = c.fore, back = c.back;
    Keys(c.keys);
    // Both colours are passed by reference. After Esc they must hold the values they came in with,
    // whatever was shown in between.
    EXPECT_EQ(ChooseColours(fore, back, "Test", TheColourChooser()), c.kept);
    EXPECT_EQ(TheColourChooser().Cancelled, !c.kept);
    EXPECT_EQ(fore, c.foreAfter);
    EXPECT_EQ(back, c.backAfter);
    EXPECT_TRUE(backend.ScriptDone());
    EXPECT_EQ(platform::WindowDepth(), 0);
  }
}

TEST_F(SmallToolsTest, ColourChooserShowsMarkersAndTheSample) {
  std::uint8_t fore = 14, back = 1;
  // Copied before the chooser opens; closing has to restore both its window and the sample beside
  // it.
  const platform::ScreenState before = platform::TheScreen();
  Keys({platform::Call([] {
          // Window (18, 13) to (48, 21); the sample at column 52.
          EXPECT_EQ(RowText(13, 18, 48), "╒" + Repeat("═", 10) + "◄Farben►" + Repeat("═", 11) + "╕");
          // The label fills columns 20 to 30, so the square of colour n is at column 31 + n. The
          // markers follow the same rule: foreground 14 is at column 45, background 1 at column
          // 32.
          EXPECT_EQ(RowText(15, 20, 46), "Vordergrund■■■■■■■■■■■■■■■■");
          EXPECT_EQ(RowText(14, 31, 46), std::string(14, ' ') + "↓ ");   // above foreground 14
          EXPECT_EQ(RowText(16, 31, 46), " ↓" + std::string(14, ' '));   // above background 1
          EXPECT_EQ(RowText(15, 52, 70), "╒═════════════════╕");
          EXPECT_EQ(RowText(16, 52, 70), "│ Vordergrund: 14 │");
          EXPECT_EQ(RowText(17, 52, 70), "│ Hintergrund:  1 │");
          EXPECT_EQ(support::AttrAt(53, 16), MakeAttr(14, 1));
          EXPECT_EQ(support::AttrAt(20, 15), MakeAttr(15, 0));   // the current item
          EXPECT_EQ(support::AttrAt(31, 15), MakeAttr(0, 3));    // square of colour 0
        }),
        Key(platform::KeyEsc)});
  ChooseColours(fore, back, "Farben", TheColourChooser());
  EXPECT_EQ(platform::TheScreen().cells, before.cells);
}

}  // namespace
}  // namespace ui
