// The ASCII table. The grid shows the characters AsciiPage … AsciiPage + 63, two columns and two
// rows apart, so that a single-line frame fits around the marked one.
#include "ui/ascii_table.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/keys.hpp"
#include "platform/scope_exit.hpp"
#include "platform/window_kit.hpp"
#include "ui/keyboard.hpp"
#include "ui/toolkit.hpp"

namespace ui {

namespace {

using platform::Attr;
using platform::KeyCode;
using platform::MakeAttr;

constexpr int MaxCol = 62, MaxRow = 7;
constexpr int TableSize = 18;            // the window spans (x, y) to (x + 18, y + 18)
constexpr int GridColumns = 8;
constexpr int NumberOffset = 12;         // the character's number in the top frame row
constexpr int LastChar = 255;
constexpr int RowStep = 8;
constexpr int LastDownFrom = 246;        // Down beeps above this character
constexpr const char* TableTitle = "M/ ASCII #     ";

// Cell of the k-th character of the page.
int CellCol(const AsciiTable& t, int k) { return t.Left + 2 * (k % GridColumns) + 2; }
int CellRow(const AsciiTable& t, int k) { return t.Top + 2 * (k / GridColumns + 1); }

void DrawGrid(const AsciiTable& t) {
  const Attr attr = MakeAttr(t.CharFore, t.CharBack);
  for (int k = 0; k < AsciiPageSize; ++k) {
    platform::ScreenPut(CellCol(t, k), CellRow(t, k), std::string(1, static_cast<char>(t.AsciiPage + k)), attr);
  }
}

// The single-line frame around the k-th cell of the grid (style 0 erases it). Frames lie between
// the characters and never cover one.
void MarkCell(const AsciiTable& t, int k, std::uint8_t style, Attr attr) {
  const int col = CellCol(t, k), row = CellRow(t, k);
  platform::FrameDraw(col - 1, row - 1, col + 1, row + 1, style, attr);
}

void ShowNumber(const AsciiTable& t, int c) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", c);
  platform::ScreenPut(t.Left + NumberOffset, t.Top, number, MakeAttr(t.CharFore, t.CharBack));
}

// A code counts as a cursor or mouse key only when it was not typed as a character.
KeyCode ReadCommandKey() {
  const KeyCode key = ReadKeyCode();
  return KeyTyped() && key >= platform::KeyMouseDown ? 0 : key;
}

enum class TableStep { Goes, Chosen, Cancelled };

// Carries out one key on the marked character and the page.
TableStep Move(AsciiTable& t, int& c, KeyCode key) {
  auto beepUnless = [](bool ok) {
    if (!ok) platform::WarnBeep();
    return ok;
  };
  int& page = t.AsciiPage;
  switch (key) {
    case platform::KeyEsc:
    case platform::KeyMouseRightButton: return TableStep::Cancelled;
    case platform::KeyEnter:
    case platform::KeyMouseLeftButton: return TableStep::Chosen;
    case platform::KeyDown:
    case platform::KeyMouseDown:
      if (beepUnless(c <= LastDownFrom)) c += RowStep;
      break;
    case platform::KeyUp:
    case platform::KeyMouseUp:
      if (beepUnless(c - RowStep >= 0)) c -= RowStep;
      break;
    case platform::KeyLeft:
    case platform::KeyMouseLeft:
      if (beepUnless(c > 0)) --c;
      break;
    case platform::KeyRight:
    case platform::KeyMouseRight:
      if (beepUnless(c < LastChar)) ++c;
      break;
    case platform::KeyHome: page = 0, c = 0; break;
    case platform::KeyEnd: page = AsciiLastPage, c = LastChar; break;
    case platform::KeyPgUp:
      if (!beepUnless(page > 0)) break;
      if (page < AsciiPageSize) c -= page, page = 0;
      else c -= AsciiPageSize, page -= AsciiPageSize;
      break;
    case platform::KeyPgDn:
      if (!beepUnless(page < AsciiLastPage)) break;
      if (page > AsciiLastPage - AsciiPageSize) c += AsciiLastPage - page, page = AsciiLastPage;
      else c += AsciiPageSize, page += AsciiPageSize;
      break;
    default: platform::WarnBeep(); break;
  }
  // A move off the page scrolls it by one row.
  if (c < page) page -= RowStep;
  if (c > page + AsciiPageSize - 1) page += RowStep;
  return TableStep::Goes;
}

}  // namespace

AsciiTable::AsciiTable(int col, int row) {
  Init(col, row);
  SetFrame(platform::FrameDouble);
  SetTitle(TableTitle);
}

void AsciiTable::Init(int col, int row) {
  col = std::clamp(col, 1, MaxCol);
  row = std::clamp(row, 1, MaxRow);
  SetArea(col, row, col + TableSize, row + TableSize);
}

void AsciiTable::SetTableColours(int charFore, int charBack, int frameFore, int frameBack, int highFore,
                                 int highBack) {
  CharFore = static_cast<std::uint8_t>(charFore), CharBack = static_cast<std::uint8_t>(charBack);
  FrameFore = static_cast<std::uint8_t>(frameFore), FrameBack = static_cast<std::uint8_t>(frameBack);
  HighFore = static_cast<std::uint8_t>(highFore), HighBack = static_cast<std::uint8_t>(highBack);
  SetColours(frameFore, frameBack);
}

void AsciiTable::TakeMessageColours(int fore, int back) {
  constexpr int Yellow = 14, White = 15, LightGrey = 7, Black = 0;
  if (platform::IsMonochrome()) SetTableColours(LightGrey, Black, LightGrey, Black, White, Black);
  else SetTableColours(fore, back, fore, back, Yellow, back);
}

bool ChooseChar(std::uint8_t& ch, AsciiTable& table) {
  if (table.Running) return false;
  table.Running = true;
  platform::ScopeExit endRun([&table] { table.Running = false; });

  const int entryPage = table.AsciiPage;
  int c = ch;
  if (c < table.AsciiPage || c > table.AsciiPage + AsciiPageSize - 1) table.AsciiPage = c / AsciiPageSize * AsciiPageSize;
  platform::ScopedWindow window(table.Shape());
  DrawGrid(table);
  int markedCell = c - table.AsciiPage;
  for (;;) {
    MarkCell(table, markedCell, platform::FrameNone, MakeAttr(table.CharFore, table.CharBack));
    markedCell = c - table.AsciiPage;
    MarkCell(table, markedCell, platform::FrameSingle, MakeAttr(table.HighFore, table.HighBack));
    ShowNumber(table, c);
    const int pageBefore = table.AsciiPage;
    const TableStep step = Move(table, c, ReadCommandKey());
    if (step == TableStep::Cancelled) {
      table.AsciiPage = entryPage;
      return false;
    }
    if (step == TableStep::Chosen) {
      ch = static_cast<std::uint8_t>(c);
      return true;
    }
    if (table.AsciiPage != pageBefore) DrawGrid(table);
  }
}

AsciiTable& TheAsciiTable() { return TheToolkit().asciiTable; }

}  // namespace ui
