// The pull-down menu: a bar of titles on the top row with a box of items below the highlighted
// title. It reads a description (a list of strings), moves the highlight with cursor keys, mouse,
// hot letters and Alt+letters, and reports the chosen menu and item. Menus and items are 1-based.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/keys.hpp"

namespace ui {

constexpr int MaxMenus = 8;
constexpr int MaxMenuItems = 17;
constexpr int MenuDescriptionEntries = 150;   // entries read at most
constexpr std::size_t MenuTextMax = 30;       // characters of a title or an item
constexpr char MenuTitleMark = '\\';          // an entry starting with it opens a menu
constexpr const char* MenuEndEntry = "\\\\";  // the entry that ends the description

// A description: titles ("\ Text "), items, and the end entry "\\". Code page 437.
using MenuDescription = std::span<const std::string>;

// Errors in a description (and a bar wider than the screen) end the program with this number.
enum MenuErrorCode : int {
  MenuErrorNoTitleFirst = 1,
  MenuErrorEmptyTitle = 2,
  MenuErrorTooManyMenus = 3,
  MenuErrorTooManyItems = 4,
  MenuErrorNoEnd = 5,
  MenuErrorBarTooWide = 7,
};

struct MenuDef {
  std::string title;                                 // without the leading backslash
  std::array<std::string, MaxMenuItems + 1> items;   // items[1 … itemCount]
  int itemCount = 0;
  int widest = 0;                                    // length of the widest item
  int remembered = 0;                                // item highlighted when last closed
};

struct MenuColours {
  int normalFore = 7, normalBack = 4;   // titles, items, the bar
  int hotFore = 15;                     // hot letters, on normalBack
  int titleSelectBack = 2;              // behind the highlighted title
  int selectFore = 14;                  // highlighted title and item
  int selectBack = 2;                   // behind the highlighted item
  int frameFore = 3;                    // box frame and the cleared bar
};

// Called with every key read while the menu runs, before the menu acts on it; it may change
// the key (0: ignored) and may call SelectMenuItem. Item is 0 when no menu is pulled down.
using MenuKeyHookProc = std::function<void(platform::KeyCode& key, int menu, int item)>;
// Called before every key is read, with the same menu and item.
using MenuItemHookProc = std::function<void(int menu, int item)>;

struct MenuState {
  std::array<MenuDef, MaxMenus + 1> MenuSet{};   // menus[1 … MenuCount]
  int MenuCount = 0;
  int MenuNo = 1;              // highlighted menu
  int ItemNo = 0;              // highlighted item of MenuNo; 0: none
  bool DropMode = false;       // a menu is pulled down: keys move within its items
  bool DropClosed = true;      // no drop-down box is on the screen
  int LastDrawnMenu = 0;       // MenuNo when the bar was last drawn
  bool ClearOnDefine = true;   // the next DefineMenus empties MenuSet first
  bool MenuDone = false;       // ends RunMenu
  bool HiddenBox = false;      // HideDropDown closed a box that RestoreDropDown reopens

  // Settings (MenuDefaults).
  int BarLeft = 1, BarRow = 1;   // first column and row of the bar
  int TitleGap = 2;              // blank columns between titles
  std::uint8_t DropFrame = 1;    // frame style of the boxes
  bool DropShadow = false;       // shadow under the boxes
  bool EscLeaves = true;         // Esc on the bar ends the menu with the abort flag
  bool PlainItems = false;       // false: items are filled with blanks to the widest
  bool BarSeparator = false;     // "│" at column 72 of row 1 with the bar
  MenuColours Colours;
  MenuKeyHookProc MenuKeyHook;
  MenuItemHookProc MenuItemHook;
};

// The menu of the program; ResetMenus gives a fresh one (tests).
MenuState& Menus();
void ResetMenus();

// Start-up: mouse sensitivity 7, no menus, the defaults.
void InitMenus();
// The settings' defaults, no hooks, the default colours, menu 1 without item, remembered 1.
void MenuDefaults();
void ResetRemembered();
// On a monochrome adapter the colours are 0, 7, 0, 0, 15, 0, 0 whatever is passed.
void SetMenuColours(int normalFore, int normalBack, int hotFore, int titleSelectBack, int selectFore,
                    int selectBack, int frameFore);
void SetMenuShadow(bool on);

// Parses a description into the state; 0 or the MenuErrorCode (the program does not end).
int ParseMenus(MenuDescription description, MenuState& state);
// ParseMenus into the menu of the program; an error ends the program through MenuError.
void DefineMenus(MenuDescription description);

// The first character A … Z of a text, 0 when there is none.
char HotLetter(std::string_view text);
// Column of the title of menu m on the bar.
int TitleColumn(int m);

void DrawMenuBar(bool force);
void DrawTitle(int m, bool highlight);
void OpenDropDown();
void DrawItems();
void DrawItem(bool highlight);
void CloseDropDown();
void HideDropDown();
void RestoreDropDown();
bool MenuHasItems(int m);
void SwitchByLetter(char letter);
// The menu loop; afterwards MenuNo and ItemNo hold the choice (ItemNo 0: none) and abort tells
// whether the bar was left with Esc. The box stays open.
void RunMenu(MenuDescription description, bool& abort);
// Sets the position and ends a running RunMenu after the current key.
void SelectMenuItem(int m, int i);

// The text MenuError writes: a line end, "PullDown-Error " and the number, a line end.
std::string MenuErrorText(int n);
// Ends the program: the terminal is restored, then the text goes to the standard output; exit 0.
[[noreturn]] void MenuError(int n);

}  // namespace ui
