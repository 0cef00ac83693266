// The Setup menu: colours, switches, the auto-save interval and the printer driver. Every change
// takes effect at once; the profile written at Quit keeps it.
#pragma once
#include <functional>
#include <string>

namespace app {

// The setup items (menu 7).
enum SetupItem : int {
  SetupPullColours = 1,
  SetupTextColours = 2,
  SetupBottomColours = 3,
  SetupHelpColours = 4,
  SetupMessageColours = 5,
  SetupShadow = 6,
  SetupClock = 7,
  SetupLoadPrinter = 8,
  SetupPrinterCodes = 9,
  SetupRows = 10,
  SetupAutoSave = 11,
  SetupJustify = 12,
  SetupAutoForm = 13,
  SetupSaver = 14,
  SetupShowPage = 15,
  SetupInfo = 16,
};

// The printer operations of items 8 and 9, filled by start-up once printing is there. An empty
// slot shows "Funktion noch nicht implementiert!".
struct SetupHooks {
  // Lets the user choose and load a printer driver; returns the name of the driver loaded
  // afterwards (at most 8 characters, empty when none is loaded). It becomes PrinterName.
  std::function<std::string()> ChoosePrinter;
  // Lets the user edit the loaded driver's codes and page layout.
  std::function<void()> EditPrinter;
};
SetupHooks& SetupSlots();
void ResetSetupSlots();

// Carries out setup item 1 … 16; other numbers do nothing. The menu stays open.
void SetupAction(int item);

// The next Auto Save interval: 0, 100, 200, … 6400, 0.
int NextAutoSave(int every);

}  // namespace app
