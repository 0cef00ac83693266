// The pull-down menu: parsing a description (and every error number), what the bar and the box
// look like, and the key table of the menu loop.
#include "ui/menu.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/codepage.hpp"
#include "platform/window_kit.hpp"
#include "support/test_support.hpp"

namespace ui {
namespace {

using platform::Key;
using platform::Typed;
using Description = std::vector<std::string>;

// Source literals are UTF-8, where an umlaut takes two bytes. In code page 437 it takes one, so
// the length of a converted text is also its width in columns.
std::string Cp(std::string_view utf8) { return platform::Cp437FromUtf8(utf8); }

// Three menus; "B" is the hot letter of two titles, "W" of an item with an umlaut before it.
Description SmallMenu() {
  // A leading backslash starts a title and the entries after it are that menu's items; the entry
  // of two backslashes ends the description. That gives " Text " with three items, " Block " with
  // two and " Brief " with two. The layout columns and the key table below are worked out from
  // these lengths and counts, so a changed word here shifts them.
  return {"\\ Text ",   "Editieren", "Laden",           "Neu",   "\\ Block ", "beginn",
          "ende",       "\\ Brief ", Cp("adresse Wählen"), "Kopf", "\\\\"};
}

// Builds a description of a given size for the limit checks. The first title is taken as passed,
// later ones become " M1 ", " M2 " and so on, and the end entry is added last: 9 menus of 1 item
// give 9 + 9 + 1 = 19 entries.
Description Repeated(std::string first, int menus, int items) {
  Description d;
  for (int m = 0; m < menus; ++m) {
    d.push_back(m == 0 ? first : "\\ M" + std::to_string(m) + " ");
    for (int i = 0; i < items; ++i) d.push_back("item" + std::to_string(i));
  }
  d.push_back("\\\\");
  return d;
}

// An expected error of 0 means that the description is accepted.
struct ParseCase {
  const char* what;
  Description description;
  int error;
};

TEST(MenuParse, ErrorNumbers) {
  // The lone backslash after the end entry would count as an empty title if it were read, as the
  // "empty title" case shows. A result of 0 therefore proves that parsing stops at the end entry.
  const Description endThenJunk = {"\\ A ", "a", "\\\\", "\\", "x"};
  // The two limits are tested from both sides: 8 menus pass and 9 fail, 17 items pass and 18 fail.
  const ParseCase cases[] = {
      {"first entry is no title", {"Text", "\\\\"}, MenuErrorNoTitleFirst},
      {"empty description", {}, MenuErrorNoTitleFirst},
      {"empty title", {"\\ A ", "a", "\\", "b", "\\\\"}, MenuErrorEmptyTitle},
      {"nine menus", Repeated("\\ A ", 9, 1), MenuErrorTooManyMenus},
      {"eight menus", Repeated("\\ A ", 8, 1), 0},
      {"eighteen items", Repeated("\\ A ", 1, 18), MenuErrorTooManyItems},
      {"seventeen items", Repeated("\\ A ", 1, 17), 0},
      {"no end entry", {"\\ A ", "a"}, MenuErrorNoEnd},
      {"entries after the end are not read", endThenJunk, 0},
      {"a single menu without items", {"\\ A ", "\\\\"}, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new state for each case, so menus from an earlier description cannot influence the result.
    MenuState state;
    EXPECT_EQ(ParseMenus(c.description, state), c.error);
  }
}

// Items are padded with blanks to the widest of their own menu: "abcde" gets four to reach the 9
// of "abcdefghi", while "x" in the second menu stays one character long. Menus and items are both
// counted from 1.
TEST(MenuParse, ItemsFilledToTheWidest) {
  MenuState state;
  ASSERT_EQ(ParseMenus(Description{"\\ A ", "abcde", "abcdefghi", "\\ B ", "x", "\\\\"}, state), 0);
  EXPECT_EQ(state.MenuCount, 2);
  EXPECT_EQ(state.MenuSet[1].title, " A ");
  EXPECT_EQ(state.MenuSet[1].items[1], "abcde    ");
  EXPECT_EQ(state.MenuSet[1].widest, 9);
  EXPECT_EQ(state.MenuSet[2].items[1], "x");

  // PlainItems has to be set before parsing, because the padding is done there. The widest item is
  // still measured.
  MenuState plain;
  plain.PlainItems = true;
  ASSERT_EQ(ParseMenus(Description{"\\ A ", "abcde", "abcdefghi", "\\\\"}, plain), 0);
  EXPECT_EQ(plain.MenuSet[1].items[1], "abcde");
  EXPECT_EQ(plain.MenuSet[1].widest, 9);
}

// Parsing into the same state twice shows the difference: the first definition clears the
// remembered item (5 becomes 0), a later one leaves it alone (3 stays 3). A program can thus
// define its menus again without losing the user's place.
TEST(MenuParse, LaterDefinitionsKeepRememberedItems) {
  MenuState state;
  state.MenuSet[1].remembered = 5;   // left over from before the first definition
  ASSERT_EQ(ParseMenus(SmallMenu(), state), 0);
  EXPECT_EQ(state.MenuSet[1].remembered, 0);
  state.MenuSet[1].remembered = 3;
  ASSERT_EQ(ParseMenus(SmallMenu(), state), 0);
  EXPECT_EQ(state.MenuSet[1].remembered, 3);
}

// The hot letter is the first capital from A to Z, wherever it stands in the text; 0 means that
// there is none.
TEST(MenuParse, HotLetters) {
  EXPECT_EQ(HotLetter(Cp("adresse Wählen")), 'W');
  EXPECT_EQ(HotLetter(Cp("löschen")), 0);
  EXPECT_EQ(HotLetter(Cp("Übersicht")), 0);   // an umlaut capital is no hot letter
  EXPECT_EQ(HotLetter("flIessend"), 'I');
}

TEST(MenuErrorDeathTest, WritesTheNumberAndEndsWithExitCodeZero) {
  // In this style the child process runs the test binary anew up to the death statement instead of
  // going on from a fork, so the code before the statement is executed again there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EQ(MenuErrorText(4), "\nPullDown-Error 4\n");
  // The text goes to the standard output, which the child sends to the checked stream.
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        DefineMenus(Description{"Text", "\\\\"});
      },
      ::testing::ExitedWithCode(0), "\nPullDown-Error 1\n");
  // The titles are 28, 28 and 29 characters long, 85 together, which goes past even column 72,
  // where the bar has its separator. Item and menu counts are within the limits, so the width is
  // what remains to cause the error.
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        ResetMenus();
        DefineMenus(Description{"\\ ein sehr langer Menuetitel ", "a", "\\ noch ein sehr langer Titel ", "b",
                                "\\ und ein dritter langer Titel", "c", "\\\\"});
        DrawMenuBar(true);
      },
      ::testing::ExitedWithCode(0), "PullDown-Error 7\n");
}

// The menu as the program sets it up: separator on, one column between titles.
class MenuTest : public support::HeadlessTest {
 protected:
  // The menu state is shared by the whole process, so it is reset before it is set up. The order
  // is reset, defaults, own settings, then the description.
  MenuTest() {
    ResetMenus();
    InitMenus();
    Menus().BarSeparator = true;
    Menus().TitleGap = 1;
    DefineMenus(menu);
  }
  // Leaves no menus or settings behind for the next test that uses the shared state.
  ~MenuTest() override { ResetMenus(); }

  // What RunMenu leaves behind. The item is 0 as long as no box was pulled down, but it can also
  // be set after an abort, so the abort flag has to be looked at first.
  struct Result {
    int menu, item;
    bool abort;
  };
  // The keys are queued first because RunMenu reads them itself until something is chosen or the
  // menu is left. A script that is not used up means that the loop ended too early, so that is
  // checked here for all callers.
  Result Run(std::vector<platform::ScriptEntry> keys) {
    Keys(std::move(keys));
    bool abort = false;
    RunMenu(menu, abort);
    EXPECT_TRUE(backend.ScriptDone());
    return {Menus().MenuNo, Menus().ItemNo, abort};
  }

  // Initialised before the constructor body runs, which already passes it to DefineMenus.
  Description menu = SmallMenu();
};

TEST_F(MenuTest, BarLayout) {
  DrawMenuBar(true);
  // Titles from column 3, one blank between them, blanks up to the separator in column 72.
  EXPECT_EQ(support::RowText(1, 1, 30), "   Text   Block   Brief       ");
  // " Text " fills columns 3 to 8 and column 9 is the gap, so the next title starts at 3 + 6 + 1 =
  // 10.
  EXPECT_EQ(TitleColumn(1), 3);
  EXPECT_EQ(TitleColumn(2), 10);
  EXPECT_EQ(support::RowText(1, 72, 72), "│");
  const auto& c = Menus().Colours;
  const platform::Attr normal = platform::MakeAttr(c.normalFore, c.normalBack);
  const platform::Attr hot = platform::MakeAttr(c.hotFore, c.normalBack);
  const platform::Attr selected = platform::MakeAttr(c.selectFore, c.titleSelectBack);
  EXPECT_TRUE(support::AllAttr(3, 1, 8, 1, selected));   // menu 1 highlighted, hot letter included
  EXPECT_EQ(support::AttrAt(11, 1), hot);                 // the B of " Block "
  EXPECT_EQ(support::AttrAt(10, 1), normal);
  EXPECT_EQ(support::AttrAt(40, 1), normal);
}

TEST_F(MenuTest, DropDownBox) {
  // Menu and item are set by hand here, without the key loop. This has to happen before the bar is
  // drawn and the box opened, as both depend on the current menu.
  Menus().MenuNo = 3;
  Menus().ItemNo = 1;
  DrawMenuBar(true);
  OpenDropDown();
  // Box of menu 3: left column 1 - 2 + 1 + (6 + 1) + (7 + 1) = 15, right 15 + 14 + 3.
  EXPECT_EQ(support::RectText(15, 2, 32, 5),
            "┌────────────────┐\n"
            "│►adresse Wählen◄│\n"
            "│ Kopf           │\n"
            "└────────────────┘");
  const auto& c = Menus().Colours;
  EXPECT_EQ(support::AttrAt(24, 3), platform::MakeAttr(c.selectFore, c.selectBack));
  // Item i stands in row 2 + i, and its text starts two columns right of the box's left edge: 15 +
  // 2 = 17.
  EXPECT_EQ(support::AttrAt(17, 4), platform::MakeAttr(c.hotFore, c.normalBack));   // K of Kopf
  EXPECT_EQ(support::AttrAt(15, 2), platform::MakeAttr(c.frameFore, c.normalBack));
  // Closing must take the window off the stack, bring back the 18 columns it covered, and note the
  // highlighted item for the next opening.
  CloseDropDown();
  EXPECT_EQ(platform::WindowDepth(), 0);
  EXPECT_EQ(support::RowText(3, 15, 32), std::string(18, ' '));
  EXPECT_EQ(Menus().MenuSet[3].remembered, 1);
}

// The last three fields are compared with the Result of a run over the keys.
struct KeyCase {
  const char* what;
  std::vector<platform::ScriptEntry> keys;
  int menu, item;
  bool abort;
};

TEST_F(MenuTest, KeyTable) {
  using namespace platform;
  // A run starts on the bar at menu 1 with no box open. Cursor keys wrap at the ends while mouse
  // moves stop: End, Right goes from menu 3 to 1, but End, mouse right stays on 3. With 'b' both
  // Block and Brief match and the later wins, then 'k' takes Kopf, giving 3/2. Typed and Key
  // differ even with the same code, so KeyMouseUp sent as a typed character leaves item 2
  // highlighted.
  const KeyCase cases[] = {
      {"Esc on the bar", {Key(KeyEsc)}, 1, 0, true},
      {"right button on the bar", {Key(KeyMouseRightButton)}, 1, 0, true},
      {"Enter pulls down, Enter takes", {Key(KeyEnter), Key(KeyEnter)}, 1, 1, false},
      {"Down pulls down", {Key(KeyDown), Key(KeyDown), Key(KeyEnter)}, 1, 2, false},
      {"Up before the first item", {Key(KeyDown), Key(KeyUp), Key(KeyEnter)}, 1, 3, false},
      {"Down after the last item", {Key(KeyDown), Key(KeyEnd), Key(KeyDown), Key(KeyMouseLeftButton)}, 1, 1, false},
      {"mouse down stops at the last item",
       {Key(KeyMouseDown), Key(KeyMouseDown), Key(KeyMouseDown), Key(KeyMouseDown), Key(KeyEnter)}, 1, 3, false},
      {"mouse up stops at the first item", {Key(KeyDown), Key(KeyMouseUp), Key(KeyEnter)}, 1, 1, false},
      {"Home in the box", {Key(KeyDown), Key(KeyEnd), Key(KeyHome), Key(KeyEnter)}, 1, 1, false},
      {"Right on the last title", {Key(KeyEnd), Key(KeyRight), Key(KeyEnter), Key(KeyEnter)}, 1, 1, false},
      {"mouse right on the last title",
       {Key(KeyEnd), Key(KeyMouseRight), Key(KeyEnter), Key(KeyEnter)}, 3, 1, false},
      {"Left before the first title", {Key(KeyLeft), Key(KeyEnter), Key(KeyEnter)}, 3, 1, false},
      {"mouse left on the first title", {Key(KeyMouseLeft), Key(KeyEnter), Key(KeyEnter)}, 1, 1, false},
      {"Right in the box pulls the next one down", {Key(KeyDown), Key(KeyRight), Key(KeyDown), Key(KeyEnter)}, 2, 2,
       false},
      {"Home and End on the bar", {Key(KeyEnd), Key(KeyHome), Key(KeyDown), Key(KeyEnter)}, 1, 1, false},
      {"Up on the bar does nothing", {Key(KeyUp), Key(KeyEsc)}, 1, 0, true},
      {"a title's letter pulls it down, an item's letter takes it", {Typed('b'), Typed('k')}, 3, 2, false},
      {"the later of two titles with one letter", {Typed('B'), Key(KeyEnter)}, 3, 1, false},
      {"Alt+letter", {Key(KeyAltB), Typed('W')}, 3, 1, false},
      {"a letter of no item does nothing", {Key(KeyDown), Typed('z'), Key(KeyEnter)}, 1, 1, false},
      {"Alt+letter in the box switches menus", {Key(KeyDown), Key(KeyAltB), Key(KeyEnter)}, 3, 1, false},
      {"the current title's letter changes nothing", {Typed('t'), Key(KeyEsc)}, 1, 0, true},
      {"Esc in the box, then Esc on the bar", {Key(KeyDown), Key(KeyEsc), Key(KeyEsc)}, 1, 1, true},
      {"typed characters above 127 are no mouse moves",
       {Key(KeyDown), Key(KeyDown), Typed(KeyMouseUp), Typed(KeyMouseRight), Key(KeyEnter)}, 1, 2, false},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have left its box open and its choice remembered, and both would
    // change where this one starts. Menus and window stack are therefore set up afresh.
    ResetMenus();
    InitMenus();
    Menus().TitleGap = 1;
    DefineMenus(menu);
    platform::ResetWindowKit();
    const Result r = Run(c.keys);
    EXPECT_EQ(r.menu, c.menu);
    EXPECT_EQ(r.item, c.item);
    EXPECT_EQ(r.abort, c.abort);
    // The box stays open after a choice and is closed after an abort.
    EXPECT_EQ(platform::WindowDepth(), c.abort ? 0 : 1);
  }
}

// The Call step runs when the loop asks for its next key, so it sees the screen after the first
// Esc and before the second. The first closes the box of menu 2, the second leaves the menu.
TEST_F(MenuTest, EscInTheBoxLeavesTheTitleHighlighted) {
  Keys({Key(platform::KeyRight), Key(platform::KeyDown), Key(platform::KeyEsc),
        platform::Call([] {
          EXPECT_EQ(platform::WindowDepth(), 0);
          EXPECT_FALSE(Menus().DropMode);
          const auto& c = Menus().Colours;
          EXPECT_EQ(support::AttrAt(TitleColumn(2), 1), platform::MakeAttr(c.selectFore, c.titleSelectBack));
        }),
        Key(platform::KeyEsc)});
  bool abort = false;
  RunMenu(menu, abort);
  EXPECT_TRUE(abort);
  EXPECT_EQ(Menus().MenuNo, 2);
}

TEST_F(MenuTest, ReopensWhereTheLastChoiceWas) {
  EXPECT_EQ(Run({Key(platform::KeyRight), Key(platform::KeyDown), Key(platform::KeyDown), Key(platform::KeyEnter)}).item,
            2);
  // A choice leaves the box open, so it is closed by hand before the menu is run again.
  CloseDropDown();
  Keys({platform::Call([] {
          EXPECT_EQ(platform::WindowDepth(), 1);
          // The title of menu 2 starts in column 10 and its box three columns further left, in 7,
          // so the marker is in column 8. Row 4 holds item 2. No key has been read yet, so RunMenu
          // opened the box by itself.
          EXPECT_EQ(support::RowText(4, 8, 8), "►");   // item 2 of menu 2 highlighted at once
        }),
        Key(platform::KeyEnter)});
  bool abort = false;
  RunMenu(menu, abort);
  EXPECT_EQ(Menus().MenuNo, 2);
  EXPECT_EQ(Menus().ItemNo, 2);
}

TEST_F(MenuTest, KeyHookSeesEveryKeyAndCanChoose) {
  std::vector<std::tuple<int, int, int>> seen;
  // The hook gets the key by reference, together with the menu and item as they are before the key
  // acts: Down is reported with item 0 although it then opens the box. Letters arrive in upper
  // case, so 'q' is seen as 'Q'.
  Menus().MenuKeyHook = [&](platform::KeyCode& key, int m, int i) {
    seen.emplace_back(key, m, i);
    if (key == platform::KeyAltX) {
      SelectMenuItem(1, 3);
      // The choice is already made by SelectMenuItem, so the key is cleared to leave the loop
      // nothing more to handle.
      key = 0;
    }
  };
  const Result r = Run({Key(platform::KeyRight), Typed('q'), Key(platform::KeyDown), Key(platform::KeyAltX)});
  EXPECT_EQ(r.menu, 1);
  EXPECT_EQ(r.item, 3);
  EXPECT_FALSE(r.abort);
  const std::vector<std::tuple<int, int, int>> expected = {
      {platform::KeyRight, 1, 0}, {'Q', 2, 0}, {platform::KeyDown, 2, 0}, {platform::KeyAltX, 2, 1}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Menus().MenuSet[1].remembered, 3);
}

// The same seven numbers are passed twice and just the backend's colour switch changes between the
// calls. Without colours they are ignored in favour of a fixed set: 0 on 7 for normal text and 15
// on 0 for the selection.
TEST_F(MenuTest, MonochromeColoursWhateverIsPassed) {
  SetMenuColours(1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(Menus().Colours.normalBack, 2);
  backend.SetColours(false);
  SetMenuColours(1, 2, 3, 4, 5, 6, 7);
  const MenuColours& c = Menus().Colours;
  EXPECT_EQ((std::vector<int>{c.normalFore, c.normalBack, c.hotFore, c.titleSelectBack, c.selectFore, c.selectBack,
                              c.frameFore}),
            (std::vector<int>{0, 7, 0, 0, 15, 0, 0}));
}

TEST_F(MenuTest, HideAndRestoreTheBox) {
  // OpenDropDown starts on the remembered item, so item 2 is expected after the box is restored.
  Menus().MenuSet[1].remembered = 2;
  OpenDropDown();
  // Unlike closing, hiding notes that a box was open, and restoring brings back just that. After
  // CloseDropDown there is nothing to note, so the second pair must leave the window stack empty.
  HideDropDown();
  EXPECT_EQ(platform::WindowDepth(), 0);
  RestoreDropDown();
  EXPECT_EQ(platform::WindowDepth(), 1);
  EXPECT_EQ(Menus().ItemNo, 2);
  CloseDropDown();
  HideDropDown();   // nothing open: restoring opens nothing
  RestoreDropDown();
  EXPECT_EQ(platform::WindowDepth(), 0);
}

}  // namespace
}  // namespace ui
