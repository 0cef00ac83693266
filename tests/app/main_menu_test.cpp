// The main menu: its texts, the items that show settings, the dispatch of the items that exist,
// and the loop between menu and editor with the hot keys.
#include "app/main_menu.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "app/menu_table.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "letters/card_file.hpp"
#include "platform/codepage.hpp"
#include "platform/window_kit.hpp"
#include "print/header_footer.hpp"
#include "print/print_engine.hpp"
#include "print/print_settings.hpp"
#include "print/printer_driver.hpp"
#include "main_menu_fixture.hpp"
#include "support/test_support.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/menu.hpp"
#include "ui/windows.hpp"

namespace app {
namespace {

using platform::Key;
using platform::Typed;

// The menu texts are in code page 437 and the literals here in UTF-8; without the conversion an
// umlaut or a check mark would never compare equal.
std::string Utf8(std::string_view cp437) { return platform::Utf8FromCp437(cp437); }

TEST(MenuTableTest, SevenMenusThatFitTheBar) {
  // The table is shared and RefreshMenu writes into it, so the test starts from the original
  // texts.
  ResetMenuTable();
  ui::MenuState state;
  ASSERT_EQ(ui::ParseMenus(MenuTable(), state), 0);
  ASSERT_EQ(state.MenuCount, 7);
  // Menus are numbered from 1 and these arrays from 0, hence m - 1 below.
  const int counts[] = {10, 9, 15, 6, 8, 7, 16};
  const char* titles[] = {" Text ", " Drucken ", " Block ", " Cursor ", " Formatieren ", " Brief ", " Setup "};
  for (int m = 1; m <= 7; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(state.MenuSet[m].itemCount, counts[m - 1]);
    EXPECT_EQ(state.MenuSet[m].title, titles[m - 1]);
  }
  // Texts in code page 437, with the letters that choose them.
  EXPECT_EQ(MenuEntry(MenuText, 5), "Flie\xE1" "end Laden");
  EXPECT_EQ(ui::HotLetter(MenuEntry(MenuText, 6)), 'I');
  EXPECT_EQ(ui::HotLetter(MenuEntry(MenuLetter, 1)), 'W');
  EXPECT_EQ(ui::HotLetter(MenuEntry(MenuSetup, 8)), 'L');
  EXPECT_EQ(MenuEntry(MenuSetup, 16), "Info  Shift-F10");
  EXPECT_EQ(MenuEntry(MenuFormat, 8), "Seiten Re-formatieren     ");
  // The Cursor menu has six items, so 7 is the first number past its end.
  EXPECT_THROW(MenuEntry(MenuCursor, 7), std::out_of_range);
}

// A program state as after start-up, on the headless screen.
class MainMenuTest : public MainMenuFixture {
 protected:
  // Replaces the empty editor of the fixture with a counter. It returns at once and reads no key,
  // so the keys of a script go to the menu and its messages.
  MainMenuTest() { MainMenu().RunEditor = [this] { ++editorRuns; }; }

  // Runs the main loop over the keys; the script must end with the program quitting.
  void Loop(std::vector<platform::ScriptEntry> keys) {
    // The keys must be queued before the loop starts, because MainLoop comes back only when the
    // program quits.
    Keys(std::move(keys));
    MainLoop();
    EXPECT_TRUE(backend.ScriptDone());
  }

  // The screen while a message waits, then the key that closes it.
  std::vector<platform::ScriptEntry> SeeMessage() {
    // The dump is taken when the message asks for its key. After Enter the message is gone, so a
    // later look at the screen would miss it.
    return {platform::Call([this] { shown = support::ScreenDump(); }), Key(platform::KeyEnter)};
  }

  int editorRuns = 0;
  std::string shown;
};

TEST_F(MainMenuTest, ItemsShowTheSettings) {
  // The item shows the name without its extension, in capitals and in eight columns: this path is
  // cut to C:\KOPF\, while a.kpf gives A and seven blanks.
  print::PrintNames().HeaderFile = "C:\\KOPF\\BRIEF1.KPF";
  print::PrintNames().FooterFile = "a.kpf";
  // Only the header is switched on, so the footer item shows its name without a check mark.
  editor::Layout().HeaderOn = true;
  editor::Layout().PageNumOn = true;
  // A number above zero is shown right-aligned with the check mark after it; zero leaves the bare
  // words, as the last check of this test shows.
  editor::Ed().AutoSaveEvery = 400;
  editor::Ed().Justify = true;
  ui::Colours().ShadowOn = false;
  ui::Keyboard().ScreenSaverOn = true;
  // The items change only when the menu is refreshed, so each group of settings needs its own call
  // before the checks.
  RefreshMenu();
  EXPECT_EQ(Utf8(MenuEntry(MenuPrint, 3)), "Kopf  C:\\KOPF\\ √ ");
  EXPECT_EQ(Utf8(MenuEntry(MenuPrint, 4)), "Fuß   A          ");
  EXPECT_EQ(Utf8(MenuEntry(MenuPrint, 5)), "Seitennr.      √ ");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 6)), "Menüschatten   ");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 7)), "Uhr            ");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 10)), "EGA Zeilen     ");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 11)), "Auto Save  400√");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 12)), "Blocksatz     √");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 13)), "Autom. Format. ");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 14)), "sCreen Save   √");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 15)), "Seitenanzeige  ");

  // A name holding Esc shows a blank there; the switch is off again.
  print::PrintNames().HeaderFile = "AB\x1B" "CD.KPF";
  editor::Layout().HeaderOn = false;
  editor::Ed().AutoSaveEvery = 0;
  RefreshMenu();
  EXPECT_EQ(Utf8(MenuEntry(MenuPrint, 3)), "Kopf  AB CD      ");
  EXPECT_EQ(Utf8(MenuEntry(MenuSetup, 11)), "Auto Save");
}

TEST_F(MainMenuTest, DateWhereTheClockStandsAndTheKeyHint) {
  // With the clock off, its eight columns at the right end of row 1 show the date in the pull-down
  // colours.
  ui::Keyboard().ClockOn = false;
  RefreshMenu();
  EXPECT_EQ(support::RowText(1, 73, 80), "16.12.26");
  const auto& c = ui::Colours();
  EXPECT_TRUE(support::AllAttr(73, 1, 80, 1, platform::MakeAttr(c.PULLFORE, c.PULLBACK)));
  EXPECT_NE(support::RowText(25).find("F1:Hilfe  F3:Laden  Alt-F3:Pick  F2:Speichern  Alt-X:Beenden"),
            std::string::npos);

  // The date from the first refresh would still stand there; on an empty screen the blanks prove
  // that the second refresh wrote none.
  platform::ClearScreen();
  ui::Keyboard().ClockOn = true;
  RefreshMenu();
  EXPECT_EQ(support::RowText(1, 73, 80), std::string(8, ' '));
}

TEST_F(MainMenuTest, DispatchOfEditorCommands) {
  editor::StoreLine(1, "eins");
  editor::StoreLine(2, "zwei");
  editor::StoreLine(3, "drei");
  editor::Doc().LastLine = 3;
  editor::Ed().CurLine = 2;
  DispatchMenuItem(MenuBlock, 1);   // ^KB
  editor::Ed().CurLine = 3;
  DispatchMenuItem(MenuBlock, 2);   // ^KK
  EXPECT_EQ(editor::Doc().BlockBeginLine, 2);
  EXPECT_EQ(editor::Doc().BlockEndLine, 3);
  DispatchMenuItem(MenuCursor, 1);   // ^QR: text start
  EXPECT_EQ(editor::Ed().CurLine, 1);
  DispatchMenuItem(MenuCursor, 4);   // ^QK: block end
  EXPECT_EQ(editor::Ed().CurLine, 3);
  DispatchMenuItem(MenuBlock, 12);   // ^KH hides the block
  EXPECT_FALSE(editor::BlockExists());
}

TEST_F(MainMenuTest, NewDocumentAndQuit) {
  editor::StoreLine(1, "alt");
  // The text counts as saved and no key is scripted, so item 8 has to empty the document without
  // waiting for an answer.
  editor::Doc().TextSaved = true;
  editor::Ed().DocName = "BRIEF.TXT";
  DispatchMenuItem(MenuText, 8);
  EXPECT_TRUE(editor::LineIsBlank(1));
  EXPECT_EQ(editor::Ed().DocName, "NONAME.TXT");
  EXPECT_TRUE(editor::Doc().TextSaved);
  EXPECT_FALSE(MainMenu().QuitRequested);
  // The item only raises the request; asking for confirmation and ending the program is the work
  // of MainLoop.
  DispatchMenuItem(MenuText, 10);
  EXPECT_TRUE(MainMenu().QuitRequested);
}

// Esc at the unsaved-changes question or a failed save refuses the quit: the user is back where
// the quit was asked for, the editor or the menu.
TEST_F(MainMenuTest, ARefusedQuitGoesBackWhereTheUserAskedToQuit) {
  int asked = 0;
  // Refuses the first request and grants the second: asked becomes 1, which is not above 1, then
  // 2.
  MainMenu().ConfirmQuit = [&] { return ++asked > 1; };
  MainMenu().RunEditor = [this] {
    ++editorRuns;
    MainMenu().QuitRequested = true;   // Alt-X in the editor
  };
  // No keys are needed: the editor runs first, asks to quit, is refused, runs again and is let go.
  // That makes two questions and two runs.
  ui::Menus().ItemNo = StraightToEditor;
  Loop({});
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(editorRuns, 2);

  asked = 0, editorRuns = 0;
  // This editor doesn't ask to quit. The first Alt-X is refused on the bar, and the second is read
  // there again without the editor being entered.
  MainMenu().RunEditor = [this] { ++editorRuns; };
  Loop({Key(platform::KeyAltX), Key(platform::KeyAltX)});   // on the menu bar
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(editorRuns, 0);
}

TEST_F(MainMenuTest, MessagesOfItems) {
  struct Case {
    int menu, item;
    const char* message;
  };
  // The fixture leaves no address and no address file chosen, which is what the two items of the
  // letter menu complain about.
  const Case cases[] = {
      {MenuFormat, 7, "Funktion noch nicht implementiert!"},
      {MenuFormat, 8, "Funktion noch nicht implementiert!"},
      {MenuLetter, 3, "Es ist keine Adresse angewählt!"},
      {MenuLetter, 1, "Es ist keine Adressendatei angewählt!"},
      {MenuSetup, 16, "Bytes RAM frei"},   // the info box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Emptied for each case, because the first two share a message and an old dump could pass for
    // a new one.
    shown.clear();
    // Queued first, since the dispatch itself waits for the key that closes the message.
    Keys(SeeMessage());
    DispatchMenuItem(c.menu, c.item);
    EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
    EXPECT_TRUE(backend.ScriptDone());
  }
}

TEST_F(MainMenuTest, EscOnTheBarEntersTheEditorWithoutAction) {
  // Esc leaves the bar for the editor, which returns at once; Alt-X is then read by the menu
  // again.
  Loop({Key(platform::KeyEsc), Key(platform::KeyAltX)});
  EXPECT_EQ(editorRuns, 1);
  EXPECT_TRUE(MainMenu().QuitRequested);
}

TEST_F(MainMenuTest, EditorMenusGoOnInTheEditorOthersStay) {
  struct Case {
    const char* what;
    std::vector<platform::ScriptEntry> keys;
    int editorRuns;
  };
  // The count tells where the program went after the item: 1 means it entered the editor, 0 that
  // it stayed in the menu.
  std::vector<Case> cases;
  cases.push_back({"Editieren", {Key(platform::KeyEnter), Key(platform::KeyEnter)}, 1});
  cases.push_back({"a cursor command", {Typed('c'), Typed('r')}, 1});
  cases.push_back({"a setup item", {Typed('s'), Typed('c')}, 0});
  cases.push_back({"a letter item", {Key(platform::KeyAltB), Typed('a'), Key(platform::KeyEnter)}, 0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    editorRuns = 0;
    // An open menu or a moved highlight from the case before would give the same keys another
    // meaning, so menus and windows start afresh. The gap and the hot-key hook are set again after
    // that.
    ui::ResetMenus();
    ui::InitMenus();
    ui::Menus().TitleGap = 1;
    ui::Menus().MenuKeyHook = MenuHotKey;
    platform::ResetWindowKit();
    // Every case ends in the menu, whether or not the editor ran in between, so one Alt-X finishes
    // them all.
    c.keys.push_back(Key(platform::KeyAltX));
    Loop(c.keys);
    EXPECT_EQ(editorRuns, c.editorRuns);
  }
}

TEST_F(MainMenuTest, NotImplementedItemShowsTheMessageThenTheEditor) {
  // The letter f opens the menu Formatieren and s chooses an item in it. The keys of the message
  // follow, then Alt-X for the menu that comes back after the editor.
  std::vector<platform::ScriptEntry> keys = {Typed('f'), Typed('s')};
  for (auto& k : SeeMessage()) keys.push_back(k);
  keys.push_back(Key(platform::KeyAltX));
  Loop(keys);
  EXPECT_NE(shown.find("Funktion noch nicht implementiert!"), std::string::npos) << shown;
  EXPECT_EQ(editorRuns, 1);
}

TEST_F(MainMenuTest, StraightToTheEditorAfterACommandLineDocument) {
  // The preset item number makes the loop enter the editor before it reads a key; the only key is
  // for the menu afterwards.
  ui::Menus().ItemNo = StraightToEditor;
  Loop({Key(platform::KeyAltX)});
  EXPECT_EQ(editorRuns, 1);
  EXPECT_EQ(ui::Menus().MenuNo, MenuText);
}

TEST_F(MainMenuTest, EnteringTheEditorClearsBarAndBottomRow) {
  MainMenu().RunEditor = [this] {
    ++editorRuns;
    // Captured inside the editor call, so it is the screen the editor would find. Columns 73 to 80
    // are left out because the date or the clock stands there.
    shown = support::RowText(1, 1, 72) + "|" + support::RowText(25);
    MainMenu().QuitRequested = true;   // Alt-X in the editor
  };
  Loop({Key(platform::KeyDown), Key(platform::KeyEnter)});
  EXPECT_EQ(shown, std::string(72, ' ') + "|" + std::string(80, ' '));
  EXPECT_EQ(platform::WindowDepth(), 0);
  EXPECT_EQ(editorRuns, 1);
}

TEST_F(MainMenuTest, HotKeysChooseItems) {
  editor::StoreLine(1, "alt");
  editor::Doc().TextSaved = true;
  // Shift-F3 is "Neu": the document is emptied and the editor entered.
  Loop({Key(platform::KeyShiftF1 + 2), Key(platform::KeyAltX)});
  EXPECT_TRUE(editor::LineIsBlank(1));
  EXPECT_EQ(editorRuns, 1);
}

TEST_F(MainMenuTest, HotKeysOnMonochromeTakeTheHelpBackgroundToBlack) {
  // Any value but 0 will do: the change to black must be visible.
  ui::Colours().HELPBACK = 3;
  platform::KeyCode key = platform::KeyF1;
  Keys({Key(platform::KeyEnter)});   // closes the help (or its message)
  // The key is passed by reference; the hook sets it to 0 when it has dealt with it.
  MenuHotKey(key, 1, 0);
  EXPECT_EQ(ui::Colours().HELPBACK, 3);
  EXPECT_EQ(key, 0);   // handled: the menu does not act on it
  // On a monochrome adapter the background is changed even for a key that the hook doesn't handle,
  // and that key is passed on as it was.
  backend.SetColours(false);
  key = 'x';
  MenuHotKey(key, 1, 0);
  EXPECT_EQ(ui::Colours().HELPBACK, 0);
  EXPECT_EQ(key, 'x');
}

TEST_F(MainMenuTest, InfoBoxByShiftF10KeepsTheMenu) {
  // Down opens a pull-down menu. After x has closed the info box, a window depth of 1 shows that
  // this menu is still open.
  Loop({Key(platform::KeyDown), Key(platform::KeyShiftF10),
        platform::Call([this] { shown = support::ScreenDump(); }), Typed('x'),
        platform::Call([] { EXPECT_EQ(platform::WindowDepth(), 1); }), Key(platform::KeyAltX)});
  EXPECT_NE(shown.find("1.03"), std::string::npos) << shown;
  EXPECT_EQ(editorRuns, 0);
}

TEST_F(MainMenuTest, PrintItemsKeepTheCheckMarkOnlyWithRoomOnThePaper) {
  auto& layout = editor::Layout();
  // No key is scripted, so without header lines the item must stay off without a message that
  // waits.
  DispatchMenuItem(MenuPrint, 3);   // no header loaded
  EXPECT_FALSE(layout.HeaderOn);
  layout.HeaderLines = 9;
  DispatchMenuItem(MenuPrint, 3);
  EXPECT_TRUE(layout.HeaderOn);
  // Switches the header off again, so the next call tries once more to switch it on, now with
  // paper too small for the nine header lines.
  DispatchMenuItem(MenuPrint, 3);
  editor::SetPaper(15, 6);
  Keys(SeeMessage());
  DispatchMenuItem(MenuPrint, 3);
  EXPECT_FALSE(layout.HeaderOn);
  EXPECT_NE(shown.find("Nicht genügend Platz auf dem Papier"), std::string::npos) << shown;
  RefreshMenu();
  // No file name is set, so the eight columns for it are blank, and so is the place of the check
  // mark.
  EXPECT_EQ(Utf8(MenuEntry(MenuPrint, 3)), "Kopf             ");
}

TEST_F(MainMenuTest, CompletedPrintEntersTheEditorADeclinedOneStaysInTheMenu) {
  ::setenv("WORTMAL_LPT1", "/dev/null", 1);
  // The printer port was pointed at /dev/null before the driver starts, so the accepted job needs
  // no printer.
  print::InitPrinterDriver("");
  print::InitPrintEngine();
  // The letters d and t choose the print item, and n or j answers its question. The two loops
  // differ in that answer alone, so it decides whether the editor is entered.
  Loop({Typed('d'), Typed('t'), Typed('n'), Key(platform::KeyAltX)});
  EXPECT_EQ(editorRuns, 0);
  Loop({Typed('d'), Typed('t'), Typed('j'), Key(platform::KeyAltX)});
  EXPECT_EQ(editorRuns, 1);
  print::ClosePrinterDriver();
  ::unsetenv("WORTMAL_LPT1");
}

}  // namespace
}  // namespace app
