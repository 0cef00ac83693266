// The choice bar, the question box and the input box on the headless screen.
#include "ui/dialogs.hpp"

#include <gtest/gtest.h>

#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/line_input.hpp"
#include "ui/text_area.hpp"
#include "ui/toolkit.hpp"

namespace ui {
namespace {

using platform::Call;
using platform::Key;
using platform::KeyCode;
using platform::MakeAttr;
using platform::ScriptEntry;
using platform::Typed;
using support::RowText;

// The toolkit state is global, so each test builds it anew. DropDialogs runs before the base
// destructor resets the window kit and removes the backend.
class DialogsTest : public support::HeadlessTest {
 protected:
  DialogsTest() {
    ResetColours();
    ResetLineInput();
    TextArea() = TextAreaState{};
    InitTextArea();
    BuildDialogs();
  }
  ~DialogsTest() override { DropDialogs(); }
};

TEST_F(DialogsTest, QuestionBoxLayout) {
  const platform::ScreenState before = platform::TheScreen();
  // The checks sit in a script step because the box exists only while Ask waits for a key. The 21
  // characters of the question plus a blank on either side give 23 inside columns, so the frame
  // spans columns 28 to 52.
  Keys({Call([] {
          std::string top = "┌";
          for (int i = 0; i < 23; ++i) top += "─";
          EXPECT_EQ(RowText(11, 28, 52), top + "┐");
          EXPECT_EQ(RowText(12, 29, 51), " Serienbriefe drucken? ");
          EXPECT_EQ(RowText(14, 35, 46), " Ja    Nein ");
          EXPECT_EQ(RowText(14, 34, 47), "  Ja    Nein  ");
          // The highlighted button is black on light grey; the other one yellow with a light cyan hot letter.
          EXPECT_TRUE(support::AllAttr(35, 14, 38, 14, MakeAttr(0, 7)));
          // The second button starts at column 41 with its leading blank; 42 is the hot letter N
          // and 43 the following e.
          EXPECT_EQ(support::AttrAt(41, 14), MakeAttr(14, 3));
          EXPECT_EQ(support::AttrAt(42, 14), MakeAttr(11, 3));
          EXPECT_EQ(support::AttrAt(43, 14), MakeAttr(14, 3));
        }),
        Key(platform::KeyEnter)});
  EXPECT_EQ(QuestionBox().Ask("Serienbriefe drucken?"), 1);
  EXPECT_EQ(RowText(14), RowText(before, 14));   // the box is gone
}

// The width does not simply grow with the text. Questions of 10 and 11 characters get their length
// plus two, 12 and 13, while the 9-character one gets 14, room for the button bar with an extra
// blank at each end.
TEST_F(DialogsTest, QuestionBoxWidthFollowsTextOrBar) {
  struct Case {
    const char* question;
    int inside;
  };
  const Case cases[] = {{"Serienbriefe drucken?", 23}, {"123456789", 14}, {"1234567890", 12}, {"12345678901", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    QuestionBox().SetLine(0, c.question);
    EXPECT_EQ(QuestionBox().Width(), c.inside);
    Keys({Call([&] {
            // Column of the left frame: 14 inside gives 39 - 7 = 32, and 13 gives 39 - 6 = 33
            // because the division rounds down. The right frame follows directly after the inside
            // columns, at 47 in both cases.
            const int left = 39 - c.inside / 2;
            EXPECT_EQ(RowText(12, left, left), "│");
            EXPECT_EQ(RowText(12, left + c.inside + 1, left + c.inside + 1), "│");
          }),
          Key(platform::KeyEsc)});
    QuestionBox().Ask(c.question);
  }
}

TEST_F(DialogsTest, QuestionBoxKeysAndLastExit) {
  struct Case {
    const char* name;
    std::vector<ScriptEntry> keys;
    int answer;
    std::uint8_t lastExit;   // LastExit is 3 before every question
    int beeps;
  };
  // Esc, F10, the right button and Up return the button that is marked at that moment, not a fixed
  // number: after Left has wrapped from 1 to 2, Esc answers 2. The arrow keys wrap at the ends,
  // but the mouse moves stop there, so two mouse moves to the right stay on 2.
  const Case cases[] = {
      {"J", {Typed('J')}, 1, ExitDown, 0},
      {"j", {Typed('j')}, 1, ExitDown, 0},
      {"n", {Typed('n')}, 2, ExitDown, 0},
      {"other letter beeps", {Typed('x'), Typed('N')}, 2, ExitDown, 1},
      {"Enter", {Key(platform::KeyEnter)}, 1, ExitNormal, 0},
      {"Down", {Key(platform::KeyDown)}, 1, ExitNormal, 0},
      {"left button", {Key(platform::KeyMouseLeftButton)}, 1, ExitNormal, 0},
      {"Esc", {Key(platform::KeyEsc)}, 1, ExitEsc, 0},
      {"F10", {Key(platform::KeyF10)}, 1, ExitEsc, 0},
      {"right button", {Key(platform::KeyMouseRightButton)}, 1, ExitEsc, 0},
      {"Up", {Key(platform::KeyUp)}, 1, ExitUp, 0},
      {"Left wraps", {Key(platform::KeyLeft), Key(platform::KeyEsc)}, 2, ExitEsc, 0},
      {"Right twice", {Key(platform::KeyRight), Key(platform::KeyRight), Key(platform::KeyEnter)}, 1, ExitNormal, 0},
      {"mouse left stops", {Key(platform::KeyMouseLeft), Key(platform::KeyEnter)}, 1, ExitNormal, 0},
      {"mouse right", {Key(platform::KeyMouseRight), Key(platform::KeyMouseRight), Key(platform::KeyEnter)}, 2,
       ExitNormal, 0},
      {"other keys ignored", {Key(platform::KeyF1), Key(platform::KeyMouseUp), Key(platform::KeyEnter)}, 1,
       ExitNormal, 0},
      {"typed â and é are no mouse moves", {Typed(131), Key(platform::KeyRight), Typed(130), Key(platform::KeyEnter)},
       2, ExitNormal, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box keeps its last answer as the marked button, so without this a case would start where
    // the previous one ended.
    QuestionBox().Bar().Current = 1;
    // A hot letter leaves LastExit alone. Seeding it with ExitDown, which no key in the table
    // produces, makes that visible in the letter cases.
    SetLastExit(ExitDown);
    // The backend's beep count runs on through the cases, so only the difference belongs to this
    // one.
    const int before = backend.Beeps();
    Keys(c.keys);
    EXPECT_EQ(QuestionBox().Ask("Frage?"), c.answer);
    EXPECT_EQ(LastExit(), c.lastExit);
    EXPECT_EQ(backend.Beeps() - before, c.beeps);
    // A key left unread would be taken by the next case, so the script must be used up here.
    EXPECT_TRUE(backend.ScriptDone());
  }
}

TEST_F(DialogsTest, NextQuestionStartsOnTheLastAnswer) {
  Keys({Typed('n')});
  EXPECT_EQ(QuestionBox().Ask("Erste Frage?"), 2);
  // Column 41 belongs to the Nein button; black on light grey there shows that the second question
  // opens with it marked.
  Keys({Call([] { EXPECT_EQ(support::AttrAt(41, 14), MakeAttr(0, 7)); }), Key(platform::KeyEnter)});
  EXPECT_EQ(QuestionBox().Ask("Zweite Frage?"), 2);
  EXPECT_EQ(QuestionBox().Bar().Chosen, 'N');
  Keys({Key(platform::KeyEsc)});
  EXPECT_FALSE(AskYesNo("Dritte Frage?"));
  // Left moves the mark from Nein to Ja. Ask would return 1 for Esc on that button, so AskYesNo
  // cannot go by the button number alone.
  Keys({Key(platform::KeyLeft), Key(platform::KeyEsc)});
  EXPECT_FALSE(AskYesNo("Esc auf Ja?"));   // Esc is never a yes
  Keys({Typed('j')});
  EXPECT_TRUE(AskYesNo("Vierte Frage?"));
}

TEST_F(DialogsTest, ChoiceBarLabelsAndPlaces) {
  // The final "/" ends the third label and does not open an empty fourth one. First letters are
  // raised to capitals, so "eins" is stored as "Eins".
  ChoiceBar bar(5, 20, 1, 0, true, false, "eins/Zwei/drei/");
  EXPECT_EQ(bar.ItemCount(), 3);
  EXPECT_EQ(bar.Items[0], "Eins");
  // Each four-letter label has a blank on both sides, which makes 6 columns, and two gaps of one
  // column lie between the three: 20 in all.
  EXPECT_EQ(bar.TotalWidth(), 6 + 6 + 6 + 2);
  // Distance from X to the label's first letter. Each earlier label takes 6 columns plus the gap
  // of 1, so the third starts 16 columns after X = 5, and its D stands in column 21.
  EXPECT_EQ(bar.ItemOffset(3), 2 + 7 + 7);
  bar.Draw();
  EXPECT_EQ(RowText(20, 5, 26), "  Eins   Zwei   Drei  ");
  EXPECT_EQ(support::AttrAt(2, 20), MakeAttr(14, 1));   // the row was cleared in the label colours
  EXPECT_EQ(support::AttrAt(7, 20), MakeAttr(11, 1));
  // Centred: |40 − TotalWidth div 2|; a text without a final "/" keeps its last label.
  ChoiceBar centred(0, 3, 2, 2, false, true, "Ja/Nein");
  // " Ja " and " Nein " take 4 and 6 columns and the gap 2, so the total is 12 and X is 40 - 6 =
  // 34.
  EXPECT_EQ(centred.X, 34);
  EXPECT_EQ(centred.Current, 2);
  EXPECT_EQ(centred.Items[1], "Nein");
  // Monochrome: light grey labels, white hot letters, black on light grey highlight.
  backend.SetColours(false);
  // The colours passed here have no effect on a backend without colours; the expected attributes
  // are the fixed monochrome set.
  centred.SetColours(14, 1, 11, 1, 4, 2);
  EXPECT_EQ(MakeAttr(centred.NormalFore, centred.NormalBack), MakeAttr(7, 0));
  EXPECT_EQ(MakeAttr(centred.HotFore, centred.HotBack), MakeAttr(15, 0));
  EXPECT_EQ(MakeAttr(centred.SelectFore, centred.SelectBack), MakeAttr(0, 7));
}

// The picture of 50 X makes a field of 50 columns, 15 to 64. One column on each side keeps the box
// colour, which gives the width of 52 and puts the frame at columns 13 and 66. The 8-letter
// caption is centred with (52 - 8) / 2 = 22 blanks on each side.
TEST_F(DialogsTest, InputBoxLayoutAndValue) {
  std::string value = "alt";
  Keys({Call([] {
          EXPECT_EQ(RowText(11, 13, 13), "┌");
          EXPECT_EQ(RowText(11, 66, 66), "┐");
          EXPECT_EQ(RowText(12, 14, 65), std::string(22, ' ') + "Suchwort" + std::string(22, ' '));
          EXPECT_EQ(RowText(14, 15, 64), "alt" + std::string(47, ' '));
          EXPECT_TRUE(support::AllAttr(15, 14, 64, 14, MakeAttr(15, 7)));
          EXPECT_EQ(support::AttrAt(14, 14), MakeAttr(15, 3));
          EXPECT_EQ(support::AttrAt(65, 14), MakeAttr(15, 3));
          EXPECT_EQ(platform::TheScreen().cursorCol, 15);
          EXPECT_EQ(platform::TheScreen().cursorRow, 14);
        }),
        Key(platform::KeyCtrlY), Typed('n'), Typed('e'), Typed('u'), Key(platform::KeyEsc)});
  InputBox().Ask("Suchwort", std::string(50, 'X'), value);
  // The edits were made in the field, but Esc discards them and the caller's string keeps its old
  // value.
  EXPECT_EQ(value, "alt");
  EXPECT_EQ(LastExit(), ExitEsc);
  EXPECT_EQ(LineInput().InputFore, 7);   // the input colours are back
  EXPECT_EQ(InputBox().Width(), 52);

  // An empty picture reuses the last one.
  Keys({Key(platform::KeyEnd), Typed('!'), Key(platform::KeyEnter)});
  InputBox().Ask("Suchwort", "", value);
  EXPECT_EQ(value, "alt!");
  EXPECT_EQ(LastExit(), ExitNormal);
  EXPECT_EQ(InputBox().Picture, std::string(50, 'X'));
}

TEST_F(DialogsTest, InputBoxWithNumericPictureCentresTheField) {
  std::string value;
  // Three nines make a field of three columns, 39 to 41. Its empty places show as underscores,
  // whereas the free places of the X picture above show as blanks.
  Keys({Call([] { EXPECT_EQ(RowText(14, 35, 45), "    ___    "); }), Typed('4'), Typed('2'), Key(platform::KeyEnter)});
  InputBox().Ask("Wie viele Kopien?", "999", value);
  EXPECT_EQ(value, "42");
}

TEST_F(DialogsTest, ColoursAndShadowReachTheDialogs) {
  Colours().MSGWFORE = 14;
  Colours().MSGWBACK = 5;
  // Carries the changed colour table over to dialogs that were already built in the fixture's
  // constructor.
  ApplyColours();
  ApplyShadow(false);
  EXPECT_EQ(QuestionBox().Fore, 14);
  EXPECT_EQ(InputBox().Back, 5);
  EXPECT_FALSE(QuestionBox().Shadow);
  EXPECT_FALSE(InputBox().Shadow);
  // The table still holds 14 on 5. Applying it again without colours gives 7 on 0, so the choice
  // between colour and monochrome is made when the colours are applied.
  backend.SetColours(false);
  ApplyColours();
  EXPECT_EQ(InputBox().Fore, 7);
  EXPECT_EQ(InputBox().Back, 0);
}

}  // namespace
}  // namespace ui
