// The info box and the closing box on the headless screen.
#include "app/info_box.hpp"

#include <gtest/gtest.h>

#include "platform/heap_budget.hpp"
#include "platform/window_kit.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/windows.hpp"

namespace app {
namespace {

using support::RowText;

// Takes a string and not a char because the frame characters are several bytes long in UTF-8. A
// count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

TEST(UnscrambleTest, ComplementsEveryByteAndUndoesItself) {
  // 0x41 becomes 0xBE, and 0x00 and 0xFF change places. The length is passed because the text
  // holds a zero byte.
  EXPECT_EQ(Unscramble(std::string("A\0\xFF", 3)), std::string("\xBE\xFF\0", 3));
  const std::string text = "Version 1.03 \x84\x94\x81";
  EXPECT_EQ(Unscramble(Unscramble(text)), text);
  EXPECT_EQ(Unscramble(""), "");
}

class InfoBoxTest : public support::HeadlessTest {
 protected:
  InfoBoxTest() {
    ui::ResetColours();
    ui::BuildDialogs();
    // Each row gets its own letter, row 3 a d and row 25 a z, so a row put back wrongly or in the
    // wrong place shows in the comparison.
    for (int row = 1; row <= 25; ++row) platform::ScreenPut(1, row, std::string(80, static_cast<char>('a' + row)), platform::MakeAttr(7, 1));
  }
  ~InfoBoxTest() override {
    ui::DropDialogs();
    platform::HeapSetBudget(platform::DefaultHeapBudget);
  }

  // Shows the box with `show`, checks the screen while it waits for its key, presses a key.
  void WhileShown(void (*show)(), std::function<void()> check) {
    // A copy taken before the box opens. The check runs when the box asks for its key, then x
    // closes it; afterwards every cell must be as before, the hint row included.
    platform::ScreenState before = platform::TheScreen();
    Keys({platform::Call(std::move(check)), platform::Typed('x')});
    show();
    EXPECT_TRUE(backend.ScriptDone());
    EXPECT_EQ(platform::WindowDepth(), 0);
    EXPECT_EQ(platform::TheScreen().cells, before.cells);
  }
};

TEST_F(InfoBoxTest, InfoBoxShowsVersionMemoryAndFrameInTheMessageColours) {
  // Each save area takes 37 × 18 × 2 = 1332 bytes, and 4321 − 2 × 1332 = 1657 is the number
  // expected below.
  platform::HeapSetBudget(4321);
  WhileShown(InfoBox, [] {
    EXPECT_EQ(RowText(4, 20, 56), "╔" + Repeat("═", 13) + " WORTMAL " + Repeat("═", 13) + "╗");
    EXPECT_EQ(RowText(5, 20, 20), "║");
    EXPECT_EQ(RowText(5, 50, 56), "1.03  ║");
    // What the two windows' save areas (37 × 18 cells of 2 bytes each) leave of the budget.
    EXPECT_EQ(RowText(20, 20, 56), "║" + std::string(9, ' ') + "1657 Bytes RAM frei" + std::string(7, ' ') + "║");
    EXPECT_EQ(RowText(21, 20, 56), "╚" + Repeat("═", 35) + "╝");
    EXPECT_EQ(RowText(12, 20, 20), "║");
    EXPECT_EQ(RowText(12, 56, 56), "║");
    EXPECT_TRUE(support::AllAttr(20, 4, 56, 21, platform::MakeAttr(15, 3)));
    // The text has 28 characters, so centring it in 80 columns leaves 26 blanks before it.
    EXPECT_EQ(support::TrimRight(RowText(25)), std::string(26, ' ') + "Mit einer [Taste] bestätigen");
    EXPECT_EQ(RowText(3, 20, 56), std::string(37, 'd'));   // nothing above the box
  });
}

TEST_F(InfoBoxTest, FreeMemoryIsClampedToSixColumns) {
  // After the two save areas 4997336 bytes would be left, seven digits. The number is
  // right-aligned in six columns, which is why 1657 above has two more blanks before it than
  // 999999 here.
  platform::HeapSetBudget(5000000);
  WhileShown(InfoBox, [] {
    EXPECT_EQ(RowText(20, 20, 56), "║" + std::string(7, ' ') + "999999 Bytes RAM frei" + std::string(7, ' ') + "║");
  });
}

TEST_F(InfoBoxTest, ClosingBoxHasTheSameFrameAndVersion) {
  WhileShown(ClosingBox, [] {
    EXPECT_EQ(RowText(4, 20, 20), "╔");
    EXPECT_NE(RowText(4, 20, 56).find(" Auf Wiedersehen "), std::string::npos);
    EXPECT_EQ(RowText(5, 50, 56), "1.03  ║");
    EXPECT_EQ(RowText(21, 56, 56), "╝");
    EXPECT_TRUE(support::AllAttr(20, 4, 56, 21, platform::MakeAttr(15, 3)));
  });
}

}  // namespace
}  // namespace app
