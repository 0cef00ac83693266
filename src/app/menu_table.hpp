// The main menu's description: seven menus of the pull-down menu, their titles and items as the
// user sees them (code page 437). Items that show a setting are rewritten before every run.
#pragma once
#include <string>
#include <vector>

namespace app {

// The menus of the bar.
enum MainMenu : int {
  MenuText = 1,
  MenuPrint = 2,
  MenuBlock = 3,
  MenuCursor = 4,
  MenuFormat = 5,
  MenuLetter = 6,
  MenuSetup = 7,
};

// The description handed to the pull-down menu: titles, items and the end entry.
std::vector<std::string>& MenuTable();
// Back to the fixed texts (start-up and tests).
void ResetMenuTable();
// The entry of an item (menu 1 … 7, item 1 … its count); the table must hold that item.
std::string& MenuEntry(int menu, int item);

}  // namespace app
