// The main loop and the dispatch of the main menu. Every item is an entry of one table; items of
// the editor menus are editor commands run once before the editor loop itself starts.
#include "app/main_menu.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "app/info_box.hpp"
#include "app/menu_table.hpp"
#include "app/setup.hpp"
#include "app/startup.hpp"
#include "editor/editor_loop.hpp"
#include "editor/editor_state.hpp"
#include "editor/line_store.hpp"
#include "editor/page_layout.hpp"
#include "editor/screen_view.hpp"
#include "editor/typing.hpp"
#include "files/file_picker.hpp"
#include "files/file_routines.hpp"
#include "files/text_file.hpp"
#include "letters/card_commands.hpp"
#include "letters/card_file.hpp"
#include "letters/letter_settings.hpp"
#include "letters/letter_tools.hpp"
#include "letters/mail_merge.hpp"
#include "platform/codepage.hpp"
#include "platform/screen.hpp"
#include "platform/text_util.hpp"
#include "platform/window_kit.hpp"
#include "print/header_footer.hpp"
#include "print/page_preview.hpp"
#include "print/print_engine.hpp"
#include "print/print_settings.hpp"
#include "print/printer_status.hpp"
#include "ui/colours.hpp"
#include "ui/dialogs.hpp"
#include "ui/help_viewer.hpp"
#include "ui/keyboard.hpp"
#include "ui/line_input.hpp"
#include "ui/menu.hpp"
#include "ui/windows.hpp"

namespace app {

namespace {

using platform::KeyCode;

constexpr char CheckMark = '\xFB';                // √ behind a setting that is on
constexpr int KpfItemLength = 17;                 // "Kopf", "Fuß", "Seitennr." items
constexpr int KpfNameColumn = 7;                  // first character of the file name in them
constexpr std::size_t KpfNameLength = 8;
constexpr int KpfCheckColumn = 16;
constexpr int SetupItemLength = 15;               // switch items of the Setup menu
constexpr int AutoSaveWidth = 4;
constexpr int DateColumn = 73;                    // where the clock stands
constexpr int BarClearColumns = 72;               // row 1 up to the bar separator
constexpr char EscChar = '\x1B';
// Counted on from Shift-F1, so it relies on the Shift-F key codes following one another.
constexpr KeyCode KeyShiftF3 = platform::KeyShiftF1 + 2;

// Both the first state and ResetMainMenu come from here, so the two hooks are filled in either
// case and the flags keep their false defaults.
MainMenuState FreshState() {
  MainMenuState state;
  state.RunEditor = editor::EditorLoop;
  state.ConfirmQuit = files::WarnUnsaved;
  return state;
}

// The table's actions return nothing, so operations such as Quit and PrintTextCommand leave their
// outcome here for MainLoop to read.
MainMenuState TheState = FreshState();

std::string Cp(std::string_view utf8) { return platform::Cp437FromUtf8(utf8); }

// --- Item texts -------------------------------------------------------------------------------

// "Kopf" or "Fuß" item: the file name before its extension in columns 7 … 14, the check mark.
std::string KpfItem(std::string_view label, const std::string& file, bool on) {
  // Conversion comes first because the columns below count bytes: "Fuß" takes four bytes in UTF-8
  // but three in code page 437.
  std::string text = Cp(label);
  text.resize(KpfItemLength, ' ');
  std::string name = platform::UpperCase(files::StripExtension(file));
  name.resize(std::min(name.size(), KpfNameLength));
  std::replace(name.begin(), name.end(), EscChar, ' ');
  // As many characters go out as come in, so the item keeps its 17 columns. BRIEFKOPF is cut to
  // BRIEFKOP and fills columns 7 to 14, which leaves column 16 for the mark. An empty name
  // replaces nothing, so the longer label "Seitennr." stays whole.
  text.replace(KpfNameColumn - 1, name.size(), name);
  if (on) text[KpfCheckColumn - 1] = CheckMark;
  return text;
}

std::string SwitchItem(std::string_view label, bool on) {
  std::string text = Cp(label);
  text.resize(SetupItemLength, ' ');
  // The mark takes column 15, the last one. The longest label, "Autom. Format.", has 14 characters
  // and just fits before it.
  if (on) text[SetupItemLength - 1] = CheckMark;
  return text;
}

std::string AutoSaveItem(int every) {
  // Zero means switched off: no number and no mark. Otherwise the number is set to the right in
  // four columns, so 50 gives ten characters of label, "  50" and the mark, 15 columns like the
  // switch items.
  if (every == 0) return "Auto Save";
  std::string number = std::to_string(every);
  if (number.size() < AutoSaveWidth) number.insert(0, AutoSaveWidth - number.size(), ' ');
  return "Auto Save " + number + CheckMark;
}

// --- Operations of the items ------------------------------------------------------------------

void CloseBox() { ui::CloseDropDown(); }

// EditKey := key and the editor carries it out once.
template <KeyCode K>
void EditorKey() {
  // The key is handed over in the editor's own state and not through the keyboard. Both fields
  // must be set before EditCommand, which takes no key as an argument.
  editor::Ed().EditKey = K;
  editor::Ed().KeyTyped = false;
  editor::EditCommand(false);
}

// The letter is a template argument so that each instance is a function without parameters, the
// form the Action pointer in the table needs. CtrlK<'B'> calls PrefixK with 'B'; CtrlQ and CtrlO
// work the same way.
template <char Letter>
void CtrlK() { editor::PrefixK(static_cast<KeyCode>(Letter)); }
template <char Letter>
void CtrlQ() { editor::PrefixQ(static_cast<KeyCode>(Letter)); }
template <char Letter>
void CtrlO() { editor::PrefixO(static_cast<KeyCode>(Letter)); }

// Esc at the unsaved-changes question, or a save that failed, keeps the document: nothing loads.
void LoadAsked() {
  if (files::WarnUnsaved()) files::LoadText(true);
}

void SaveAsked(files::SaveForm form) { files::SaveText(true, 1, editor::Doc().LastLine, form); }

void TypeFileAfterClearing() {
  // The question must come before ClearDocument, as the old text is gone after it. The file then
  // comes in by the same Ctrl-F3 command that the insert item uses, here into an emptied document.
  if (!files::WarnUnsaved()) return;
  editor::ClearDocument();
  EditorKey<platform::KeyCtrlF3>();
}

void NewDocument() {
  if (!files::WarnUnsaved()) return;
  editor::ClearDocument();
  editor::Ed().DocName = std::string(files::NewDocName);
  editor::RedrawText();
  // Set last, so that the new document counts as saved whatever clearing and redrawing did to the
  // flag.
  editor::Doc().TextSaved = true;
}

// Only records the wish. MainLoop sees the flag once the action has returned and then puts the
// ConfirmQuit question, so nothing is asked or closed here.
void Quit() { TheState.QuitRequested = true; }

void NotImplemented() { ui::ShowMessage(Cp("Funktion noch nicht implementiert!")); }

void PrintBlockCommand() {
  // The hook may be empty; the user then gets the message instead of a call to an empty function.
  if (const auto& print = editor::Hooks().PrintBlock) print();
  else NotImplemented();
}

// The result steers MainLoop: true makes it open the editor next, although the print menu
// otherwise comes back after a command.
void PrintTextCommand() { TheState.MenuAbort = print::PrintText(true); }

// With the page display on, a changed page layout shows at once.
void RedrawPagesIfShown() {
  // With the page display off, the text is left alone and the menu box stays open. With it on, the
  // box has to go before the text is drawn over the screen.
  if (!editor::Ed().ShowPage) return;
  CloseBox();
  editor::RedrawText();
}

template <void (*Switch)()>
void PageSwitch() {
  // The switch comes first so that a redraw already uses the new setting.
  Switch();
  RedrawPagesIfShown();
}

// Turns a load routine into a table action. Unlike PageSwitch it closes the box and redraws
// whether or not the page display is on.
template <void (*Load)()>
void KpfLoad() {
  Load();
  CloseBox();
  editor::RedrawText();
}

void TakeAddressData() {
  // An empty match code is taken as "no address chosen". The message then appears with the menu
  // box still open and the document is not touched.
  if (letters::Cards().CurrentAddress.MatchCode().empty()) {
    ui::ShowMessage(Cp("Es ist keine Adresse angewählt!"));
    return;
  }
  CloseBox();
  letters::FillPlaceholders(true);
}

void Letterhead() {
  // Asked while the box is still open, so a No leaves both the menu and the document as they were.
  if (!ui::AskYesNo(Cp("DIN Briefkopf erstellen ?"))) return;
  CloseBox();
  letters::BuildLetterhead();
}

void DataLetters() {
  if (!ui::AskYesNo("Serienbriefe drucken?")) return;
  CloseBox();
  letters::MergeDataLetters();
}

void DefineDataFile() {
  // A reference to the stored setting, so the cut below shortens the stored name itself and not a
  // copy.
  std::string& name = letters::LetterNames().MergeDataFile;
  ui::InputBox().Ask("Name der Daten-Datei:", std::string(letters::MergeDataFieldWidth, ui::PicAny), name);
  // The width of the input field and the longest name allowed are separate constants, so the limit
  // is enforced here once more.
  if (name.size() > letters::MaxMergeDataFileLen) name.resize(letters::MaxMergeDataFileLen);
}

// Menus whose items leave the menu on the screen afterwards.
bool MenuStays(int menu) { return menu == MenuPrint || menu == MenuLetter || menu == MenuSetup; }

void EnterEditor() {
  auto& menus = ui::Menus();
  // StraightToEditor is a request for one pass and not an item. Without this reset MainLoop would
  // skip the menu again in the next pass.
  if (menus.ItemNo == StraightToEditor) menus.ItemNo = 0;
  ui::CloseDropDown();
  const auto& c = ui::Colours();
  const platform::Attr pull = platform::MakeAttr(c.PULLFORE, c.PULLBACK);
  // Clears columns 1 to 72 only; the date or the clock starts at column 73 and stays.
  platform::ScreenPut(1, 1, std::string(BarClearColumns, ' '), pull);
  platform::ScreenPut(1, platform::ScreenRows(), std::string(platform::ScreenCols, ' '), pull);
  // The row count is asked for anew at each entry, because the user can switch it while the menu
  // is open.
  platform::SetTextWindow({1, 1, platform::ScreenCols, platform::ScreenRows()});
  // Calling an empty std::function would throw, so a state without an editor hook simply goes on.
  if (TheState.RunEditor) TheState.RunEditor();
}

// --- Hot keys of the open menu ----------------------------------------------------------------

void LoadWhileMenuOpen() {
  // The text is redrawn while the box is hidden, and the box is then put back on top. The redraw
  // also takes place when the user refused the load.
  LoadAsked();
  ui::HideDropDown();
  editor::RedrawText();
  ui::RestoreDropDown();
}

void ToggleRowsWhileMenuOpen() {
  // The box is off the screen while the row count changes. Bar and item texts are renewed before
  // it returns, so the mark behind "EGA Zeilen" fits the new count.
  ui::HideDropDown();
  editor::ToggleRows();
  ui::DrawMenuBar(true);
  RefreshMenu();
  ui::RestoreDropDown();
}

using Action = void (*)();
using HotAction = void (*)(int menu, int item);   // menu and item highlighted when the key came

// Every item's command and every hot key of the open menu. An item with a hot key and no hot
// action is chosen by its key; a row without a menu is a hot key alone. Items not listed do nothing.
struct MenuCommand {
  int menu;
  int item;
  // Null in the rows that are a hot key alone; DispatchMenuItem passes over those.
  Action action;
  // Zero stands for "no key". MenuHotKey skips such rows, so a key already set to 0 cannot match
  // one.
  KeyCode hotKey = 0;
  HotAction onHotKey = nullptr;
};

// Both searches stop at the first matching row, so a second row for the same item or the same hot
// key would have no effect. One operation may serve several items, as PrintBlockCommand does in
// the print and block menus. The lambdas must stay without captures to convert to plain function
// pointers.
const MenuCommand Commands[] = {
    // Editieren: nothing; the editor is entered.
    {MenuText, TextLoad, LoadAsked, platform::KeyF3, [](int, int) { LoadWhileMenuOpen(); }},
    {MenuText, TextPick, EditorKey<platform::KeyAltF3>, platform::KeyAltF3},
    {MenuText, TextSave, [] { SaveAsked(files::SaveForm::Text); }, platform::KeyF2, [](int, int) { files::QuickSave(); }},
    {MenuText, TextLoadFlowing, TypeFileAfterClearing},
    {MenuText, TextSaveFlowing, [] { SaveAsked(files::SaveForm::Flowing); }},
    {MenuText, TextInsertFile, EditorKey<platform::KeyCtrlF3>},
    {MenuText, TextNew, NewDocument, KeyShiftF3},
    {MenuText, TextDelete, files::DeleteFileCommand},
    {MenuText, TextQuit, Quit, platform::KeyAltX},
    {MenuPrint, PrintTextItem, PrintTextCommand},
    {MenuPrint, PrintBlockItem, PrintBlockCommand},
    {MenuPrint, PrintHeaderItem, PageSwitch<print::SwitchHeader>},
    {MenuPrint, PrintFooterItem, PageSwitch<print::SwitchFooter>},
    {MenuPrint, PrintPageNumbersItem, PageSwitch<print::SwitchPageNumbers>},
    {MenuPrint, PrintLoadHeaderItem, KpfLoad<print::LoadHeader>},
    {MenuPrint, PrintLoadFooterItem, KpfLoad<print::LoadFooter>},
    {MenuPrint, PrintCardLettersItem, letters::MergeCardLetters},
    {MenuPrint, PrintDataLettersItem, DataLetters},
    {MenuBlock, BlockBegin, CtrlK<'B'>},
    {MenuBlock, BlockEnd, CtrlK<'K'>},
    {MenuBlock, BlockParagraph, EditorKey<platform::KeyAltM>},
    {MenuBlock, BlockExtend, CtrlK<'X'>},
    {MenuBlock, BlockDelete, CtrlK<'Y'>},
    {MenuBlock, BlockCopy, CtrlK<'C'>},
    {MenuBlock, BlockMove, CtrlK<'V'>},
    {MenuBlock, BlockFormat, CtrlK<'F'>},
    {MenuBlock, BlockReformat, CtrlK<'N'>},
    {MenuBlock, BlockCentre, CtrlK<'Z'>},
    {MenuBlock, BlockFrame, EditorKey<platform::KeyAltR>},
    {MenuBlock, BlockHide, CtrlK<'H'>},
    {MenuBlock, BlockRead, CtrlK<'R'>},
    {MenuBlock, BlockWrite, CtrlK<'W'>},
    {MenuBlock, BlockPrint, PrintBlockCommand},
    {MenuCursor, CursorTextBegin, CtrlQ<'R'>},
    {MenuCursor, CursorTextEnd, CtrlQ<'C'>},
    {MenuCursor, CursorBlockBegin, CtrlQ<'B'>},
    {MenuCursor, CursorBlockEnd, CtrlQ<'K'>},
    {MenuCursor, CursorFind, CtrlQ<'F'>},
    {MenuCursor, CursorReplace, CtrlQ<'A'>},
    {MenuFormat, FormatCentreLine, CtrlO<'C'>},
    {MenuFormat, FormatLine, CtrlO<'M'>},
    {MenuFormat, FormatReformatLine, EditorKey<platform::KeyCtrlB>},
    {MenuFormat, FormatParagraph, EditorKey<platform::KeyAltF>},
    {MenuFormat, FormatLeftMargin, CtrlO<'L'>},
    {MenuFormat, FormatRightMargin, CtrlO<'R'>},
    {MenuFormat, FormatPages, NotImplemented},
    {MenuFormat, FormatReformatPages, NotImplemented},
    {MenuLetter, LetterPickAddress, [] { letters::CardFileCommand(letters::PickAddressCommand); }},
    {MenuLetter, LetterLetterhead, Letterhead},
    {MenuLetter, LetterTakeAddress, TakeAddressData},
    {MenuLetter, LetterChooseCardFile, [] { letters::CardFileCommand(letters::ChooseCardFileCommand); }},
    {MenuLetter, LetterChooseHeader, KpfLoad<print::LoadHeader>},
    {MenuLetter, LetterSender, letters::EditSenderLine},
    {MenuLetter, LetterDataFile, DefineDataFile},
    // The setup items: SetupAction (item), see DispatchMenuItem.
    {0, 0, nullptr, platform::KeyF1, [](int m, int i) { ShowHelp(m, i); }},
    {0, 0, nullptr, platform::KeyAltV, [](int, int) { print::PagePreview(); }},
    {0, 0, nullptr, platform::KeyAltH, [](int, int) { ShowHelp(ui::HelpOnHelp, ui::HelpOnHelp); }},
    {0, 0, nullptr, platform::KeyAltF9, [](int, int) { ToggleRowsWhileMenuOpen(); }},
    {0, 0, nullptr, platform::KeyShiftF10, [](int, int) { InfoBox(); }},
};

}  // namespace

MainMenuState& MainMenu() { return TheState; }

// Assigns to the existing object, so references taken earlier from MainMenu() stay valid and see
// the fresh values.
void ResetMainMenu() { TheState = FreshState(); }

void RefreshMenu() {
  const auto& print = print::PrintNames();
  const auto& layout = editor::Layout();
  // MenuEntry returns a reference into the table, so each assignment rewrites the item where it
  // stands.
  MenuEntry(MenuPrint, PrintHeaderItem) = KpfItem("Kopf", print.HeaderFile, layout.HeaderOn);
  MenuEntry(MenuPrint, PrintFooterItem) = KpfItem("Fuß", print.FooterFile, layout.FooterOn);
  // Page numbers have no file, hence the empty name.
  MenuEntry(MenuPrint, PrintPageNumbersItem) = KpfItem("Seitennr.", {}, layout.PageNumOn);

  const auto& c = ui::Colours();
  const auto& keys = ui::Keyboard();
  const auto& ed = editor::Ed();
  MenuEntry(MenuSetup, SetupShadow) = SwitchItem("Menüschatten", c.ShadowOn);
  MenuEntry(MenuSetup, SetupClock) = SwitchItem("Uhr", keys.ClockOn);
  // Read from the screen itself and not from a stored switch, so the mark follows the row count in
  // use.
  MenuEntry(MenuSetup, SetupRows) = SwitchItem("EGA Zeilen", platform::ScreenRows() > platform::StandardScreenRows);
  MenuEntry(MenuSetup, SetupAutoSave) = AutoSaveItem(ed.AutoSaveEvery);
  MenuEntry(MenuSetup, SetupJustify) = SwitchItem("Blocksatz", ed.Justify);
  MenuEntry(MenuSetup, SetupAutoForm) = SwitchItem("Autom. Format.", ed.AutoForm);
  MenuEntry(MenuSetup, SetupSaver) = SwitchItem("sCreen Save", keys.ScreenSaverOn);
  MenuEntry(MenuSetup, SetupShowPage) = SwitchItem("Seitenanzeige", ed.ShowPage);

  if (!keys.ClockOn) {
    platform::ScreenPut(DateColumn, 1, editor::DateText(), platform::MakeAttr(c.PULLFORE, c.PULLBACK));
  }
  // Has to follow the assignments above, so that the menus are defined from the new texts.
  ui::DefineMenus(MenuTable());
  ui::HintShow("F1:Hilfe  F3:Laden  Alt-F3:Pick  F2:Speichern  Alt-X:Beenden");
  ui::DrawItem(true);
}

void DispatchMenuItem(int menu, int item) {
  // Setup items have no rows in the table, so without this branch they would do nothing. Their box
  // is not closed here either.
  if (menu == MenuSetup) return SetupAction(item);
  for (const MenuCommand& entry : Commands) {
    // The test for an action also passes over the rows for hot keys alone, whose menu and item are
    // both 0. A call with 0 and 0 therefore does nothing.
    if (entry.menu != menu || entry.item != item || !entry.action) continue;
    // The editor menus go on in the editor; their box goes before the command draws.
    if (!MenuStays(menu)) CloseBox();
    entry.action();
    return;
  }
}

void MainLoop() {
  auto& s = TheState;
  auto& menus = ui::Menus();
  // Drops a request left from an earlier run, which would otherwise end the loop after one pass.
  s.QuitRequested = false;
  do {
    // Done in every pass, because the last command or the editor may have changed settings that
    // the items show.
    RefreshMenu();
    print::ClearAbort();
    // An abort counts for one pass only. It can be set twice below, by RunMenu when the bar is
    // left and by PrintTextCommand during the dispatch, which is why it is tested again after the
    // dispatch.
    s.MenuAbort = false;
    ui::DrawMenuBar(true);
    if (menus.ItemNo != StraightToEditor) ui::RunMenu(MenuTable(), s.MenuAbort);
    if (!s.MenuAbort) DispatchMenuItem(menus.MenuNo, menus.ItemNo);
    // Worked out before the editor runs. A quit chosen in the menu skips the editor and goes
    // straight to the question; after an abort the editor opens whatever the menu; otherwise the
    // print, letter and setup menus come round again. If this is false and a quit is pending
    // further down, the request was made during EnterEditor.
    const bool menuStays = s.QuitRequested || (!s.MenuAbort && MenuStays(menus.MenuNo));
    if (!menuStays) EnterEditor();
    // Quitting asks about unsaved changes; Esc or a failed save keeps the program running, back
    // where the user asked to quit.
    if (s.QuitRequested && s.ConfirmQuit && !s.ConfirmQuit()) {
      s.QuitRequested = false;
      if (!menuStays) menus.ItemNo = StraightToEditor;
    }
  } while (!s.QuitRequested);
}

void MenuHotKey(KeyCode& key, int menu, int item) {
  if (platform::IsMonochrome()) ui::Colours().HELPBACK = 0;
  for (const MenuCommand& hot : Commands) {
    if (hot.hotKey == 0 || hot.hotKey != key) continue;
    // Cleared before the action runs, so the caller gets 0 back whichever branch is taken and does
    // not handle the key a second time.
    key = 0;
    // F2 has a hot action and saves at once, with the menu still running. Alt-X has none, so it
    // only selects the quit item, whose command is carried out through DispatchMenuItem.
    if (hot.onHotKey) hot.onHotKey(menu, item);
    else ui::SelectMenuItem(hot.menu, hot.item);
    // The action may have changed settings or drawn over the bar, so items and bar are both
    // renewed.
    RefreshMenu();
    ui::DrawMenuBar(true);
    return;
  }
}

void ShowHelp(int menu, int item) {
  const std::string& name = Startup().HelpName;
  ui::HelpBox& box = ui::TheHelpBox();
  // The file is looked up at each call. If none is found, the name goes to the help box as it
  // stands.
  box.SetHelpFile(files::FindExisting(name).value_or(name));
  box.ShowHelpPage(menu, item);
}

}  // namespace app
