// The virtual screen's cells.
#include "platform/screen.hpp"

namespace platform {

namespace {
ScreenState screen;   // the one screen of the program

bool Inside(int col, int row) { return col >= 1 && col <= ScreenCols && row >= 1 && row <= screen.rows; }
}  // namespace

ScreenState& TheScreen() { return screen; }

Cell GetCell(int col, int row) { return Inside(col, row) ? screen.cells[row - 1][col - 1] : Cell{}; }

void SetCell(int col, int row, Cell cell) {
  if (Inside(col, row)) screen.cells[row - 1][col - 1] = cell;
}

void ClearScreen(Attr attr) {
  for (auto& row : screen.cells) row.fill(Cell{' ', attr});
}

}  // namespace platform
