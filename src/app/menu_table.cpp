// The fixed texts of the main menu and the access to single items of the table.
#include "app/menu_table.hpp"

#include <stdexcept>
#include <string_view>

#include "platform/codepage.hpp"
#include "ui/menu.hpp"

namespace app {

namespace {

// The texts as written (UTF-8 here, code page 437 in the table). The capital letter in an item
// is the letter that chooses it.
constexpr std::string_view MenuTexts[] = {
    "\\ Text ",
    "Editieren",
    "Laden           F3",
    "Pick        Alt-F3",
    "Speichern       F2",
    "Fließend Laden",
    "flIeßend Speichern",
    "Textbaustein laden",
    "Neu",
    "löschen",
    "Quit         Alt-X",
    "\\ Drucken ",
    "Text",
    "aktuellen Block",
    "Kopf             ",
    "Fuß              ",
    "Seitennr.        ",
    "Kopf laden",
    "Fuß laden",
    "WM-Serienbriefe",
    "alt. Serienbriefe",
    "\\ Block ",
    "beginn markieren   (^kB)",
    "ende markieren     (^kK)",
    "absatz markieren (alt-M)",
    "erweitern          (^kX)",
    "löschen            (^kY)",
    "kopieren           (^kC)",
    "verschieben        (^kV)",
    "formatieren        (^kF)",
    "re-formatieren     (^kN)",
    "zentrieren         (^kZ)",
    "umrahmem         (Alt-R)",
    "hide block         (^kH)",
    "block laden        (^kR)",
    "block speichern    (^kW)",
    "block drucken      (^kP)",
    "\\ Cursor ",
    "textbeginn    (^qR)",
    "textende      (^qC)",
    "blockbeginn   (^qB)",
    "blockende     (^qK)",
    "wort suchen   (^qF)",
    "wort ersetzen (^qA)",
    "\\ Formatieren ",
    "zeile zentrieren     (^oC)",
    "zeile formatieren    (^oM)",
    "zeile reformatieren   (^B)",
    "absatz formatieren (alt-F)",
    "linken rand setzen   (^oL)",
    "rechten rand setzen  (^oR)",
    "Seiten formatieren        ",
    "Seiten Re-formatieren     ",
    "\\ Brief ",
    "adresse Wählen",
    "DIN Briefkopf erstellen",
    "Adressendaten übernehmen",
    "adressenKartei wählen",
    "Briefkopf wählen",
    "Absender definieren",
    "def.alternative datendatei",
    "\\ Setup ",
    "Pulldownmenü",
    "Hintergrund",
    "Fußzeile",
    "Online-Help",
    "Nachrichten",
    "Menüschatten   ",
    "Uhr            ",
    "drucker Laden",
    "Druckercodes",
    "EGA Zeilen     ",
    "Auto Save",
    "Blocksatz      ",
    "Autom. Format. ",
    "sCreen Save    ",
    "Seitenanzeige  ",
    "Info  Shift-F10",
    "\\\\",
};

// Empty means "not built yet"; MenuTable fills it at the first access.
std::vector<std::string> TheTable;

}  // namespace

void ResetMenuTable() {
  // Also discards the texts RefreshMenu has put in. References handed out earlier by MenuEntry do
  // not survive this call.
  TheTable.clear();
  for (std::string_view text : MenuTexts) TheTable.push_back(platform::Cp437FromUtf8(text));
}

std::vector<std::string>& MenuTable() {
  if (TheTable.empty()) ResetMenuTable();
  return TheTable;
}

// Finds an item by counting. Each title raises m, so menus are numbered from 1, and the first row
// after the wanted title is item 1. For menu 2, item 3: the title "Drucken" at index 11 makes m 2,
// the next row is index 12, and 12 + 3 - 1 = 14 is "Kopf".
std::string& MenuEntry(int menu, int item) {
  auto& table = MenuTable();
  int m = 0;
  for (std::size_t j = 0; j < table.size(); ++j) {
    // The closing entry of the table begins with the mark too, so it bounds the last menu as a
    // title would.
    if (!table[j].empty() && table[j][0] == ui::MenuTitleMark) {
      ++m;
      continue;
    }
    if (m == menu && item >= 1 && j + static_cast<std::size_t>(item) - 1 < table.size()) {
      std::string& entry = table[j + static_cast<std::size_t>(item) - 1];
      // An item number one past the end lands on the next title: menu 1, item 11 gives index 11,
      // "Drucken". It is refused, so that a caller cannot overwrite a title.
      if (!entry.empty() && entry[0] == ui::MenuTitleMark) break;
      return entry;
    }
    if (m > menu) break;
  }
  // Reached for menu 0, for a menu beyond the last and for item numbers below 1. Callers assign to
  // the result, so there is no harmless entry to return instead.
  throw std::out_of_range("no such menu item");
}

}  // namespace app
