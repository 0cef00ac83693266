// The pop-up list menu: keys, layout, moving and nesting.
#include "ui/popup_menu.hpp"

#include <gtest/gtest.h>

#include "platform/run_time_error.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/console_notes.hpp"
#include "ui/line_input.hpp"
#include "ui/windows.hpp"

namespace ui {
namespace {

using platform::Key;
using platform::Typed;

class PopupMenuTest : public support::HeadlessTest {
 protected:
  PopupMenuTest() {
    ResetColours();
    BuildDialogs();
    PopupInit();
  }
  ~PopupMenuTest() override { TakeConsoleNotes(); }   // the notes of a stopped program go

  // Opens a menu over three items at 10/5, runs the keys, closes it; the choice made.
  int Run(std::vector<platform::ScriptEntry> keys, const std::string& items = "Eins\\Zwei\\Drei\\") {
    // The keys go in first because PopupMenu reads them before it returns. Closing is a separate
    // call since the menu stays on the screen after the choice, which is what makes nesting
    // possible.
    Keys(std::move(keys));
    int choice = 0, col = 10, row = 5;
    ui::PopupMenu(choice, col, row, "M,Titel", items);
    ui::PopupClose();
    return choice;
  }
  // A step of the key script that notes the screen.
  platform::ScriptEntry Note() {
    // The dump is taken when the script reaches this step, that is while the menu is waiting for
    // its next key.
    return platform::Call([this] { screens.push_back(support::ScreenDump()); });
  }
  std::vector<std::string> screens;
};

TEST_F(PopupMenuTest, KeysChooseItems) {
  struct Case {
    const char* what;
    std::vector<platform::ScriptEntry> keys;
    int choice;
    std::uint8_t lastExit;
  };
  // Esc and an ordinary choice of the last item both return 3, so the exit code is what tells them
  // apart. The mouse case would show a wrap: from item 1, up stays and down gives 2, whereas
  // wrapping would give 3 and then 1.
  const Case cases[] = {
      {"Enter takes the first", {Key(platform::KeyEnter)}, 1, ui::ExitNormal},
      {"hot letter of either case", {Typed('d')}, 3, ui::ExitNormal},
      {"Esc chooses the last", {Key(platform::KeyEsc)}, 3, ui::ExitEsc},
      {"Up wraps to the last", {Key(platform::KeyUp), Key(platform::KeyEnter)}, 3, ui::ExitNormal},
      {"Down wraps to the first",
       {Key(platform::KeyEnd), Key(platform::KeyDown), Key(platform::KeyEnter)}, 1, ui::ExitNormal},
      {"mouse stops at the ends",
       {Key(platform::KeyMouseUp), Key(platform::KeyMouseDown), Key(platform::KeyMouseLeftButton)}, 2,
       ui::ExitNormal},
      {"PgDn then Home", {Key(platform::KeyPgDn), Key(platform::KeyHome), Key(platform::KeyEnter)}, 1,
       ui::ExitNormal},
      {"a letter without an item does nothing", {Typed('x'), Key(platform::KeyEnter)}, 1, ui::ExitNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Preset so that a code left over from the case before cannot pass for a result of this one.
    ui::SetLastExit(7);
    EXPECT_EQ(Run(c.keys), c.choice);
    EXPECT_EQ(ui::LastExit(), c.lastExit);
  }
}

TEST_F(PopupMenuTest, ShortMenusAreDoubleSpacedAndTheScreenComesBack) {
  // A copy, taken before the menu draws, to compare with the screen after closing.
  platform::ScreenState before = platform::TheScreen();
  Keys({Note(), Key(platform::KeyEnter)});
  int choice = 0, col = 10, row = 5;
  ui::PopupMenu(choice, col, row, "M,Titel", "Eins\\Zwei\\");
  EXPECT_NE(screens.at(0).find("╓─Titel──╖"), std::string::npos) << screens.at(0);
  // Once chosen, the frame turns single.
  EXPECT_EQ(support::RectText(10, 5, 19, 11),
            "┌─Titel──┐\n"
            "│        │\n"
            "│ ►Eins◄ │\n"
            "│        │\n"
            "│  Zwei  │\n"
            "│        │\n"
            "└────────┘");
  ui::PopupClose();
  EXPECT_EQ(platform::TheScreen().cells, before.cells);
}

TEST_F(PopupMenuTest, DigitsMoveTheMenuWithinTheScreen) {
  int choice = 0, col = 1, row = 2;
  // The blocked moves come first: 4 and 8 must leave the menu at 1/2, then 6 and 2 take it to 2/3.
  // Without the limits the pairs would cancel out and the menu would end at 1/2.
  Keys({Typed('4'), Typed('8'), Typed('6'), Typed('2'), Key(platform::KeyEnter)});
  ui::PopupMenu(choice, col, row, "", "Eins\\Zwei\\");
  ui::PopupClose();
  EXPECT_EQ(col, 2) << "not left of column 1";
  EXPECT_EQ(row, 3) << "not above row 2";
}

TEST_F(PopupMenuTest, ABadItemTextOrAnEighthMenuEndsTheProgram) {
  int choice = 0, col = 1, row = 2;
  // Each item has to end with a backslash, the last one too.
  EXPECT_THROW(ui::PopupMenu(choice, col, row, "", "ohne Ende"), platform::RunTimeError);
  // The menus are not closed here, so each round adds a level up to the limit. That all rounds
  // succeed also shows that the rejected text above took up no level.
  for (int i = 0; i < ui::MaxPopupNesting; ++i) {
    Keys({Key(platform::KeyEnter)});
    choice = 0;
    ui::PopupMenu(choice, col, row, "", "A\\");
  }
  choice = 0;
  EXPECT_THROW(ui::PopupMenu(choice, col, row, "", "A\\"), platform::RunTimeError);
  // The refused menu must not be counted.
  EXPECT_EQ(ui::PopupNesting(), ui::MaxPopupNesting);
}

}  // namespace
}  // namespace ui
