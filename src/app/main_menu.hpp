// The main menu: the loop between the pull-down menu and the editor, the dispatch of every menu
// item to its operation, the item texts that show settings, and the hot keys of the open menu.
#pragma once
#include <functional>

#include "platform/keys.hpp"

namespace app {

// ItemNo of the menu at start-up after a document was loaded from the command line: the main
// loop skips the menu once and opens the editor.
constexpr int StraightToEditor = 99;

struct MainMenuState {
  bool MenuAbort = false;       // the bar was left with Esc, or a print ran to its end
  bool QuitRequested = false;   // ends the main loop
  // Runs the editor until the user leaves it; the main loop calls it (replaced in tests).
  std::function<void()> RunEditor;
  // Asked when the user quits: true lets the program end (the unsaved-changes question).
  std::function<bool()> ConfirmQuit;
};

MainMenuState& MainMenu();
// A fresh state: no abort, no quit, the real editor loop (tests).
void ResetMainMenu();

// Runs the menu and the editor in turn until QuitRequested is set and ConfirmQuit agrees.
void MainLoop();

// Rewrites the items that show settings, shows the date where the clock stands when the clock is
// off, defines the menus, shows the key hint and highlights the item of an open box again.
void RefreshMenu();

// Carries out menu item (menu, item); an item without an operation does nothing.
void DispatchMenuItem(int menu, int item);

// The menu's key hook: hot keys that act while the menu runs. A handled key comes back as 0.
// item is 0 when no menu is pulled down.
void MenuHotKey(platform::KeyCode& key, int menu, int item);

// The help page of a menu item (Alt-H in the editor uses 88/88).
void ShowHelp(int menu, int item);

}  // namespace app
