// The text area: up to 25 rows of up to 100 characters edited in a rectangle of the current
// window. There is one area; a use that interrupts another saves and restores it whole.
// The cursor never leaves the area and no row beyond row 25 is ever written.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

constexpr int AreaMaxRows = 25;
constexpr int AreaMaxCols = 100;

struct TextAreaState {
  std::array<std::string, AreaMaxRows + 1> AreaRows;   // rows 1 … 25, 100 characters each; 0 unused
  int AreaLeft = 2, AreaTop = 2;        // top-left cell in the current window
  int AreaWidth = 60, AreaHeight = 10;  // visible columns and rows; the cursor stays inside
  std::uint8_t AreaFore = 15, AreaBack = 1;
  bool AreaWrap = true;                 // typing at the last column carries the word to the next row
  bool AreaEnterLeaves = false;         // Enter on the last row ends the editing
  bool AreaUpDownLeave = false;         // Up on row 1 and Down on the last row end the editing
  bool AreaOverwrite = true;            // typing replaces; kept from one editing to the next
  std::function<void()> AreaRedraw;     // draws the area; DrawTextArea unless a caller sets another
};

TextAreaState& TextArea();
// AreaRedraw := DrawTextArea and every row blank; also gives tests a fresh area.
void InitTextArea();
void ClearTextArea();
// The rectangle (clamped to 100 columns and 25 rows) and the colours.
void SetTextArea(int left, int top, int right, int bottom, std::uint8_t fore, std::uint8_t back);
// Every row blank, then rows 1 … n from the strings (at most 25, each cut to 100).
void LoadTextArea(const std::vector<std::string>& rows);
// Keep the rectangle, colours, flags (except AreaOverwrite) and rows, one level, and put them back.
void SaveTextArea();
void RestoreTextArea();
void DrawTextArea();
// The editing loop; LastExit tells how it ended (0, 1 Esc, 2 Up, 3 Down).
void EditTextArea();
// A one-row field of width cells at the cursor holding value; value comes back without
// trailing blanks, cut to width. The area in use before is restored.
void EditOneRowField(int width, std::string& value);

}  // namespace ui
