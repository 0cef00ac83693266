// Message boxes, the wait box, the hint line and the dialog instances on the headless screen.
#include "ui/windows.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/codepage.hpp"
#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"

namespace ui {
namespace {

using platform::Key;
using platform::MakeAttr;
using support::RowText;

// Needed for frame characters, which take several bytes in UTF-8, so the string constructor with a
// count and a char cannot repeat them. A count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// Fills the screen with varied cells, so that a box that does not restore exactly shows.
void PaintPattern() {
  // Cells on a diagonal share a letter, but their attributes differ by 2, so a restore that is off
  // by one cell still shows. Column 1, row 1 gets a c with attribute 4.
  for (int row = 1; row <= platform::ScreenRows(); ++row)
    for (int col = 1; col <= platform::ScreenCols; ++col)
      platform::SetCell(col, row, {static_cast<std::uint8_t>('a' + (row + col) % 26), static_cast<platform::Attr>(row * 3 + col)});
}

class WindowsTest : public support::HeadlessTest {
 protected:
  WindowsTest() {
    ResetColours();
    BuildDialogs();
    PaintPattern();
  }
  // Pairs with BuildDialogs in the constructor, so one test's dialogs do not last into the next.
  ~WindowsTest() override { DropDialogs(); }

  // Runs check while the box waits for its key, then presses Enter.
  void WhileShown(std::function<void()> check) { Keys({platform::Call(std::move(check)), Key(platform::KeyEnter)}); }
};

TEST_F(WindowsTest, ShowMessageSizesCentresAndRestores) {
  platform::ScreenState before = platform::TheScreen();
  const platform::Attr box = MakeAttr(15, 3);
  WhileShown([&] {
    // The 20 characters and a blank on each side make 22 columns, 24 with the frame. Centred on 80
    // columns that leaves 28 free, 14 more than half of which is not needed here: the box covers
    // columns 28 to 51.
    EXPECT_EQ(RowText(11, 28, 51), "┌" + Repeat("─", 22) + "┐");
    EXPECT_EQ(RowText(15, 28, 28), "└");
    EXPECT_EQ(RowText(15, 51, 51), "┘");
    EXPECT_EQ(RowText(12, 29, 50), " Zwanzig Zeichen lang ");
    EXPECT_EQ(RowText(13, 29, 50), std::string(22, ' '));
    // The button is 4 wide inside 22 columns, so 9 stay free on each side: 29 + 9 = 38.
    EXPECT_EQ(RowText(14, 38, 41), " OK ");
    EXPECT_TRUE(support::AllAttr(38, 14, 41, 14, MakeAttr(0, 7)));
    EXPECT_TRUE(support::AllAttr(28, 11, 51, 13, box));
    EXPECT_EQ(support::AttrAt(52, 12), platform::ShadowAttr);   // the shadow
    EXPECT_EQ(platform::GetCursorShape(), platform::CursorShape::Hidden);
  });
  ShowMessage("Zwanzig Zeichen lang");
  EXPECT_TRUE(backend.ScriptDone());
  EXPECT_EQ(platform::TheScreen().cells, before.cells) << support::ScreenDump();
  EXPECT_EQ(platform::GetCursorShape(), platform::CursorShape::Normal);
  EXPECT_EQ(platform::WindowDepth(), 0);
}

TEST_F(WindowsTest, DiskErrorBoxShowsItsPresetLines) {
  WhileShown([&] {
    // 46 columns and 10 rows inside: frame columns 16 … 63, rows 7 … 18.
    EXPECT_EQ(RowText(7, 16, 16), "┌");
    EXPECT_EQ(RowText(18, 63, 63), "┘");
    EXPECT_EQ(RowText(8, 17, 62), " ACHTUNG: Fehler beim Zugriff auf Disk/Platte ");
    EXPECT_EQ(support::TrimRight(RowText(10, 17, 62)), "       o Diskette ist schreibgeschützt");
    EXPECT_EQ(support::TrimRight(RowText(15, 17, 62)), "   Fehler beheben und noch einmal versuchen");
    EXPECT_EQ(RowText(17, 38, 41), " OK ");
  });
  // An empty text leaves the lines the box already holds, so the preset ones appear.
  ShowMessage(DiskErrorBox(), "");
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(WindowsTest, SemicolonSlotsCountButStayUnwrittenAndAnEmptySlotEndsTheText) {
  MessageBox& box = WaitBox();
  SetBoxLine(box, 0, "erste");
  SetBoxLine(box, 1, ";verborgen");
  SetBoxLine(box, 2, "dritte");
  SetBoxLine(box, 4, "nach der Lücke");
  // Slot 3 was never set and ends the text, so slot 4 does not count. Slots 0 to 2 do, the one
  // with the semicolon included.
  EXPECT_EQ(box.LineCount(), 3);
  EXPECT_EQ(box.Width(), 12);   // ";verborgen" is the longest: 10 + 2 × 1
  box.Show("");
  // Three lines and two frame rows make 5, and the integer division gives 2, so the box starts on
  // row 11.
  EXPECT_EQ(box.Top, 13 - 5 / 2);
  EXPECT_EQ(RowText(box.Top + 2, box.Left + 1, box.Right - 1), std::string(12, ' '));
  // The x tells a skipped row from one overwritten with blanks: DrawLines must leave it standing.
  platform::ScreenPutChars(box.Left + 1, box.Top + 2, "x");
  box.DrawLines();
  EXPECT_EQ(RowText(box.Top + 2, box.Left + 1, box.Left + 1), "x");
  EXPECT_EQ(RowText(box.Top + 3, box.Left + 1, box.Right - 1), "   dritte   ");
  box.Hide();
  EXPECT_EQ(platform::WindowDepth(), 0);
}

TEST_F(WindowsTest, MouseMovesDoNotCloseAndKeysOfThePauseAreDropped) {
  bool seenAfterMove = false;
  // Mouse moves arrive as key codes. The call behind them sees a window depth of 1 only if the box
  // is still open after both.
  Keys({Key(platform::KeyMouseDown), Key(platform::KeyMouseRight),
        platform::Call([&] { seenAfterMove = platform::WindowDepth() == 1; }),
        platform::Bytes("\rxy")});   // Enter closes; x and y arrive with it and are dropped
  ShowMessage("Hallo");
  EXPECT_TRUE(seenAfterMove);
  EXPECT_EQ(platform::WindowDepth(), 0);
  EXPECT_FALSE(backend.KeyWaiting());
}

TEST_F(WindowsTest, EveryKeyTypedInThePauseAfterTheClosingKeyIsDropped) {
  // The letters arrive 80, 160 and 260 ms after Enter, so c comes just 10 ms after the pause ends
  // and is left for ReadKeyCode.
  Keys({Key(platform::KeyEnter), platform::Wait(80), platform::Typed('a'), platform::Wait(80),
        platform::Typed('b'), platform::Wait(100), platform::Typed('c')});
  ShowMessage("Hallo");
  EXPECT_EQ(ReadKeyCode(), 'c');   // a and b came within 250 ms, c after them
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(WindowsTest, ABoxLeftByAnExceptionStillCloses) {
  platform::ScreenState before = platform::TheScreen();
  // No keys are queued, so the box's wait for one throws. The box must then take down its window
  // while the exception passes through.
  EXPECT_THROW(ShowMessage("kein Schlüssel mehr"), platform::ScriptEnded);
  EXPECT_EQ(platform::WindowDepth(), 0);
  EXPECT_EQ(platform::TheScreen().cells, before.cells);
}

TEST_F(WindowsTest, LeftAlignedLinesStartAfterTheMargin) {
  OkBox box(14, 1, platform::FrameDouble, 3, false, true);
  box.SetLine(0, "kurz");
  // In code page 437 the ä is one byte, so the length is 12 and matches the columns on screen; in
  // UTF-8 it would be 13.
  box.SetLine(1, platform::Cp437FromUtf8("etwas länger"));
  box.Show("");
  EXPECT_EQ(box.Width(), 12 + 6);
  // The two text lines are followed by a blank line and the button line, which count as well.
  EXPECT_EQ(box.LineCount(), 4);
  EXPECT_EQ(RowText(box.Top + 1, box.Left + 1, box.Right - 1), "   kurz           ");
  EXPECT_EQ(RowText(box.Top + 2, box.Left + 1, box.Right - 1), "   etwas länger   ");
  box.Hide();
}

TEST_F(WindowsTest, OverlongTextStillLeavesTheFrameOnScreen) {
  MessageBox& box = WaitBox();
  box.Show(std::string(90, 'w'));
  EXPECT_GE(box.Left, 1);
  EXPECT_LE(box.Right, platform::ScreenCols);
  EXPECT_EQ(RowText(box.Top, box.Left, box.Left), "┌");
  // The 90 characters exceed the 80 columns, so the text is cut and runs right up to the frame,
  // without a margin.
  EXPECT_EQ(RowText(box.Top + 1, box.Right - 1, box.Right), "w│");
  box.Hide();

  for (int i = 0; i < MaxBoxLines; ++i) box.SetLine(i, "zeile " + std::to_string(i));
  box.Show("");
  // With all slots filled the box takes the whole height of 25 rows, which leaves 23 for lines
  // inside the frame.
  EXPECT_EQ(box.Top, 1);
  EXPECT_EQ(box.Bottom, 25);
  box.Hide();
}

TEST_F(WindowsTest, WaitBoxReturnsAtOnceAndGivesTheCursorBack) {
  platform::ScreenState before = platform::TheScreen();
  // A block cursor differs from the normal one, so the check after closing proves that the earlier
  // shape returns and not just a default.
  platform::CursorBlock();
  WaitBoxOpen("Bitte warten");
  EXPECT_EQ(RowText(13, 32, 47), "│ Bitte warten │");   // one line: rows 12 … 14
  EXPECT_EQ(platform::GetCursorShape(), platform::CursorShape::Hidden);
  WaitBoxClose();
  EXPECT_EQ(platform::GetCursorShape(), platform::CursorShape::Block);
  EXPECT_EQ(platform::TheScreen().cells, before.cells);
  {
    // The object's lifetime is the box's: the window is open inside these braces and gone behind
    // them.
    ScopedWaitBox wait("Ausgabe auf Drucker");
    EXPECT_EQ(platform::WindowDepth(), 1);
  }
  EXPECT_EQ(platform::WindowDepth(), 0);
}

TEST_F(WindowsTest, HintLineCentresBlanksAndRestoresItsRow) {
  const platform::Attr footer = MakeAttr(0, 7);
  platform::ScreenState before = platform::TheScreen();
  HintShow("Esc Abbruch");
  // The 11 characters leave 69 blanks. The odd one goes to the right: 34 in front and 35 behind.
  EXPECT_EQ(RowText(25), std::string(34, ' ') + "Esc Abbruch" + std::string(35, ' '));
  EXPECT_TRUE(support::AllAttr(1, 25, 80, 25, footer));
  HintShow("");
  EXPECT_EQ(RowText(25), std::string(80, ' '));

  // Row 25 still holds the blank hint from above, so the saved screen is put back before the
  // scoped hint is compared with it.
  platform::TheScreen() = before;
  try {
    ScopedHint hint("F1 Hilfe");
    EXPECT_EQ(support::TrimRight(RowText(25)), std::string(36, ' ') + "F1 Hilfe");
    throw std::runtime_error("Abbruch");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(platform::TheScreen().cells, before.cells);
  HintRestore();   // nothing saved any more: nothing changes
  EXPECT_EQ(platform::TheScreen().cells, before.cells);

  bool shown = false;
  // The result goes into a flag that starts false, so the test also fails if the call never runs.
  WhileShown([&] { shown = support::TrimRight(RowText(25)) == std::string(26, ' ') + "Mit einer [Taste] bestätigen"; });
  HintWaitKey();
  EXPECT_TRUE(shown);
  EXPECT_EQ(platform::TheScreen().cells, before.cells);
}

TEST_F(WindowsTest, AFreshDialogSetForgetsASavedHintRow) {
  HintShowSaved("alt");
  BuildDialogs();
  // Taken after the rebuild, with "alt" still on the last row. HintRestore must leave it there,
  // because the new set holds no saved row.
  platform::ScreenState shown = platform::TheScreen();
  HintRestore();
  EXPECT_EQ(platform::TheScreen().cells, shown.cells);
}

TEST_F(WindowsTest, HintLineFollowsTheLastRow) {
  backend.SetSize({80, 50});
  ASSERT_TRUE(platform::SetScreenRows(50));
  // The hint line is rebuilt after the change to 50 rows, so that it moves from row 25 to the new
  // last row.
  RebuildHintLine();
  HintShow("unten");
  EXPECT_EQ(support::TrimRight(RowText(50)), std::string(37, ' ') + "unten");
}

TEST_F(WindowsTest, MonochromeUsesGreyOnBlackBoxesAndBlackOnGreyHints) {
  backend.SetColours(false);
  Colours().MSGWFORE = 14;
  Colours().MSGWBACK = 1;
  ApplyColours();
  EXPECT_EQ(Colours().MSGWFORE, 0);
  EXPECT_EQ(Colours().MSGWBACK, 7);
  // The casts give the braced list a single element type; with mixed pointer types the loop would
  // not compile.
  for (MessageBox* box : {static_cast<MessageBox*>(&MsgBox()), &WaitBox(), static_cast<MessageBox*>(&DiskErrorBox())}) {
    EXPECT_EQ(box->Fore, 7);
    EXPECT_EQ(box->Back, 0);
  }
  // Colours set directly on the hint line are overruled too, not only those that come through
  // ApplyColours.
  HintLine().SetColours(14, 1);
  EXPECT_EQ(HintLine().Fore, 0);
  EXPECT_EQ(HintLine().Back, 7);
  WhileShown([&] {
    EXPECT_EQ(support::AttrAt(36, 12), MakeAttr(7, 0));
    // The button keeps black on grey, the reverse of the box around it, and so stands out without
    // colour.
    EXPECT_TRUE(support::AllAttr(38, 14, 41, 14, MakeAttr(0, 7)));
  });
  ShowMessage("Monochrom");
}

TEST_F(WindowsTest, ShadowSettingReachesEveryBox) {
  bool heard = true;
  AddShadowListener([&](bool on) { heard = on; });
  ApplyShadow(false);
  EXPECT_FALSE(heard);
  EXPECT_FALSE(MsgBox().Shadow);
  EXPECT_FALSE(WaitBox().Shadow);
  EXPECT_FALSE(DiskErrorBox().Shadow);
  platform::ScreenState before = platform::TheScreen();
  WaitBoxOpen("ohne Schatten");
  // GetCell counts from 1 and the saved cells from 0, so both sides mean row 13 and the column
  // just right of the frame, where a shadow would fall.
  EXPECT_EQ(platform::GetCell(WaitBox().Right + 1, 13), before.cells[12][WaitBox().Right]);
  WaitBoxClose();
}

TEST_F(WindowsTest, FrameDrawInPlaceTurnsStyleFiveBelowSingle) {
  WindowFrame card;
  card.Open(4, 3, 76, 23, 15, 1, platform::FrameDoubleOverSingle, "", true, false);
  WindowFrame over;
  over.Setup(10, 8, 40, 12, 0, 7, platform::FrameDoubleOverSingle, std::string(50, 't'), true, false);
  // The title of 50 characters is cut to 40 by Setup, before anything is drawn.
  EXPECT_EQ(over.GetTitle().size(), 40u);
  over.Draw();
  // Draw changes the stored style itself, not just the characters it puts out. The card below
  // keeps its single corner.
  EXPECT_EQ(over.FrameStyle, platform::FrameDouble);
  EXPECT_EQ(RowText(3, 4, 4), "┌");
  EXPECT_EQ(RowText(8, 10, 10), "╔");
  // Setup and Draw open no window of their own, so the depth counts only the card. The text window
  // still moves inside the new frame, to column 11.
  EXPECT_EQ(platform::WindowDepth(), 1);
  EXPECT_EQ(platform::CurrentTextWindow().left, 11);
  card.Close();
}

}  // namespace
}  // namespace ui
