// Picture fields, the number and real helpers and the string routines, driven by KeyCodes on the
// headless screen.
#include "ui/line_input.hpp"

#include <gtest/gtest.h>

#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/console_notes.hpp"
#include "ui/text_area.hpp"

namespace ui {
namespace {

using platform::Key;
using platform::KeyCode;
using platform::ScriptEntry;
using platform::Typed;
using support::RowText;

constexpr int FieldCol = 11, FieldRow = 5;

// Runs picture fields on the headless screen at a fixed place. Edit() plays a whole visit to a
// field, and Expect() puts checks between the keys, so a test can follow the display step by step.
class LineInputTest : public support::HeadlessTest {
 protected:
  LineInputTest() {
    ResetLineInput();
    InitTextArea();
    // The returned notes are dropped here, so that the test which counts two notes doesn't find
    // any from before.
    TakeConsoleNotes();
  }

  // Runs EditField at (FieldCol, FieldRow) with the given keys; returns the value.
  std::string Edit(std::string_view picture, std::string value, std::vector<ScriptEntry> keys) {
    // The keys must be queued before EditField, which returns when a key ends the field. The value
    // is a copy that EditField changes in place.
    Keys(std::move(keys));
    platform::CursorGoto(FieldCol, FieldRow);
    EditField(picture, value);
    EXPECT_TRUE(backend.ScriptDone()) << "the field ended before its last key";
    return value;
  }
  std::string Field(int width) { return RowText(FieldRow, FieldCol, FieldCol + width - 1); }
  // Checks, while the field waits for its next key, what it shows and where the cursor is.
  ScriptEntry Expect(std::string shown, int cursorPos) {
    // shown is captured by value because the check runs after Expect has returned. cursorPos
    // counts from 1 inside the field, so position 1 is column 11. The width comes from the byte
    // count, so shown has to be plain ASCII.
    return platform::Call([this, shown, cursorPos] {
      EXPECT_EQ(Field(static_cast<int>(shown.size())), shown);
      EXPECT_EQ(platform::TheScreen().cursorCol, FieldCol + cursorPos - 1) << "shown " << shown;
    });
  }
};

TEST_F(LineInputTest, ValueInAlnumPictureShowsUnderscoresAndEditsAtTheEnd) {
  // Two steps right reach position 3, one behind the text, and the third changes nothing. C is
  // added there, and Backspace takes it off again. The underscores belong to the display and are
  // not part of the value.
  const std::string value = Edit("NNNNNNNN", "AB",
                                 {Expect("AB______", 1), Key(platform::KeyRight), Key(platform::KeyRight),
                                  Key(platform::KeyRight), Expect("AB______", 3), Typed('C'), Expect("ABC_____", 4),
                                  Key(platform::KeyBackspace), Expect("AB______", 3), Key(platform::KeyEnter)});
  EXPECT_EQ(value, "AB");
  EXPECT_EQ(LastExit(), ExitNormal);
  EXPECT_EQ(platform::GetCursorShape(), platform::CursorShape::Hidden);
}

TEST_F(LineInputTest, BackspaceWorksOnlyAtTheEndOfTheText) {
  // The cursor starts on the A, away from the end, so Backspace leaves the text alone.
  EXPECT_EQ(Edit("NNNNNNNN", "ABC", {Key(platform::KeyBackspace), Key(platform::KeyEnter)}), "ABC");
  EXPECT_EQ(Edit("NNNNNNNN", "ABC", {Key(platform::KeyRight), Key(platform::KeyRight), Key(platform::KeyBackspace),
                                     Key(platform::KeyEnter)}),
            "AB");   // the cursor on the last character
  EXPECT_EQ(Edit("NNNNNNNN", "ABC", {Key(platform::KeyEnd), Key(platform::KeyBackspace), Key(platform::KeyBackspace),
                                     Key(platform::KeyEnter)}),
            "A");
}

TEST_F(LineInputTest, CursorKeysStayBetweenTheFirstPositionAndTheEndOfTheText) {
  // Ctrl-Right stops behind a word, here at 3 and 6, while Ctrl-Left stops on the first letter of
  // one, at 4 and 1. Position 6 is the end of the five characters, and nothing goes beyond it.
  // Mouse moves act like the arrow keys.
  Edit("AAAAAAAA", "AB CD", {Key(platform::KeyLeft), Expect("AB CD___", 1), Key(platform::KeyCtrlRight),
                             Expect("AB CD___", 3), Key(platform::KeyCtrlRight), Expect("AB CD___", 6),
                             Key(platform::KeyCtrlRight), Expect("AB CD___", 6), Key(platform::KeyRight),
                             Expect("AB CD___", 6), Key(platform::KeyCtrlLeft), Expect("AB CD___", 4),
                             Key(platform::KeyCtrlLeft), Expect("AB CD___", 1), Key(platform::KeyMouseRight),
                             Expect("AB CD___", 2), Key(platform::KeyEnd), Key(platform::KeyMouseLeft),
                             Expect("AB CD___", 5), Key(platform::KeyHome), Expect("AB CD___", 1),
                             Key(platform::KeyEnter)});
}

TEST_F(LineInputTest, CtrlTErasesFromTheCursorAndCtrlYEverything) {
  EXPECT_EQ(Edit("NNNNNNNN", "ABCDEF", {Key(platform::KeyRight), Key(platform::KeyRight), Key(platform::KeyCtrlT),
                                        Expect("AB______", 3), Key(platform::KeyEnter)}),
            "AB");
  EXPECT_EQ(Edit("AAAAAAAA", "AB CD", {Key(platform::KeyRight), Key(platform::KeyRight), Key(platform::KeyCtrlT),
                                       Key(platform::KeyEnter)}),
            "AB");   // the blank at the cursor goes, the word before it stays
  // Ctrl-Y clears the text whatever the cursor position and sets the cursor back to 1.
  EXPECT_EQ(Edit("NNNNNNNN", "ABCDEF", {Key(platform::KeyEnd), Key(platform::KeyCtrlY), Expect("________", 1),
                                        Key(platform::KeyEnter)}),
            "");
}

TEST_F(LineInputTest, EveryWayOutSetsLastExit) {
  struct Case {
    KeyCode key;
    std::uint8_t lastExit;
  };
  const Case cases[] = {
      {platform::KeyEnter, ExitNormal},         {platform::KeyMouseLeftButton, ExitNormal},
      {platform::KeyDown, ExitNormal},          {platform::KeyMouseDown, ExitNormal},
      {platform::KeyEsc, ExitEsc},              {platform::KeyMouseRightButton, ExitEsc},
      {platform::KeyUp, ExitUp},                {platform::KeyMouseUp, ExitUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    // No case expects ExitDown, so a way out that left the exit code untouched would fail.
    SetLastExit(ExitDown);
    // Esc keeps the edits: restoring the old value is the caller's business.
    EXPECT_EQ(Edit("NNNN", "A", {Typed('B'), Key(c.key)}), "B");
    EXPECT_EQ(LastExit(), c.lastExit);
  }
}

TEST_F(LineInputTest, RefusedKeysBeepExceptTheBlank) {
  // typed chooses between a typed character and a special key with the same code, a difference the
  // field has to respect.
  struct Case {
    const char* picture;
    KeyCode key;
    bool typed;
    const char* value;   // after the key and Enter
    int beeps;
  };
  const Case cases[] = {
      {"9999", 'a', true, "", 1},         {"9999", ' ', true, "", 0},
      {"9999", '7', true, "7", 0},        {"NNNN", 0x84, true, "", 1},   // ä
      {"AAAA", 0x84, true, "", 1},        {"AAAA", ' ', true, "", 0},    // trailing blank dropped
      {"NNNN", ' ', true, "", 0},         {"ZZZZ", '-', true, "-", 0},
      {"X9X9", 0x84, true, "\x84", 0},    {"X9X9", 0x94, false, "", 1},  // Alt-T is not an ö
      {"NNNN", platform::KeyF1, false, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " key " + std::to_string(c.key));
    // The beep counter runs on through the cases, so each case compares it with its own start.
    const int before = backend.Beeps();
    EXPECT_EQ(Edit(c.picture, "", {c.typed ? Typed(c.key) : Key(c.key), Key(platform::KeyEnter)}), c.value);
    EXPECT_EQ(backend.Beeps() - before, c.beeps);
  }
}

TEST_F(LineInputTest, PictureClasses) {
  struct Case {
    char picture;
    const char* accepted;
    const char* refused;
  };
  const Case cases[] = {
      {'9', "09", "a -+,\x84"},
      {'Z', "09 +-", "a,.\x84"},
      {'A', " azAZ", "09-\x84\x81"},
      {'N', "09azAZ", " -\x84"},
      {'X', " ~az09\x81\x84\x8E\x94\x99\x9A\xE1", "\x7F\x80\xFE\x15"},
      {',', "", "09a ,"},
  };
  for (const Case& c : cases) {
    // The strings end at the zero byte, so code 0 is not tried. The cast keeps codes from 0x80 up
    // positive where char is signed.
    for (const char* p = c.accepted; *p; ++p)
      EXPECT_TRUE(PictureAccepts(c.picture, static_cast<std::uint8_t>(*p))) << c.picture << " " << int(std::uint8_t(*p));
    for (const char* p = c.refused; *p; ++p)
      EXPECT_FALSE(PictureAccepts(c.picture, static_cast<std::uint8_t>(*p))) << c.picture << " " << int(std::uint8_t(*p));
  }
}

TEST_F(LineInputTest, DecimalCommaRightAlignsTheIntegerPart) {
  // The decimal key moves the digits typed so far up against the comma: "12__" becomes "  12", and
  // the cursor goes to the first decimal place, position 6. The leading blanks stay in the value,
  // while the unfilled second decimal is dropped.
  const std::string value = Edit("9999,99", "", {Expect("____,__", 1), Typed('1'), Typed('2'), Typed('.'),
                                                 Expect("  12,__", 6), Typed('5'), Key(platform::KeyEnter)});
  EXPECT_EQ(value, "  12,5");
  // A point in the picture turns into the German comma.
  EXPECT_EQ(Edit("999.99", "", {Expect("___,__", 1), Typed('7'), Typed(','), Typed('2'), Typed('5'),
                                Expect("  7,25", 6), Key(platform::KeyEnter)}),
            "  7,25");
  // A leading sign is allowed in a decimal picture; a second comma or a letter class is not.
  EXPECT_TRUE(IsDecimalPicture("+999.99"));
  EXPECT_FALSE(IsDecimalPicture("99,9,9"));
  EXPECT_FALSE(IsDecimalPicture("NN,99"));
  // Outside a decimal picture a comma is an ordinary refused key.
  const int before = backend.Beeps();
  EXPECT_EQ(Edit("9999", "", {Typed('1'), Typed(','), Key(platform::KeyEnter)}), "1");
  EXPECT_EQ(backend.Beeps() - before, 1);
}

TEST_F(LineInputTest, LiteralPositionsAreSkippedAndFilled) {
  // The points at positions 3 and 6 are not typed. After "16" the cursor jumps to 4, and after
  // "12" to 7. Three steps left then go to 5, 4 and 2, over both points. The last point has no
  // digits behind it and is missing from the value.
  EXPECT_EQ(Edit("99.99.99", "", {Typed('1'), Typed('6'), Expect("16.__.__", 4), Typed('1'), Typed('2'),
                                  Key(platform::KeyLeft), Key(platform::KeyLeft), Key(platform::KeyLeft),
                                  Expect("16.12.__", 2),
                                  Key(platform::KeyEnter)}),
            "16.12");
}

TEST_F(LineInputTest, SignPositionTakesPlusAndMinus) {
  // The cursor starts at 2, behind the sign. A minus typed later changes position 1 and leaves the
  // cursor where it was, at 3.
  EXPECT_EQ(Edit("+999", "", {Expect("+___", 2), Typed('4'), Typed('-'), Expect("-4__", 3), Key(platform::KeyEnter)}),
            "-4");
  // A negative value keeps its sign when it is edited again.
  EXPECT_EQ(Edit("+999", "-12", {Expect("-12_", 2), Key(platform::KeyEnter)}), "-12");
}

TEST_F(LineInputTest, ExitWhenFullEndsAfterTheLastPosition) {
  SetExitWhenFull(true);
  // There is no Enter in this script: the second digit has to end the field by itself.
  EXPECT_EQ(Edit("99", "", {Typed('1'), Typed('2')}), "12");
  SetExitWhenFull(false);
  // With the switch off the cursor stays on the last position, so a third digit replaces the
  // second.
  EXPECT_EQ(Edit("99", "", {Typed('1'), Typed('2'), Typed('3'), Expect("13", 2), Key(platform::KeyEnter)}), "13");
}

TEST_F(LineInputTest, AllXPictureIsEditedAsFreeText) {
  // The value holds one code page 437 byte for ä, while RowText returns it as two UTF-8 bytes. The
  // unused sixth position shows as a blank here, not as an underscore.
  EXPECT_EQ(Edit("XXXXXX", "ab", {Key(platform::KeyEnd), Typed(0x84), Typed(' '), Typed('c'), Key(platform::KeyEnter)}),
            "ab\x84 c");
  EXPECT_EQ(Field(6), "ab\xC3\xA4 c ");
}

TEST_F(LineInputTest, FieldUsesTheInputColours) {
  SetInputColours(14, 2);
  Edit("NN", "A", {Key(platform::KeyEnter)});
  // The two cells of the picture NN are both checked, also the one without text.
  EXPECT_TRUE(support::AllAttr(FieldCol, FieldRow, FieldCol + 1, FieldRow, platform::MakeAttr(14, 2)));
  // The fixed colours 7 on 0 come back here, and monochrome swaps them to 0 on 7.
  RestoreInputColours();
  EXPECT_EQ(LineInput().InputFore, 7);
  EXPECT_EQ(LineInput().InputBack, 0);
  backend.SetColours(false);   // monochrome: black on light grey whatever is asked
  SetInputColours(14, 2);
  EXPECT_EQ(LineInput().InputFore, 0);
  EXPECT_EQ(LineInput().InputBack, 7);
}

TEST_F(LineInputTest, EditWordAsksZeroAsNewAndShowsTheNumberRightAligned) {
  std::uint16_t value = 0;
  // A value of 0 is shown as an empty field, so the digits can be typed without deleting a zero
  // first. After Enter the number is written again, moved to the right edge.
  Keys({Expect("___", 1), Typed('1'), Typed('2'), Key(platform::KeyEnter)});
  platform::CursorGoto(FieldCol, FieldRow);
  EditWord(value, 3);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(Field(3), " 12");

  value = 345;
  // End and Backspace take the last digit off 345, which leaves 34.
  Keys({Key(platform::KeyEnd), Key(platform::KeyBackspace), Key(platform::KeyEnter)});
  platform::CursorGoto(FieldCol, FieldRow);
  EditWord(value, 4);
  EXPECT_EQ(value, 34);
  EXPECT_EQ(Field(4), "  34");
}

TEST_F(LineInputTest, WideNumberFieldsAreNotEditedAndTheWarningWaitsForTheConsole) {
  // This is a copy of the whole screen, taken so that the row below the field can be compared
  // afterwards.
  platform::ScreenState before = platform::TheScreen();
  platform::CursorGoto(FieldCol, FieldRow);
  // Five digits could reach 99999, more than the 65535 a 16-bit word holds. ReadWord returns 0
  // without asking for a key.
  EXPECT_EQ(ReadWord(5), 0);
  std::uint16_t value = 7;
  platform::CursorGoto(FieldCol, FieldRow);
  EditWord(value, 6);
  // The refused edit keeps the old number and still writes it right aligned over the six columns.
  EXPECT_EQ(value, 7);
  EXPECT_EQ(Field(6), "     7");
  // Nothing but the field changed on the screen; the texts are kept for the standard output.
  EXPECT_EQ(RowText(before, FieldRow + 1), RowText(FieldRow + 1));
  const std::vector<std::string> notes = TakeConsoleNotes();
  ASSERT_EQ(notes.size(), 2u);
  // The two texts differ in one capital letter, which shows that the first came from ReadWord and
  // the second from EditWord.
  EXPECT_EQ(notes[0], "ACHTUNG: Word-Wert zu Groß");
  EXPECT_EQ(notes[1], "ACHTUNG: Word-Wert zu groß");
  EXPECT_TRUE(backend.ScriptDone());
}

TEST(FormatRealTest, SignThenRightAlignedWithDecimalComma) {
  // The text is one sign column, intDigits columns for the whole part, then the comma and the
  // decimals: -3.5 with 4 and 2 gives "-", "   3" and ",50". With no decimals the comma goes too.
  struct Case {
    double value;
    int intDigits, decimals;
    const char* text;
  };
  // Halves round away from zero, so -2.5 gives 3 with a minus sign, and 2.675 gives 2,68 although
  // the nearest double lies just below it. A value that rounds to zero loses its minus. A number
  // wider than intDigits is written in full and makes the text longer.
  const Case cases[] = {
      {-3.5, 4, 2, "-   3,50"}, {3.5, 4, 2, "    3,50"}, {12.345, 3, 1, "  12,3"},
      {7, 3, 0, "   7"},       {-0.001, 1, 2, " 0,00"},   {123456, 2, 0, " 123456"},
      {12.5, 4, 0, "   13"},     {-2.5, 4, 0, "-   3"},   {0.125, 1, 2, " 0,13"},
      {0.4999, 1, 0, " 0"},      {2.675, 1, 2, " 2,68"},   {1e20, 1, 0, " 100000000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatReal(c.value, c.intDigits, c.decimals), c.text) << c.value;
}

TEST(StringRoutinesTest, DeleteWordRight) {
  struct Case {
    const char* text;
    int col;
    const char* result;
  };
  // The deletion runs from the column to the start of the next word, and the string keeps its
  // length by blanks at the end. From column 8 "ei " goes, "drei" moves up and three blanks are
  // added.
  const Case cases[] = {
      {"eins zwei drei", 6, "eins drei     "},
      {"eins zwei drei", 8, "eins zwdrei   "},
      {"eins   zwei", 5, "einszwei   "},   // on blanks: only the blanks go
      {"eins zwei", 6, "eins     "},
      {"eins", 9, "eins"},                  // behind the string: nothing
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    DeleteWordRight(text, c.col);
    EXPECT_EQ(text, c.result) << c.text << " @" << c.col;
  }
}

TEST(StringRoutinesTest, WordLeftAndWordRight) {
  struct Case {
    const char* line;
    int col;
    int left, right;
  };
  // Columns count from 1. WordLeft goes to the start of the word, or of the one before if it is
  // already there: from 9 to 7, from 7 to 1. WordRight goes to the next word's start. Without a
  // next word it stops on the last letter, 15 here, but stays put if it is already behind that, as
  // at 17.
  const Case cases[] = {
      {"eins  zwei drei   ", 1, 1, 7},   {"eins  zwei drei   ", 3, 1, 7},
      {"eins  zwei drei   ", 7, 1, 12},  {"eins  zwei drei   ", 9, 7, 12},
      {"eins  zwei drei   ", 12, 7, 15}, {"eins  zwei drei   ", 14, 12, 15},
      {"eins  zwei drei   ", 17, 12, 17}, {"  ab", 4, 3, 4},
      {"    ", 3, 1, 3},   {" ab", 3, 2, 3},
      {" ab", 1, 1, 2},      // Ctrl-Left never goes right
  };
  for (const Case& c : cases) {
    // Both routines change the column they are given, so each gets its own copy.
    int left = c.col, right = c.col;
    WordLeft(c.line, left);
    WordRight(c.line, right);
    EXPECT_EQ(left, c.left) << "'" << c.line << "' @" << c.col;
    EXPECT_EQ(right, c.right) << "'" << c.line << "' @" << c.col;
  }
}

}  // namespace
}  // namespace ui
