// The pop-up list menu: a framed column of items with a moving bar, hot letters, and a position
// the user can shift with the digit keys. Menus nest up to seven deep; each keeps the screen
// beneath it until PopupClose.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ui {

constexpr int MaxPopupNesting = 7;
constexpr std::size_t PopupTextMax = 4095;
constexpr std::size_t PopupItemMax = 50;
constexpr char PopupItemEnd = '\\';
constexpr int DefaultSpacingThreshold = 5;

// Runs the menu over items, a text in which every item ends with a backslash. choice 0 opens a new
// menu (choice then starts at 1); another value redraws the open one with that item highlighted.
// col and row are the top-left corner; moving the menu changes them. On return choice is the
// item taken (Esc chooses the last one, LastExit 1). The title's prefix "L,", "M," or "R," places
// it left, centred or right.
void PopupMenu(int& choice, int& col, int& row, std::string_view title, std::string_view items);
// Closes the menu opened last and restores the screen under it.
void PopupClose();
// Ignored on a monochrome adapter.
void PopupColours(int frameFore, int frameBack, int selectedFore, int selectedBack, int hotFore);
void PopupShadow(bool on);
// Menus with at least this many items are single-spaced, shorter ones double-spaced.
void SetPopupSpacingThreshold(int items);
// No menu open; the settings back to their start values.
void PopupInit();
int PopupNesting();

}  // namespace ui
