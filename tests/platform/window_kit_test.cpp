// The window kit on the virtual screen: frames, titles, shadows, the window stack and its limits.
#include "platform/window_kit.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/backend.hpp"
#include "platform/heap_budget.hpp"

namespace platform {
namespace {

// A backend that only answers questions: size, colours, and (unless told otherwise) always a
// key waiting; its pauses never sleep.
class QuietBackend final : public Backend {
 public:
  void Present(const ScreenState&) override { ++presents; }
  // No key is ever delivered, even while keyWaiting says that there is one, so code under test can
  // ask about keys but not get any from here.
  std::optional<KeyEvent> ReadKey(int) override { return std::nullopt; }
  bool KeyWaiting() override { return keyWaiting; }
  void Pause(int) override {}
  void FlushKeys() override {}
  void Beep() override { ++beeps; }
  TerminalSize Size() override { return size; }
  bool HasColours() override { return colours; }
  void Invalidate() override {}

  TerminalSize size{80, 25};
  bool colours = true;
  int presents = 0, beeps = 0;
  bool keyWaiting = true;
};

// Columns and rows count from 1 and both ends are included. The result holds raw screen bytes,
// which is why the expected frames are written as byte escapes.
std::string RowText(int row, int left = 1, int right = ScreenCols) {
  std::string s;
  for (int col = left; col <= right; ++col) s += static_cast<char>(GetCell(col, row).ch);
  return s;
}

// Fills the screen with a pattern of characters and attributes, so that a restore that misses a
// cell or swaps attributes shows.
void PaintPattern() {
  // Column 1 of row 1 gets 'A' + 8 = 'I' with attribute 2. One column further both rise by one,
  // one row down the letter moves by 7 and the attribute by 1, so a shifted restore does not match
  // either.
  for (int row = 1; row <= ScreenRows(); ++row)
    for (int col = 1; col <= ScreenCols; ++col)
      SetCell(col, row, Cell{static_cast<std::uint8_t>('A' + (row * 7 + col) % 26), static_cast<Attr>((row + col) % 256)});
}

class WindowKitTest : public ::testing::Test {
 protected:
  // Screen, window stack and heap budget are shared by the whole process, so every test begins by
  // putting them back to their defaults.
  void SetUp() override {
    TheScreen() = ScreenState{};
    ResetWindowKit();
    HeapSetBudget(DefaultHeapBudget);
    SetBackend(&backend);
  }
  void TearDown() override {
    ResetWindowKit();
    // The backend is a member of the fixture and dies with it, so the kit must let go of its
    // address first.
    SetBackend(nullptr);
    HeapSetBudget(DefaultHeapBudget);
  }
  QuietBackend backend;
};

// The colours 15 on 3 are what the tests expect as MakeAttr(15, 3). Fields not set here, such as
// clearInside, keep their defaults.
WindowSpec Box(int l, int t, int r, int b, std::uint8_t style, std::string title = {}, bool shadow = false) {
  WindowSpec s;
  s.left = l, s.top = t, s.right = r, s.bottom = b;
  s.fore = 15, s.back = 3;
  s.frameStyle = style;
  s.title = std::move(title);
  s.shadow = shadow;
  return s;
}

TEST_F(WindowKitTest, FrameStylesDrawTheirCharacters) {
  struct Case {
    std::uint8_t style;
    std::string top, middle, bottom;   // code page 437 bytes of a 4 × 3 box
  };
  // With no window below, FrameDoubleOverSingle looks just like FrameDouble. A style byte that is
  // none of the named ones, here '*', is itself the character the frame is drawn with.
  const Case cases[] = {
      {FrameNone, "    ", "    ", "    "},
      {FrameSingle, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
      {FrameDouble, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
      {FrameDoubleVertical, "\xD6\xC4\xC4\xB7", "\xBA  \xBA", "\xD3\xC4\xC4\xBD"},
      {FrameDoubleHorizontal, "\xD5\xCD\xCD\xB8", "\xB3  \xB3", "\xD4\xCD\xCD\xBE"},
      {FrameDoubleOverSingle, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
      {'*', "****", "*  *", "****"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // The pattern lies under every box, so blanks in the expected rows prove that opening cleared
    // the inside, and for FrameNone the border cells too.
    PaintPattern();
    WindowOpen(Box(10, 5, 13, 7, c.style));
    EXPECT_EQ(RowText(5, 10, 13), c.top);
    EXPECT_EQ(RowText(6, 10, 13), c.middle);
    EXPECT_EQ(RowText(7, 10, 13), c.bottom);
    EXPECT_EQ(GetCell(10, 5).attr, MakeAttr(15, 3));
    EXPECT_EQ(GetCell(11, 6).attr, MakeAttr(15, 3));
    WindowClose();
  }
}

TEST_F(WindowKitTest, TitlesAreCentredRightAlignedOrPlain) {
  // A prefix of one letter M, m or R and a slash places the title and is not shown. "M/Datei"
  // starts at 11 + 15 / 2 = 18, the division rounding down; "R/Datei" covers 24 to 28 and leaves
  // one line character before the corner at 30. With any other start, as in "Mx/Datei", the whole
  // text is shown from column 12.
  struct Case {
    std::string title;
    int startCol;
    std::string shown;
  };
  // Window from column 11 to 30: 20 columns wide.
  const Case cases[] = {
      {"M/Datei", 11 + (20 - 5) / 2, "Datei"},
      {"m/Datei", 11 + (20 - 5) / 2, "Datei"},
      {"R/Datei", 30 - 2 - 5 + 1, "Datei"},
      {"Datei", 12, "Datei"},
      {"Mx/Datei", 12, "Mx/Datei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WindowOpen(Box(11, 3, 30, 8, FrameSingle, c.title));
    EXPECT_EQ(RowText(3, c.startCol, c.startCol + static_cast<int>(c.shown.size()) - 1), c.shown);
    // A plain title touches the corner in column 11; the others have the frame line to their left.
    // No blanks are put around a title.
    EXPECT_EQ(GetCell(c.startCol - 1, 3).ch, c.startCol == 12 ? 0xDA : 0xC4);
    EXPECT_EQ(GetCell(c.startCol + static_cast<int>(c.shown.size()), 3).ch, 0xC4);
    WindowClose();
  }
}

TEST_F(WindowKitTest, ShadowDarkensTwoColumnsRightAndOneRowBelowKeepingCharacters) {
  PaintPattern();
  ScreenState before = TheScreen();
  WindowOpen(Box(10, 5, 20, 9, FrameSingle, {}, true));
  // The cell array counts from 0 by row and then column, while GetCell takes column and row from
  // 1.
  auto cellBefore = [&](int col, int row) { return before.cells[row - 1][col - 1]; };
  // The box covers columns 10 to 20 and rows 5 to 9. Its right shadow starts one row below the top
  // and includes the corner in row 10; the lower shadow starts two columns in, at column 12.
  for (int row = 6; row <= 10; ++row)
    for (int col = 21; col <= 22; ++col) {
      SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
      EXPECT_EQ(GetCell(col, row), (Cell{cellBefore(col, row).ch, ShadowAttr}));
    }
  for (int col = 12; col <= 20; ++col) EXPECT_EQ(GetCell(col, 10), (Cell{cellBefore(col, 10).ch, ShadowAttr}));
  // Not shadowed: the first two cells below the window, the row beside the top frame row, the column
  // past the shadow and the row below it.
  for (auto [col, row] : {std::pair{10, 10}, {11, 10}, {21, 5}, {22, 5}, {23, 7}, {15, 11}}) {
    SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
    EXPECT_EQ(GetCell(col, row), cellBefore(col, row));
  }
  WindowClose();
  // The comparison takes in the whole screen, so closing must also bring back the attributes under
  // the shadow.
  EXPECT_EQ(TheScreen().cells, before.cells);
}

TEST_F(WindowKitTest, NestedWindowsRestoreScreenCursorAndTextWindowExactly) {
  PaintPattern();
  // Position and shape differ from what the windows set later, so that the checks at the end can
  // tell a restore from a leftover.
  CursorGoto(33, 17);
  CursorBlock();
  ScreenState before = TheScreen();
  TextWindow textBefore = CurrentTextWindow();

  WindowOpen(Box(5, 3, 60, 20, FrameDouble, "M/Aussen", true));
  WindowPut(1, 1, "innen", MakeAttr(0, 7));
  // Each window remembers the cursor shape at the time it was opened: the first Block, the second
  // Hidden, the third Normal. Closing them in turn must therefore give Normal, Hidden and Block.
  CursorHide();
  WindowOpen(Box(20, 10, 70, 23, FrameSingle, "R/Mitte", true));
  CursorShow();
  WindowOpenExploding(Box(1, 1, 80, 25, '#'));
  EXPECT_EQ(WindowDepth(), 3);

  WindowClose();
  EXPECT_EQ(GetCursorShape(), CursorShape::Normal);
  WindowClose();
  EXPECT_EQ(GetCursorShape(), CursorShape::Hidden);
  // Position 1,1 inside the outer window is column 6, row 4 of the screen; the full-screen window
  // had covered it.
  EXPECT_EQ(RowText(4, 6, 10), "innen");
  WindowClose();
  EXPECT_EQ(WindowDepth(), 0);
  EXPECT_EQ(TheScreen().cells, before.cells);
  EXPECT_EQ(TheScreen().cursorCol, 33);
  EXPECT_EQ(TheScreen().cursorRow, 17);
  EXPECT_EQ(GetCursorShape(), CursorShape::Block);
  EXPECT_EQ(CurrentTextWindow().left, textBefore.left);
  EXPECT_EQ(CurrentTextWindow().bottom, textBefore.bottom);
  // The whole budget is free again, so every save area has been given back.
  EXPECT_EQ(HeapFree(), HeapBudget());
}

TEST_F(WindowKitTest, ExplodingWindowEndsLikeAPlainOne) {
  PaintPattern();
  WindowSpec shape = Box(20, 4, 56, 21, FrameDouble, "M/Info", true);
  WindowOpen(shape);
  ScreenState plain = TheScreen();
  // Closing brings the pattern back, so the exploding window opens over the same background as the
  // plain one and the two screens can be compared cell by cell.
  WindowClose();
  for (bool keyWaiting : {false, true}) {
    SCOPED_TRACE(keyWaiting ? "keys waiting" : "no key waiting");
    backend.keyWaiting = keyWaiting;
    backend.presents = 0;
    WindowOpenExploding(shape);
    EXPECT_EQ(TheScreen().cells, plain.cells);
    // The frames are shown to a person who waits; typed-ahead keys skip them and their output.
    EXPECT_EQ(backend.presents > 0, !keyWaiting);
    WindowClose();
  }
}

TEST_F(WindowKitTest, InsideBecomesTextWindowAndWritesAreClippedToIt) {
  WindowOpen(Box(10, 5, 20, 8, FrameSingle));
  TextWindow w = CurrentTextWindow();
  EXPECT_EQ((std::array{w.left, w.top, w.right, w.bottom}), (std::array{11, 6, 19, 7}));
  // Column 5, row 2 of the inside is column 15, row 7 of the screen. Five characters fit up to
  // column 19; "fghij" is dropped and the frame in column 20 stays.
  WindowPut(5, 2, "abcdefghij", MakeAttr(1, 2));
  EXPECT_EQ(RowText(7, 15, 20), "abcde\xB3");
  WindowPut(1, 3, "x", MakeAttr(1, 2));   // below the inside: the frame stays
  EXPECT_EQ(GetCell(11, 8).ch, 0xC4);
  // This call takes no attribute, and the cell still has the window's own colours afterwards.
  WindowPutChars(1, 1, "ok");
  EXPECT_EQ(GetCell(11, 6), (Cell{'o', MakeAttr(15, 3)}));
}

TEST_F(WindowKitTest, OpeningWithoutClearingKeepsTheInsideAndRecoloursOnlyWithTwoColours) {
  struct Case {
    int fore, back;
    bool recoloured;
  };
  // The pairs 0/7 and 7/0 count as plain black and white and leave the attributes inside as they
  // were; 15/3 recolours them. The characters stay in all three cases, and the frame is drawn
  // regardless.
  for (Case c : {Case{15, 3, true}, Case{0, 7, false}, Case{7, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.fore) + "/" + std::to_string(c.back));
    PaintPattern();
    Cell inside = GetCell(12, 6);
    WindowSpec shape = Box(10, 5, 20, 8, FrameSingle);
    shape.fore = c.fore, shape.back = c.back, shape.clearInside = false;
    WindowOpen(shape);
    EXPECT_EQ(GetCell(12, 6).ch, inside.ch);
    EXPECT_EQ(GetCell(12, 6).attr, c.recoloured ? MakeAttr(c.fore, c.back) : inside.attr);
    EXPECT_EQ(GetCell(10, 5).ch, 0xDA);
    WindowClose();
  }
}

TEST_F(WindowKitTest, StyleFiveTurnsTheFrameBelowSingleWhileOpen) {
  WindowOpen(Box(5, 5, 40, 15, FrameDoubleOverSingle, "Karte"));
  WindowOpen(Box(10, 8, 30, 12, FrameDoubleOverSingle));
  // These cells lie outside the upper window, which covers columns 10 to 30 and rows 8 to 12. Its
  // own save area cannot bring them back, so closing has to redraw the lower frame as double,
  // without losing the title in it.
  EXPECT_EQ(GetCell(5, 5).ch, 0xDA);
  EXPECT_EQ(GetCell(40, 5).ch, 0xBF);
  EXPECT_EQ(GetCell(5, 14).ch, 0xB3);
  EXPECT_EQ(RowText(5, 6, 10), "Karte");
  EXPECT_EQ(GetCell(10, 8).ch, 0xC9);   // the new one is double
  WindowClose();
  EXPECT_EQ(GetCell(5, 5).ch, 0xC9);
  EXPECT_EQ(GetCell(20, 15).ch, 0xCD);
  EXPECT_EQ(GetCell(40, 15).ch, 0xBC);
  EXPECT_EQ(RowText(5, 6, 10), "Karte");
}

TEST_F(WindowKitTest, TheThirtyFirstWindowStopsWithError203) {
  for (int i = 0; i < MaxWindowDepth; ++i) WindowOpen(Box(1 + i, 1, 20 + i, 10, FrameSingle));
  ScreenState before = TheScreen();
  // The exception is caught by hand because its code is checked as well as its type.
  try {
    WindowOpen(Box(40, 12, 60, 20, FrameDouble));
    FAIL() << "no stop";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.Code(), RunErrorOutOfMemory);
  }
  // The refused window leaves no trace: the limit is tested before the stack or the screen is
  // touched.
  EXPECT_EQ(WindowDepth(), MaxWindowDepth);
  EXPECT_EQ(TheScreen().cells, before.cells);
}

TEST_F(WindowKitTest, SaveAreaBeyondTheHeapBudgetStopsWithError203) {
  WindowSpec shape = Box(1, 1, 10, 10, FrameSingle, {}, true);   // 12 × 11 cells with its shadow
  // A save area takes two bytes a cell, so 264 bytes hold exactly one such window with its shadow
  // and the second one finds nothing left.
  HeapSetBudget(12 * 11 * 2);
  WindowOpen(shape);
  EXPECT_EQ(HeapFree(), 0);
  EXPECT_THROW(WindowOpen(shape), RunTimeError);
  // The failed open pushed nothing, so this closes the first window and frees its 264 bytes.
  WindowClose();
  EXPECT_EQ(HeapFree(), 12 * 11 * 2);
}

TEST_F(WindowKitTest, ScreenSlotsRestoreWithEveryEffectAndDropEmptiesThem) {
  // Slots 3 and 4 are filled anew in each round. One holds the pattern and the other the cleared
  // screen, so a mix-up of slots shows, and every effect has to end on the exact saved cells.
  for (int effect = 0; effect <= 4; ++effect) {
    SCOPED_TRACE(effect);
    PaintPattern();
    ScreenState saved = TheScreen();
    ScreenSave(3);
    ClearScreen();
    ScreenSave(4);
    ScreenRestore(3, effect);
    EXPECT_EQ(TheScreen().cells, saved.cells);
    ScreenRestore(4);
    EXPECT_EQ(GetCell(1, 1), Cell{});
  }
  ScreenDrop(3);
  PaintPattern();
  ScreenState painted = TheScreen();
  ScreenRestore(3);   // dropped: nothing happens
  ScreenRestore(11);  // no such slot
  EXPECT_EQ(TheScreen().cells, painted.cells);
}

TEST_F(WindowKitTest, RowsSwitchFollowsTheTerminalSize) {
  struct Case {
    int terminalRows, asked, expectRows;
    bool changed;
  };
  // Above 25 rows the terminal decides, not the number asked for: 50 rows allow 50 even if 43 was
  // asked, 45 rows give 43, and 42 rows leave the screen at 25 with false as the result. Going to
  // 25 succeeds.
  const Case cases[] = {{60, 50, 50, true}, {50, 43, 50, true}, {45, 50, 43, true}, {42, 50, 25, false}, {60, 25, 25, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminalRows);
    // Each case starts from the default screen; otherwise the 42-row case would begin with the
    // rows left by the one before it.
    TheScreen() = ScreenState{};
    ResetWindowKit();
    backend.size.rows = c.terminalRows;
    EXPECT_EQ(SetScreenRows(c.asked), c.changed);
    EXPECT_EQ(ScreenRows(), c.expectRows);
    EXPECT_EQ(CurrentTextWindow().bottom, c.expectRows);
  }
}

TEST_F(WindowKitTest, AdapterFollowsTheBackendsColours) {
  EXPECT_EQ(GetAdapter(), Adapter::Vga);
  // The adapter is worked out at each call, so a change in the backend shows at once without a
  // reset.
  backend.colours = false;
  EXPECT_EQ(GetAdapter(), Adapter::Monochrome);
  EXPECT_TRUE(IsMonochrome());
  WarnBeep();
  EXPECT_EQ(backend.beeps, 1);
}

}  // namespace
}  // namespace platform
