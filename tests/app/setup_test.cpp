// The Setup menu: every item's effect on the settings, on the screen and on the profile that is
// written at Quit, and the rules that tie Blocksatz and AutoForm.
#include "app/setup.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/main_menu.hpp"
#include "app/menu_table.hpp"
#include "app/profile.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "editor/screen_view.hpp"
#include "letters/card_file.hpp"
#include "platform/codepage.hpp"
#include "platform/window_kit.hpp"
#include "print/print_settings.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/help_viewer.hpp"
#include "ui/keyboard.hpp"
#include "ui/menu.hpp"
#include "ui/windows.hpp"

namespace app {
namespace {

using platform::Key;
using platform::MakeAttr;
using platform::Typed;

// Menu texts are kept in code page 437, while the expected texts in this source are UTF-8.
std::string Utf8(std::string_view cp437) { return platform::Utf8FromCp437(cp437); }

// The profile as Quit would write it.
std::string ProfileNow() { return FormatProfileText(ProfileEntries()); }
// The line end is part of the search, so .PULLFORE:1 is not found in .PULLFORE:15.
bool ProfileHas(const std::string& line) { return ProfileNow().find(line + "\r\n") != std::string::npos; }

// Builds colours, dialogs, an empty document and the menus afresh for each test, without running
// the program's own start. Tests then choose an item directly with DispatchMenuItem or send keys
// through MainLoop.
class SetupTest : public support::HeadlessTest {
 protected:
  SetupTest() {
    ui::ResetColours();
    ui::BuildDialogs();
    editor::ResetEditorState();
    editor::ResetPageLayout();
    editor::InitLineStore();
    editor::ClearDocument();
    print::ResetPrintNames();
    letters::CardFileStartup();
    ResetMenuTable();
    ui::ResetMenus();
    ui::InitMenus();
    ui::Menus().BarSeparator = true;
    ui::Menus().TitleGap = 1;
    ui::Menus().MenuKeyHook = MenuHotKey;
    ResetMainMenu();
    ResetSetupSlots();
    // An editor that returns at once leaves the scripted keys to the menu.
    MainMenu().RunEditor = [] {};
  }
  ~SetupTest() override {
    ui::ResetMenus();
    ResetMainMenu();
    // The slots may hold functions that refer to local variables of the test that has just ended,
    // so they must not outlive it.
    ResetSetupSlots();
    editor::ClearDocument();
    ui::DropDialogs();
  }

  std::string SetupItemText(int item) {
    // The item texts carry the check marks, so they are rebuilt from the current settings before
    // one is read.
    RefreshMenu();
    return Utf8(MenuEntry(MenuSetup, item));
  }
};

TEST_F(SetupTest, SwitchesToggleTheirSettingTheCheckMarkAndTheProfile) {
  struct Case {
    int item;
    // Points at the live setting, so it can be read again after each choice of the item.
    bool* setting;
    const char* text;         // the item with its check mark when the switch is on
    // Padded as it is written, so that the value follows directly.
    const char* profileKey;
  };
  editor::EditorState& ed = editor::Ed();
  ed.Justify = true;   // AutoForm can only come on with Blocksatz
  const Case cases[] = {
      {SetupShadow, &ui::Colours().ShadowOn, "Menüschatten  √", ".SCHATTEN:"},
      {SetupClock, &ui::Keyboard().ClockOn, "Uhr           √", ".UHR:     "},
      {SetupAutoForm, &ed.AutoForm, "Autom. Format.√", ".AUTOFORM:"},
      {SetupSaver, &ui::Keyboard().ScreenSaverOn, "sCreen Save   √", ".SCRNSAVE:"},
      {SetupShowPage, &ed.ShowPage, "Seitenanzeige √", ".SHOWPAGE:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The item is chosen twice, so the case works from either starting value and leaves the
    // setting as it was.
    const bool before = *c.setting;
    DispatchMenuItem(MenuSetup, c.item);
    EXPECT_EQ(*c.setting, !before);
    const bool on = *c.setting;
    // The trip through code page 437 and back gives the literal the same form as the text from
    // SetupItemText.
    std::string expected = Utf8(platform::Cp437FromUtf8(c.text));
    // The check mark takes three bytes in UTF-8, so its whole length is cut off. A blank takes its
    // place, because the item keeps its width when the switch is off.
    if (!on) expected = expected.substr(0, expected.size() - std::string("√").size()) + " ";
    EXPECT_EQ(SetupItemText(c.item), expected);
    EXPECT_TRUE(ProfileHas(std::string(c.profileKey) + (on ? "1" : "0"))) << ProfileNow();
    DispatchMenuItem(MenuSetup, c.item);
    EXPECT_EQ(*c.setting, before);
  }
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(SetupTest, BlocksatzAndAutoFormAreTied) {
  editor::EditorState& ed = editor::Ed();
  // Both start off, the state in which AutoForm has to refuse.
  ed.Justify = false, ed.AutoForm = false;
  DispatchMenuItem(MenuSetup, SetupAutoForm);
  EXPECT_FALSE(ed.AutoForm);   // not without Blocksatz
  DispatchMenuItem(MenuSetup, SetupJustify);
  EXPECT_TRUE(ed.Justify);
  DispatchMenuItem(MenuSetup, SetupAutoForm);
  EXPECT_TRUE(ed.AutoForm);
  DispatchMenuItem(MenuSetup, SetupJustify);
  EXPECT_TRUE(ed.Justify);     // stays on while AutoForm is on
  EXPECT_EQ(SetupItemText(SetupJustify), "Blocksatz     √");
  // The order matters: Blocksatz can be turned off only once AutoForm is off.
  DispatchMenuItem(MenuSetup, SetupAutoForm);
  DispatchMenuItem(MenuSetup, SetupJustify);
  EXPECT_FALSE(ed.Justify);
  EXPECT_TRUE(ProfileHas(".BLCKSATZ:0"));
  EXPECT_TRUE(ProfileHas(".AUTOFORM:0"));
}

TEST_F(SetupTest, AutoSaveCyclesThroughEightSteps) {
  // The first choice goes from off to 100 and each later one doubles the value. After 6400 the
  // next would be 12800, which is beyond 9999, so the cycle returns to 0.
  const int expected[] = {100, 200, 400, 800, 1600, 3200, 6400, 0};
  for (int step : expected) {
    DispatchMenuItem(MenuSetup, SetupAutoSave);
    EXPECT_EQ(editor::Ed().AutoSaveEvery, step);
  }
  DispatchMenuItem(MenuSetup, SetupAutoSave);
  EXPECT_EQ(SetupItemText(SetupAutoSave), "Auto Save  100√");
  EXPECT_TRUE(ProfileHas(".AUTOSAVE:100"));
  editor::Ed().AutoSaveEvery = 5000;   // a value from an edited profile: doubled beyond 9999 is off
  // 5000 doubled is 10000, just past the limit, so the result is off and not a five-digit number.
  DispatchMenuItem(MenuSetup, SetupAutoSave);
  EXPECT_EQ(editor::Ed().AutoSaveEvery, 0);
  EXPECT_EQ(SetupItemText(SetupAutoSave), "Auto Save");
}

TEST_F(SetupTest, ClockOffShowsTheDateInItsPlace) {
  ui::Keyboard().ClockOn = false;
  DispatchMenuItem(MenuSetup, SetupClock);
  EXPECT_TRUE(ui::Keyboard().ClockInstalled);
  // ReadKeyCode waits for a key, so one has to be ready for it to return.
  Keys({Typed('x')});
  ui::ReadKeyCode();   // the reader draws the clock while it waits
  EXPECT_EQ(support::RowText(1, 73, 80), "09:30:00");
  DispatchMenuItem(MenuSetup, SetupClock);
  EXPECT_FALSE(ui::Keyboard().ClockInstalled);
  // Turning the clock off only removes it; the date is looked for after the menu line has been
  // drawn again.
  RefreshMenu();
  EXPECT_EQ(support::RowText(1, 73, 80), "16.12.26");
}

TEST_F(SetupTest, EgaLinesSwitchTheScreenRows) {
  // The terminal gets 50 rows before the item is chosen, so that the larger screen has room.
  backend.SetSize({80, 50});
  DispatchMenuItem(MenuSetup, SetupRows);
  EXPECT_EQ(platform::ScreenRows(), 50);
  EXPECT_EQ(SetupItemText(SetupRows), "EGA Zeilen    √");
  // The hint line belongs on the last row and has to move along with the screen height.
  EXPECT_EQ(ui::HintLine().Row, 50);
  DispatchMenuItem(MenuSetup, SetupRows);
  EXPECT_EQ(platform::ScreenRows(), 25);
  EXPECT_EQ(SetupItemText(SetupRows), "EGA Zeilen     ");
}

// Each colour item opens the chooser on its pair; Right, E takes the next foreground. The new
// colours show where that pair is used and go into the profile.
TEST_F(SetupTest, ColourItemsChangeTheirPairEverywhere) {
  // Puts text on the screen, so that the text colour item has a cell whose attribute can be
  // checked.
  editor::StoreLine(1, "Hallo");
  editor::Doc().LastLine = 1;
  ui::ColourSettings& c = ui::Colours();
  struct Case {
    int item;
    const char* title;
    std::uint8_t* fore;
    const char* profileKey;
    std::function<bool()> shown;   // the new colour is visible where the pair is used
  };
  const std::vector<Case> cases = {
      {SetupPullColours, "Pulldownmenü", &c.PULLFORE, ".PULLFORE:",
       [] { return ui::Keyboard().ClockAttr == MakeAttr(1, 7) && ui::Menus().Colours.normalFore == 1; }},
      {SetupTextColours, "Hintergrund", &c.BACKFORE, ".BACKFORE:", [] { return support::AttrAt(1, 3) == MakeAttr(0, 1); }},
      {SetupBottomColours, "Fußzeile", &c.FUSSFORE, ".FUSSFORE:", [] { return ui::HintLine().Fore == 1; }},
      {SetupHelpColours, "Online-Hilfe", &c.HELPFORE, ".HELPFORE:", [] { return ui::TheHelpBox().Fore == 0; }},
      {SetupMessageColours, "Nachrichten", &c.MSGWFORE, ".MSGWFORE:", [] { return ui::MsgBox().Fore == 0; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    // Colours run from 0 to 15, so the next one after 15 is 0. The expected values in the table
    // follow from this: 15 becomes 0 for text, help and messages, and 0 becomes 1 for the menu and
    // the bottom line.
    const int next = (*k.fore + 1) % 16;
    std::string title;
    // The title is taken from the screen while the chooser is open, before Right and E change the
    // colour and close it.
    Keys({platform::Call([&] { title = support::RowText(13, 18, 48); }), Key(platform::KeyRight), Typed('e')});
    DispatchMenuItem(MenuSetup, k.item);
    EXPECT_NE(title.find(k.title), std::string::npos) << title;
    EXPECT_EQ(*k.fore, next);
    EXPECT_TRUE(k.shown());
    EXPECT_TRUE(ProfileHas(k.profileKey + std::to_string(next))) << ProfileNow();
    // The chooser must have closed its window again.
    EXPECT_EQ(platform::WindowDepth(), 0);

    // Right moves to another colour first, so that Esc has a change to discard.
    Keys({Key(platform::KeyRight), Key(platform::KeyEsc)});   // Esc keeps the colour as it is
    DispatchMenuItem(MenuSetup, k.item);
    EXPECT_EQ(*k.fore, next);
  }
}

TEST_F(SetupTest, PrinterItemsUseTheirSlots) {
  // With empty slots both items show a message box, which takes the Enter from the script.
  for (int item : {SetupLoadPrinter, SetupPrinterCodes}) {
    SCOPED_TRACE(item);
    std::string shown;
    Keys({platform::Call([&] { shown = support::ScreenDump(); }), Key(platform::KeyEnter)});
    DispatchMenuItem(MenuSetup, item);
    EXPECT_NE(shown.find("Funktion noch nicht implementiert!"), std::string::npos) << shown;
  }
  int edits = 0;
  SetupSlots().ChoosePrinter = [] { return std::string("EPSONLQ570"); };
  SetupSlots().EditPrinter = [&] { ++edits; };
  DispatchMenuItem(MenuSetup, SetupLoadPrinter);
  // The name is cut to eight characters: EPSONLQ570 becomes EPSONLQ5.
  EXPECT_EQ(print::PrintNames().PrinterName, "EPSONLQ5");
  EXPECT_TRUE(ProfileHas(".DRUCKER: EPSONLQ5"));
  DispatchMenuItem(MenuSetup, SetupPrinterCodes);
  EXPECT_EQ(edits, 1);
  EXPECT_TRUE(backend.ScriptDone());
}

// A driver with another page length moves the shaded page boundary on the screen at once.
TEST_F(SetupTest, LoadingAPrinterRedrawsThePageShading) {
  // Twenty lines fill the rows on both sides of the boundary that a page of ten lines will have.
  for (int n = 1; n <= 20; ++n) editor::StoreLine(n, "Zeile " + std::to_string(n));
  editor::Ed().ShowPage = true;
  editor::SetPaper(72, 0);
  editor::RedrawText();
  const int eleventh = editor::FirstTextRow + 10;
  const platform::Attr plain = support::AttrAt(1, editor::FirstTextRow);
  ASSERT_EQ(support::AttrAt(1, eleventh), plain);

  SetupSlots().ChoosePrinter = [] {
    editor::SetPaper(10, 0);   // what loading a driver of ten lines per page does
    return std::string("KURZ");
  };
  DispatchMenuItem(MenuSetup, SetupLoadPrinter);
  EXPECT_NE(support::AttrAt(1, eleventh), plain);
  EXPECT_EQ(support::AttrAt(1, editor::FirstTextRow + 9), plain);
}

TEST_F(SetupTest, TheMenuStaysOpenWithTheNewCheckMark) {
  ui::Keyboard().ScreenSaverOn = false;
  std::string box;
  // Alt-S opens the menu and C chooses the screen saver. The picture is taken before Alt-X ends
  // the loop, so a check mark found in it shows that the menu was still open.
  Keys({Key(platform::KeyAltS), Typed('c'),
        platform::Call([&] { box = support::ScreenDump(); }), Key(platform::KeyAltX)});
  MainLoop();
  EXPECT_TRUE(ui::Keyboard().ScreenSaverOn);
  EXPECT_NE(box.find("sCreen Save   √"), std::string::npos) << box;
}

}  // namespace
}  // namespace app
