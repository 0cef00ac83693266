/*
 * Feeds scripted input to the key reader and checks the codes it returns, what it paints while it
 * waits, and the side jobs it does meanwhile: screen saver, clock, calendar and character picker.
 * Input comes as terminal byte sequences, ready key codes or typed characters, mixed with waits
 * and with calls that look at the screen halfway. Time is simulated and starts at 09:30:00 in
 * these tests, so a minute of idling costs nothing and clock texts can be compared exactly.
 * Switches and hooks sit in the shared Keyboard() state, which loops put back with ResetKeyboard
 * between cases. A test queues its keys first and then calls ReadKeyCode, which works through the
 * script.
 */
#include "ui/keyboard.hpp"

#include <gtest/gtest.h>

#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/windows.hpp"

namespace ui {
namespace {

using namespace platform;
using support::AttrAt;
using support::RowText;

class KeyboardTest : public support::HeadlessTest {
 protected:
  // The presented row 1, where the saver's message and the clock stand.
  std::string ShownRow1() { return RowText(backend.Presented(), 1); }
  static std::string Blank(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
};

TEST_F(KeyboardTest, CodesAndKeyTypedOfTypedCharactersAndExtendedKeys) {
  // A code alone doesn't identify a key: ö typed gives 148 and Alt-T has the same value. KeyTyped
  // tells them apart, so both are checked for every input.
  struct Case {
    const char* name;
    ScriptEntry input;
    KeyCode code;
    bool typed;
  } cases[] = {
      {"ö typed", Bytes("ö"), 148, true},
      {"Alt-T", Bytes("\x1bt"), KeyAltT, false},
      {"Ctrl-PgUp", Bytes("\x1b[5;5~"), KeyCtrlPgUp, false},
      {"Ctrl-PgDn", Bytes("\x1b[6;5~"), KeyCtrlPgDn, false},
      {"Enter", Bytes("\r"), KeyEnter, false},
      {"Backspace", Bytes("\x7f"), KeyBackspace, false},
      {"left click", Bytes("\x1b[<0;3;4M"), KeyMouseLeftButton, false},
      {"lone Esc", Bytes("\x1b"), KeyEsc, false},
      {"blank", Bytes(" "), ' ', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keys({c.input});
    EXPECT_EQ(ReadKeyCode(), c.code);
    // KeyTyped speaks of the key read last, so it has to be asked after ReadKeyCode and before the
    // next read.
    EXPECT_EQ(KeyTyped(), c.typed);
  }
}

TEST_F(KeyboardTest, RefusedCharacterBeepsAndTheReaderGoesOn) {
  // Code page 437 has no euro sign, so the first input yields no code and a single read goes on to
  // 'a'.
  Keys({Bytes("€"), Typed('a')});
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_EQ(backend.Beeps(), 1);
}

TEST_F(KeyboardTest, ARefusedCharacterIsExplainedOnTheHintRowUntilTheNextKey) {
  BuildDialogs();
  // Gives the hint row some contents, so that the test can see them covered by the message and
  // then put back.
  ScreenPut(1, 25, "Fusszeile", AttrLightGreyOnBlack);
  std::string whileWaiting;
  Keys({Bytes("€"), Call([&] { whileWaiting = RowText(25); }), Typed('a')});
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_NE(whileWaiting.find("Zeichen U+20AC fehlt im Zeichensatz (Codepage 437) und wird nicht übernommen"),
            std::string::npos)
      << whileWaiting;
  EXPECT_EQ(RowText(25, 1, 9), "Fusszeile") << "the row comes back with the next key";
  DropDialogs();
}

TEST_F(KeyboardTest, ReaderPresentsTheScreenBeforeItWaits) {
  ScreenPut(1, 5, "Hallo", AttrLightGreyOnBlack);
  Keys({Typed('x')});
  ReadKeyCode();
  EXPECT_EQ(RowText(backend.Presented(), 5, 1, 5), "Hallo");
}

// Each key is written to the screen as it is read, and each takes workMs; the keys all arrive at
// once. Only the paints the person can see are sent: the first, one every 100 ms while keys keep
// waiting, and the last once the keys stop, which shows every key.
TEST_F(KeyboardTest, KeysThatArriveTogetherArePaintedWhenTheyStop) {
  // With 30 ms per key the reads fall at 0, 30, 60 ms and so on. Paints go out at 0, 120 and 240
  // ms, the first reads at least 100 ms after the last paint, and once more at 300 ms when the
  // keys stop: 4. With 100 ms every read paints, 10 in all, plus the last: 11.
  struct Case {
    std::int64_t workMs;
    int presents;
  } cases[] = {{0, 2}, {30, 4}, {100, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.workMs << " ms per key");
    ResetKeyboard();
    // The backend's counter runs on through the cases, so each is measured as a difference.
    const int before = backend.Presents();
    Keys(TypedText("abcdefghij"));
    int col = 1;
    while (!backend.ScriptDone()) {
      ScreenPut(col++, 5, std::string(1, static_cast<char>(ReadKeyCode())), AttrLightGreyOnBlack);
      clock.Advance(c.workMs);
    }
    // This extra read brings the last paint; without it the final keys would be on the drawn
    // screen but not on the presented one.
    EXPECT_THROW(ReadKeyCode(), ScriptEnded);   // the reader waits for more: the screen is quiet
    EXPECT_EQ(backend.Presents() - before, c.presents);
    EXPECT_EQ(RowText(backend.Presented(), 5, 1, 10), "abcdefghij");
  }
}

TEST_F(KeyboardTest, ALookAtTheScreenBetweenKeysSeesItPainted) {
  std::string seen;
  // The call stands between 'a' and 'b', so the third read has to paint before it runs, even
  // though 'b' is already queued. Both characters go to column 1, and 'a' replaces 'x'.
  Keys({Typed('x'), Typed('a'), Call([&] { seen = RowText(backend.Presented(), 5, 1, 1); }), Typed('b')});
  for (int i = 0; i < 2; ++i) ScreenPut(1, 5, std::string(1, static_cast<char>(ReadKeyCode())), AttrLightGreyOnBlack);
  ReadKeyCode();
  EXPECT_EQ(seen, "a");
}

TEST_F(KeyboardTest, CtrlXRunsTheSaverAndTheKeyThatEndsItIsDropped) {
  ScreenPut(1, 10, "Text", MakeAttr(15, 1));
  CursorGoto(5, 10);
  CursorBlock();
  ClockInstall();   // the clock stays off the saver's screen and comes back afterwards
  ScreenState during;
  // Neither Ctrl-X nor the 'a' that ends the saver reaches the caller, so the one read returns
  // 'b'. The 12 seconds bring the clock to 09:30:12.
  Keys({Key(KeyCtrlX), Wait(12000), Call([&] { during = backend.Presented(); }), Typed('a'), Wait(100), Typed('b')});
  EXPECT_EQ(ReadKeyCode(), 'b');

  // 24 blanks, 23 characters of message and 33 blanks make the full 80 columns, so a clock left in
  // columns 73 to 80 would fail here too.
  EXPECT_EQ(RowText(during, 1), Blank(24) + "Anwendung noch aktiv..." + Blank(33));   // 09:30:1x: tens odd
  EXPECT_EQ(during.cursorShape, CursorShape::Hidden);
  int hearts = 0, others = 0;
  for (int row = 2; row <= during.rows; ++row) {
    // Rows count from 1 and the cell array from 0. Row 1 is left out of the count because the
    // message stands there.
    for (const Cell& cell : during.cells[row - 1]) {
      if (cell.ch == 3 && cell.attr == AttrLightGreyOnBlack) ++hearts;
      else if (cell != Cell{' ', AttrLightGreyOnBlack}) ++others;
    }
  }
  EXPECT_EQ(hearts, 1);   // it has jumped (about once a second) and left no trail
  EXPECT_EQ(others, 0);

  EXPECT_EQ(RowText(backend.Presented(), 10, 1, 4), "Text");
  EXPECT_EQ(AttrAt(1, 10), MakeAttr(15, 1));
  EXPECT_EQ(backend.Presented().cursorShape, CursorShape::Block);
  EXPECT_EQ(backend.Presented().cursorCol, 5);
  EXPECT_TRUE(Keyboard().ClockInstalled);
  EXPECT_EQ(RowText(backend.Presented(), 1, 73, 80), "09:30:12");
}

TEST_F(KeyboardTest, TheWheelDoesNotEndTheSaverButAMouseButtonDoes) {
  ScreenPut(1, 10, "Text", MakeAttr(15, 1));
  ScreenState afterWheel;
  // In this mouse encoding 64 and 65 are the wheel up and down, and 2 is the right button. The
  // look at the screen comes after both wheel turns and before the button.
  Keys({Key(KeyCtrlX), Wait(100), Bytes("\x1b[<64;3;4M"), Wait(100), Bytes("\x1b[<65;3;4M"), Wait(100),
        Call([&] { afterWheel = backend.Presented(); }), Bytes("\x1b[<2;3;4M"), Wait(100), Typed('b')});
  EXPECT_EQ(ReadKeyCode(), 'b');   // the right button ended the saver and was dropped
  EXPECT_EQ(RowText(afterWheel, 10, 1, 4), Blank(4));
  EXPECT_EQ(RowText(backend.Presented(), 10, 1, 4), "Text");
}

TEST_F(KeyboardTest, SaverMessageIsHiddenWhileTheTensOfSecondsAreEven) {
  std::string during;
  // After 3 seconds it is 09:30:03, with a tens digit of 0. The saver is running, but its message
  // is not shown.
  Keys({Key(KeyCtrlX), Wait(3000), Call([&] { during = ShownRow1(); }), Typed('a'), Wait(100), Typed('b')});
  EXPECT_EQ(ReadKeyCode(), 'b');
  EXPECT_EQ(during, Blank(80));
}

// The limit is tried one second to either side, and once past it with the saver switched off.
TEST_F(KeyboardTest, SixtyIdleSecondsStartTheSaverOnlyWhenSwitchedOn) {
  ScreenPut(1, 1, "Kopf", AttrLightGreyOnBlack);
  struct Case {
    bool saverOn;
    std::int64_t idleMs;
    bool blanked;
  } cases[] = {{true, 61000, true}, {true, 59000, false}, {false, 61000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "on " << c.saverOn << ", idle " << c.idleMs);
    Keyboard().ScreenSaverOn = c.saverOn;
    std::string during;
    Keys({Wait(c.idleMs), Call([&] { during = ShownRow1(); }), Typed('a'), Typed('b')});
    // Where the saver ran, 'a' was used up to end it and 'b' comes first. Otherwise 'a' is
    // returned and the loop below takes the 'b' left in the script, so the next case starts empty.
    EXPECT_EQ(ReadKeyCode(), c.blanked ? 'b' : 'a');
    // The saver's message starts in column 25, so the first four columns are blank in either of
    // its phases.
    EXPECT_EQ(during.substr(0, 4), c.blanked ? "    " : "Kopf");
    while (!backend.ScriptDone()) ReadKeyCode();
    ResetKeyboard();
  }
}

TEST_F(KeyboardTest, IdleCountStartsAfreshAfterEveryKey) {
  Keyboard().ScreenSaverOn = true;
  // The two waits add up to 80 seconds, past the limit of 60. If the count ran on over the 'a',
  // the saver would start and swallow the 'b'.
  Keys({Wait(40000), Typed('a'), Wait(40000), Typed('b')});
  EXPECT_EQ(ReadKeyCode(), 'a');
  EXPECT_EQ(ReadKeyCode(), 'b');
}

TEST_F(KeyboardTest, InstalledClockTicksInTheTopRightCorner) {
  Keyboard().ClockAttr = MakeAttr(0, 7);
  ClockInstall();
  std::string first, later;
  Keys({Call([&] { first = RowText(backend.Presented(), 1, 73, 80); }), Wait(2100),
        Call([&] { later = RowText(backend.Presented(), 1, 73, 80); }), Typed('a')});
  ReadKeyCode();
  EXPECT_EQ(first, "09:30:00");
  EXPECT_EQ(later, "09:30:02");
  // Row 1, column 73 in the array's counting from 0: the first digit of the clock.
  EXPECT_EQ(backend.Presented().cells[0][72].attr, MakeAttr(0, 7));

  ClockRemove();
  Keys({Wait(5000), Typed('a')});
  ReadKeyCode();
  EXPECT_EQ(RowText(1, 73, 80), "09:30:02");   // no longer drawn
}

TEST_F(KeyboardTest, ClockTextHasTwoDigitFields) {
  clock.SetTime({2026, 1, 2, 7, 5, 9, 5});
  EXPECT_EQ(ClockText(), "07:05:09");
}

TEST_F(KeyboardTest, CalendarHookOnCtrlF6IsNotEnteredTwice) {
  int calls = 0;
  KeyCode innerKey = 0;
  Keyboard().CalendarHook = [&] {
    ++calls;
    innerKey = ReadKeyCode();   // Ctrl-F6 inside the calendar is just a key
  };
  Keyboard().CalendarEnabled = true;
  // The outer read takes the first Ctrl-F6 and runs the hook, whose own read takes the second.
  // After the hook the outer read still returns Ctrl-F6 to its caller.
  Keys({Bytes("\x1b[17;5~"), Bytes("\x1b[17;5~")});
  EXPECT_EQ(ReadKeyCode(), KeyCtrlF6);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(innerKey, KeyCtrlF6);

  Keys({Typed(227)});   // π typed has the same code but is no calendar key
  EXPECT_EQ(ReadKeyCode(), 227);
  Keyboard().CalendarEnabled = false;
  Keys({Bytes("\x1b[17;5~")});
  EXPECT_EQ(ReadKeyCode(), KeyCtrlF6);
  EXPECT_EQ(calls, 1);
}

TEST_F(KeyboardTest, KeyCodeOneTypesTheCharacterThePickerChose) {
  std::optional<std::uint8_t> choice;
  int calls = 0;
  Keyboard().CharPicker = [&] {
    ++calls;
    EXPECT_EQ(ReadKeyCode(), KeyCtrlA);   // inside the picker KeyCode 1 is just a key
    return choice;
  };
  struct Case {
    std::optional<std::uint8_t> choice;
    KeyCode returned;
    bool typed;
  };
  const Case cases[] = {
      {0x84, 0x84, true},         // ä
      {3, 3, true},               // the heart is typed, not taken as ^C
      {std::nullopt, KeyCtrlA, false},   // Esc in the picker: the key itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.returned));
    choice = c.choice;
    // The first Ctrl-A opens the picker and the second is read inside it. The picker then returns
    // choice, which it holds by reference and which was set just above.
    Keys({Key(KeyCtrlA), Key(KeyCtrlA)});
    EXPECT_EQ(ReadKeyCode(), c.returned);
    EXPECT_EQ(KeyTyped(), c.typed);
  }
  EXPECT_EQ(calls, 3);
  Keyboard().CharPicker = nullptr;
  Keys({Key(KeyCtrlA)});
  EXPECT_EQ(ReadKeyCode(), KeyCtrlA);
}

TEST_F(KeyboardTest, WaitKeyNoMoveSkipsMouseMovesAndDropsTheKey) {
  // The four moves are skipped, the button ends the wait and is dropped, and 'z' is left for the
  // next read.
  Keys({Key(KeyMouseDown), Key(KeyMouseUp), Key(KeyMouseLeft), Key(KeyMouseRight), Key(KeyMouseLeftButton),
        Typed('z')});
  WaitKeyNoMove();
  EXPECT_EQ(ReadKeyCode(), 'z');

  // é and Ç share their codes with mouse moves, but typed they are keys and close like any other.
  Keys({Typed(130), Typed('y')});
  WaitKeyNoMove();
  EXPECT_EQ(ReadKeyCode(), 'y');
}

TEST_F(KeyboardTest, AltLetterTable) {
  EXPECT_EQ(AltLetter(KeyAltA), 'A');
  EXPECT_EQ(AltLetter(KeyAltM), 'M');
  EXPECT_EQ(AltLetter(KeyAltQ), 'Q');
  EXPECT_EQ(AltLetter(KeyAltZ), 'Z');
  EXPECT_EQ(AltLetter(KeyF1), 0);
  EXPECT_EQ(AltLetter('a'), 0);
}

TEST_F(KeyboardTest, TimersStartOnFirstAskAndCountOverMidnight) {
  // The first question starts the timer and is answered with false. Four seconds later it is still
  // false, and at exactly five it is true. After TimerReset the next question is a first one
  // again.
  EXPECT_FALSE(TimerElapsed(1, 5));
  clock.Advance(4000);
  EXPECT_FALSE(TimerElapsed(1, 5));
  clock.Advance(1000);
  EXPECT_TRUE(TimerElapsed(1, 5));
  TimerReset(1);
  EXPECT_FALSE(TimerElapsed(1, 5));
  EXPECT_FALSE(TimerElapsed(0, 0));
  EXPECT_FALSE(TimerElapsed(4, 0));

  // From 23:59:50 the 20 seconds lead to 00:00:10. Seconds since midnight fall from 86390 to 10,
  // so a plain difference would be negative and the timer would not run out.
  clock.SetTime({2026, 12, 16, 23, 59, 50, 3});
  TimerInit();
  EXPECT_FALSE(TimerElapsed(2, 20));
  clock.Advance(20000);
  EXPECT_TRUE(TimerElapsed(2, 20));
}

TEST_F(KeyboardTest, MouseDetectFollowsTheBackend) {
  backend.SetMouse(false);
  KeyboardInit();
  // KeyboardInit has to be called again after the backend changes, since that call sets
  // MousePresent.
  EXPECT_FALSE(Keyboard().MousePresent);
  backend.SetMouse(true);
  KeyboardInit();
  EXPECT_TRUE(Keyboard().MousePresent);
  EXPECT_EQ(Keyboard().MouseSensitivity, 1);
}

}  // namespace
}  // namespace ui
