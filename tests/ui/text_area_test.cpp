// The text area: the one-row field of free-text pictures and multi-row editing, on the headless
// screen.
#include "ui/text_area.hpp"

#include <gtest/gtest.h>

#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/line_input.hpp"

namespace ui {
namespace {

using platform::Call;
using platform::CursorShape;
using platform::Key;
using platform::KeyCode;
using platform::ScriptEntry;
using platform::Typed;
using support::RowText;

constexpr int FieldCol = 11, FieldRow = 5;

class TextAreaTest : public support::HeadlessTest {
 protected:
  // The editor's state sits behind accessor functions, not in the fixture, so the constructor
  // resets it. Insert mode, for one, carries over from one field to the next.
  TextAreaTest() {
    ResetLineInput();
    TextArea() = TextAreaState{};
    InitTextArea();
  }

  // Queues the keys before the field opens, because the field reads them from the script while it
  // runs. The field edits the by-value copy in place, and that copy is the result. The script
  // check catches a field that returns with keys left over.
  std::string OneRow(int width, std::string value, std::vector<ScriptEntry> keys) {
    Keys(std::move(keys));
    platform::CursorGoto(FieldCol, FieldRow);
    EditOneRowField(width, value);
    EXPECT_TRUE(backend.ScriptDone()) << "the field ended before its last key";
    return value;
  }
  // The check runs when the script reaches this entry, in the middle of editing. The lambda runs
  // after this function has returned, so it captures its numbers by value.
  ScriptEntry ExpectCursor(int col, int row) {
    return Call([col, row] {
      EXPECT_EQ(platform::TheScreen().cursorCol, col);
      EXPECT_EQ(platform::TheScreen().cursorRow, row);
    });
  }
  ScriptEntry ExpectShape(CursorShape shape) {
    return Call([shape] { EXPECT_EQ(platform::GetCursorShape(), shape); });
  }
  // A multi-row area at window column 1, row 1.
  void Area(int width, int height, const std::vector<std::string>& rows) {
    // The third and fourth arguments are the right column and the bottom row. With the corner at
    // 1, 1 they equal the width and the height.
    SetTextArea(1, 1, width, height, 15, 1);
    LoadTextArea(rows);
  }
  // Rows count from 1. Trailing blanks are cut, so the tests compare text without its padding.
  static std::string Row(int r) { return std::string(platform::TrimRight(TextArea().AreaRows[r])); }
};

TEST_F(TextAreaTest, OneRowFieldEndAndInsert) {
  // The field opens in overwrite mode with the block cursor, and Ins switches to insert mode with
  // the normal one. Home and Right put the cursor on B, so X goes in front of it: ABC becomes
  // AXBC.
  EXPECT_EQ(OneRow(8, "ABC",
                   {ExpectShape(CursorShape::Block), Key(platform::KeyEnd), ExpectCursor(FieldCol + 3, FieldRow),
                    Key(platform::KeyIns), ExpectShape(CursorShape::Normal), Key(platform::KeyHome),
                    Key(platform::KeyRight), Typed('X'), Key(platform::KeyEnter)}),
            "AXBC");
  EXPECT_EQ(LastExit(), ExitNormal);
  // The next field starts in insert mode; on the last column a character replaces and the
  // cursor stays: the field never scrolls.
  EXPECT_EQ(OneRow(8, "ABCDEFGH",
                   {ExpectShape(CursorShape::Normal), Key(platform::KeyEnd), ExpectCursor(FieldCol + 7, FieldRow),
                    Typed('Z'), ExpectCursor(FieldCol + 7, FieldRow), Typed('Y'), Key(platform::KeyEnter)}),
            "ABCDEFGY");
  EXPECT_EQ(RowText(FieldRow, FieldCol, FieldCol + 7), "ABCDEFGY");
}

TEST_F(TextAreaTest, OneRowFieldCutsALongValueAndRestoresTheArea) {
  Area(30, 4, {"bleibt"});
  TextArea().AreaWrap = true;
  EXPECT_EQ(OneRow(8, "ABCDEFGHIJ", {Key(platform::KeyEnter)}), "ABCDEFGH");
  EXPECT_EQ(Row(1), "bleibt");
  EXPECT_EQ(TextArea().AreaWidth, 30);
  EXPECT_TRUE(TextArea().AreaWrap);
  EXPECT_FALSE(TextArea().AreaEnterLeaves);
}

TEST_F(TextAreaTest, EveryWayOutSetsLastExit) {
  struct Case {
    std::vector<ScriptEntry> keys;
    bool upDownLeave;
    std::uint8_t lastExit;
    int row;   // cursor row of the area at the end
  };
  // Up on row 1 and Down on row 3 leave the area only if upDownLeave is set. Otherwise the cursor
  // stays put: Up, Down, Esc ends on row 2, since Up did nothing and Down moved one row.
  const Case cases[] = {
      {{Key(platform::KeyEsc)}, false, ExitEsc, 1},
      {{Key(platform::KeyMouseRightButton)}, false, ExitEsc, 1},
      {{Key(platform::KeyF10)}, false, ExitNormal, 1},
      {{Key(platform::KeyAltX)}, false, ExitNormal, 1},
      {{Key(platform::KeyCtrlJ)}, false, ExitNormal, 1},
      {{Key(platform::KeyUp)}, true, ExitUp, 1},
      {{Key(platform::KeyMouseUp)}, true, ExitUp, 1},
      {{Key(platform::KeyUp), Key(platform::KeyDown), Key(platform::KeyEsc)}, false, ExitEsc, 2},
      {{Key(platform::KeyPgDn), Key(platform::KeyDown)}, true, ExitDown, 3},
      {{Key(platform::KeyPgDn), Key(platform::KeyMouseDown)}, true, ExitDown, 3},
      {{Key(platform::KeyPgDn), Key(platform::KeyDown), Key(platform::KeyEsc)}, false, ExitEsc, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n++);
    Area(20, 3, {});
    TextArea().AreaUpDownLeave = c.upDownLeave;
    // Only the two ExitDown cases expect this value, so in the others an exit that forgets to set
    // its code shows up.
    SetLastExit(ExitDown);
    Keys(c.keys);
    EditTextArea();
    EXPECT_EQ(LastExit(), c.lastExit);
    EXPECT_EQ(platform::TheScreen().cursorRow, c.row);
    EXPECT_TRUE(backend.ScriptDone());
  }
}

TEST_F(TextAreaTest, TypingPastTheLastColumnCarriesTheWordToTheNextRow) {
  SetTextArea(2, 2, 61, 11, 15, 1);   // 60 columns, 10 rows, wrap on
  ClearTextArea();
  // The 54 letters and the blank fill columns 1 to 55, and "Worte" takes the last five. The n no
  // longer fits, so the whole word moves down and row 1 keeps just the letters.
  std::vector<ScriptEntry> keys = platform::TypedText(std::string(54, 'a') + " Wortende");
  keys.push_back(Key(platform::KeyEsc));
  Keys(keys);
  EditTextArea();
  EXPECT_EQ(Row(1), std::string(54, 'a'));
  EXPECT_EQ(Row(2), "Wortende");
  // The area starts on screen row 3 minus one, so its second row is screen row 3: 8 letters and 52
  // blanks make up the 60 columns.
  EXPECT_EQ(RowText(3, 2, 61), "Wortende" + std::string(52, ' '));
  EXPECT_TRUE(support::AllAttr(2, 2, 61, 11, platform::MakeAttr(15, 1)));
  EXPECT_EQ(support::AttrAt(62, 2), platform::AttrLightGreyOnBlack);   // nothing beyond the area
}

TEST_F(TextAreaTest, EnterInInsertModeSplitsTheRow) {
  Area(20, 5, {"Hallo Welt", "da"});
  TextArea().AreaOverwrite = false;
  // Ctrl-Right puts the cursor on the W. Enter moves "Welt" in front of "da" with a blank between,
  // as the 7 characters fit into 20 columns.
  Keys({Key(platform::KeyCtrlRight), Key(platform::KeyEnter), Key(platform::KeyEsc)});
  EditTextArea();
  EXPECT_EQ(Row(1), "Hallo");
  EXPECT_EQ(Row(2), "Welt da");
  // A rest that does not fit in front of the next row gets a row of its own.
  Area(7, 5, {"Hallo Welt", "dahin"});
  // "Welt", a blank and "dahin" would need 10 columns where the area has 7, so "dahin" moves down
  // to row 3.
  Keys({Key(platform::KeyCtrlRight), Key(platform::KeyEnter), ExpectCursor(1, 2), Key(platform::KeyEsc)});
  EditTextArea();
  EXPECT_EQ(Row(1), "Hallo");
  EXPECT_EQ(Row(2), "Welt");
  EXPECT_EQ(Row(3), "dahin");
}

TEST_F(TextAreaTest, DelInInsertModePullsTheNextWordUp) {
  Area(20, 5, {"AB", "CD EF", "GH"});
  TextArea().AreaOverwrite = false;
  // The first Del at the row's end joins only "CD" and leaves "EF" in row 2. No blank is put
  // between the joined parts.
  Keys({Key(platform::KeyEnd), Key(platform::KeyDel), Call([] { EXPECT_EQ(Row(1), "ABCD"); }),
        Key(platform::KeyEnd), Key(platform::KeyDel), Key(platform::KeyEsc)});
  EditTextArea();
  EXPECT_EQ(Row(1), "ABCDEF");   // the second join empties row 2, which goes
  EXPECT_EQ(Row(2), "GH");
  // Backspace at column 1 does nothing; Del on an empty row removes it.
  Area(20, 5, {"", "XY"});
  Keys({Key(platform::KeyBackspace), Key(platform::KeyDel), Key(platform::KeyEsc)});
  EditTextArea();
  EXPECT_EQ(Row(1), "XY");
}

TEST_F(TextAreaTest, NothingIsPushedPastRowTwentyFiveAndTheCursorStaysInside) {
  // The vector counts from 0 and the area from 1, so index 23 is row 24.
  std::vector<std::string> full(25, "");
  full[23] = "vierundzwanzig";
  full[24] = "letzte";
  Area(30, 25, full);
  TextArea().AreaOverwrite = false;
  const int before = backend.Beeps();
  // Enter in insert mode on rows 24 and 25 does nothing; ^N with text in row 25 is refused.
  Keys({Key(platform::KeyPgDn), Key(platform::KeyEnter), ExpectCursor(1, 25), Key(platform::KeyUp),
        Key(platform::KeyRight), Key(platform::KeyEnter), ExpectCursor(2, 24), Key(platform::KeyPgUp),
        Key(platform::KeyCtrlN), Key(platform::KeyEsc)});
  EditTextArea();
  EXPECT_EQ(Row(24), "vierundzwanzig");
  EXPECT_EQ(Row(25), "letzte");
  // The two Enters and the ^N give one beep in all, so a refused key does not always beep.
  EXPECT_EQ(backend.Beeps() - before, 1);

  // The area's last row: Enter in insert mode does not move the cursor below the area.
  Area(30, 3, {"a", "b", "c d"});
  Keys({Key(platform::KeyPgDn), Key(platform::KeyRight), Key(platform::KeyEnter), ExpectCursor(2, 3),
        Key(platform::KeyEsc)});
  EditTextArea();
  EXPECT_EQ(Row(3), "c d");
  // Row 4 lies below the three-row area but can still be read here. It must stay empty, or Enter
  // has pushed text out of sight.
  EXPECT_EQ(Row(4), "");
}

TEST_F(TextAreaTest, RowCommands) {
  struct Case {
    const char* name;
    std::vector<ScriptEntry> keys;
    std::vector<std::string> rows;   // rows 1 … 3 afterwards
  };
  // Each case starts in overwrite mode at row 1, column 1, which is why the paragraph sign
  // replaces the e of "eins". In "\x15ins" the escape ends at the i because that is no hex digit;
  // a letter from a to f there would become part of the number.
  const Case cases[] = {
      {"^N opens a row", {Key(platform::KeyCtrlN)}, {"", "eins zwei", "drei"}},
      {"^Y deletes the row", {Key(platform::KeyCtrlY)}, {"drei", "", ""}},
      {"^T deletes the word", {Key(platform::KeyCtrlT)}, {"zwei", "drei", ""}},
      {"Tab then typing", {Key(platform::KeyTab), Typed('x')}, {"eins zweix", "drei", ""}},
      {"^U types the paragraph sign", {Key(platform::KeyCtrlU)}, {"\x15ins zwei", "drei", ""}},
      {"unlisted keys do nothing", {Key(platform::KeyF1), Key(platform::KeyCtrlA)}, {"eins zwei", "drei", ""}},
      {"End then typing", {Key(platform::KeyEnd), Typed('!')}, {"eins zwei!", "drei", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Area(20, 3, {"eins zwei", "drei"});
    std::vector<ScriptEntry> keys = c.keys;
    // Esc ends the editing; without it the editor would ask for a key after the script has run
    // out.
    keys.push_back(Key(platform::KeyEsc));
    Keys(keys);
    EditTextArea();
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(Row(r), c.rows[r - 1]) << "row " << r;
  }
}

TEST_F(TextAreaTest, ExitWhenFullEndsOnTheLastCell) {
  SetExitWhenFull(true);
  // No Enter follows the c, so the field has to end by itself once its third and last cell is
  // filled.
  EXPECT_EQ(OneRow(3, "", {Typed('a'), Typed('b'), Typed('c')}), "abc");
  EXPECT_TRUE(backend.ScriptDone());
}

}  // namespace
}  // namespace ui
