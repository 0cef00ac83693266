// The virtual screen: 80 × ScreenRows cells of a code page 437 byte and a PC attribute.
// It is the single source of truth; backends only show it. Coordinates are 1-based.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

using Attr = std::uint8_t;   // background × 16 + foreground

constexpr int ScreenCols = 80;
// The screen has 25 rows, or 43 or 50 where the terminal is tall enough.
constexpr int StandardScreenRows = 25, EgaScreenRows = 43, MaxScreenRows = 50;

constexpr Attr MakeAttr(int fore, int back) { return static_cast<Attr>((back & 15) * 16 + (fore & 15)); }
constexpr int AttrFore(Attr a) { return a & 15; }
constexpr int AttrBack(Attr a) { return a >> 4; }
constexpr Attr AttrLightGreyOnBlack = MakeAttr(7, 0);

struct Cell {
  std::uint8_t ch = ' ';
  Attr attr = AttrLightGreyOnBlack;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { Hidden, Normal, Block };
enum class Adapter : std::uint8_t { Monochrome, Cga, Ega, Mcga, Vga };

struct ScreenState {
  int rows = StandardScreenRows;                               // ScreenRows: 25, 43 or 50
  std::array<std::array<Cell, ScreenCols>, MaxScreenRows> cells{};
  int cursorCol = 1, cursorRow = 1;                            // absolute, 1-based
  CursorShape cursorShape = CursorShape::Normal;
  Adapter adapter = Adapter::Vga;
  bool brightBackgrounds = false;                              // blink bit means bright background
};

// The one screen of the program.
ScreenState& TheScreen();
inline int ScreenRows() { return TheScreen().rows; }

// Cell access with 1-based coordinates; out-of-range coordinates are ignored on write
// and read as a blank cell.
Cell GetCell(int col, int row);
void SetCell(int col, int row, Cell cell);

// Fills the whole screen with blanks in the given attribute.
void ClearScreen(Attr attr = AttrLightGreyOnBlack);

}  // namespace platform
