// The calendar dialog and its month grid. Weeks start on Sunday; the six week rows are filled
// with the neighbouring months' days, so every month shows 42 days.
#include "ui/calendar.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "platform/clock.hpp"
#include "platform/codepage.hpp"
#include "platform/keys.hpp"
#include "platform/window_kit.hpp"
#include "ui/colours.hpp"
#include "ui/keyboard.hpp"
#include "ui/windows.hpp"

namespace ui {

namespace {

using platform::Attr;
using platform::KeyCode;
using platform::MakeAttr;

constexpr int GridWidth = 28, GridHeight = 15;   // the frame spans (x, y) to (x + 28, y + 15)
constexpr int CalendarCol = 26;
constexpr int HeadingOffset = 7;
constexpr int CellWidth = 4;                     // three columns of a day and the line after it
constexpr int WeekRows = 6, DaysShown = 42;
constexpr int MonthNameWidth = 9;

// Code page 437 characters of the grid.
constexpr char Horizontal = '\xC4', Vertical = '\xB3', TeeDown = '\xC2', Cross = '\xC5', LeftJoin = '\xC7',
               RightJoin = '\xB6', BottomJoin = '\xCF';

constexpr std::array<const char*, 12> MonthNames = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                                    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
constexpr std::array<const char*, 7> DayNames = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
constexpr std::array<int, 12> MonthOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
constexpr std::array<int, 12> MonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char* CalendarHint = "PgUp, PgDn - Jahr    Pfeiltasten - Monat    ESC schließt den Kalender";

// A separator row of the grid: the joins at both frames and the given join between the days.
std::string SeparatorRow(char join) {
  std::string row(1, LeftJoin);
  for (int day = 0; day < 7; ++day) {
    row += std::string(3, Horizontal);
    row += day < 6 ? join : RightJoin;
  }
  return row;
}

std::string Day3(int day) {
  char text[8];
  std::snprintf(text, sizeof text, "%3d", day);
  return text;
}

// A code counts as a cursor or mouse key only when it was not typed as a character.
KeyCode ReadCommandKey() {
  const KeyCode key = ReadKeyCode();
  return KeyTyped() && key >= platform::KeyMouseDown ? 0 : key;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DayOfWeek(int month, int day, int year) {
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + MonthOffsets[static_cast<std::size_t>(month - 1)] + day) % 7;
}

int DaysInMonth(int year, int month) {
  if (month == 2 && IsLeapYear(year)) return 29;
  return MonthLengths[static_cast<std::size_t>(month - 1)];
}

void DrawMonth(int year, int month, int x, int y, int fore, int back, int otherFore) {
  if (platform::IsMonochrome()) fore = 15, back = 0, otherFore = 7;
  const Attr attr = MakeAttr(fore, back), other = MakeAttr(otherFore, back);
  for (int row = y + 1; row < y + GridHeight; ++row) platform::ScreenPut(x + 1, row, std::string(GridWidth - 1, ' '), attr);
  platform::FrameDraw(x, y, x + GridWidth, y + GridHeight, platform::FrameDouble, attr);

  std::string heading = platform::Cp437FromUtf8(MonthNames[static_cast<std::size_t>(month - 1)]);
  heading.resize(MonthNameWidth, ' ');
  platform::ScreenPut(x + HeadingOffset, y + 1, heading + " " + std::to_string(year), attr);
  for (int wd = 0; wd < 7; ++wd) platform::ScreenPut(x + 1 + CellWidth * wd, y + 2, DayNames[static_cast<std::size_t>(wd)], attr);
  platform::ScreenPut(x, y + 3, SeparatorRow(TeeDown), attr);
  for (int row = y + 5; row < y + GridHeight - 1; row += 2) platform::ScreenPut(x, row, SeparatorRow(Cross), attr);
  for (int col = x + CellWidth; col < x + GridWidth; col += CellWidth) {
    for (int row = y + 4; row < y + GridHeight; row += 2) platform::ScreenPut(col, row, std::string(1, Vertical), attr);
    platform::ScreenPut(col, y + GridHeight, std::string(1, BottomJoin), attr);
  }

  // The 42 cells: the end of the month before (a whole week when the 1st is a Sunday), the
  // month, the start of the month after.
  const int first = DayOfWeek(month, 1, year);
  const int before = first == 0 ? 7 : first;
  const int previousLength = DaysInMonth(month == 1 ? year - 1 : year, month == 1 ? 12 : month - 1);
  const int length = DaysInMonth(year, month);
  for (int cell = 0; cell < DaysShown; ++cell) {
    int day = cell - before + 1;
    bool inMonth = day >= 1 && day <= length;
    if (day < 1) day += previousLength;
    else if (day > length) day -= length;
    const int col = x + CellWidth * (cell % 7) + 1, row = y + 4 + 2 * (cell / 7);
    platform::ScreenPut(col, row, Day3(day), inMonth ? attr : other);
  }
  static_assert(WeekRows * 7 == DaysShown);
}

void ShowCalendar() {
  const int y = platform::ScreenRows() / 2 - 7, x = CalendarCol;
  const platform::CursorShape shape = platform::GetCursorShape();
  platform::CursorHide();
  const platform::LocalTime today = platform::TheClock().Now();
  int year = today.year, month = today.month;

  // The bottom row is kept here rather than in the hint line's shared buffer, so the calendar
  // can open over a hint that waits for its own Restore.
  const int hintRow = platform::ScreenRows();
  const platform::SavedArea savedHint = platform::AreaSave(1, hintRow, platform::ScreenCols, hintRow);
  HintShow(platform::Cp437FromUtf8(CalendarHint));

  platform::WindowSpec box;
  box.left = x, box.top = y, box.right = x + GridWidth, box.bottom = y + GridHeight;
  box.fore = 0, box.back = 0, box.frameStyle = platform::FrameNone, box.clearInside = false;
  box.shadow = Colours().ShadowOn;
  {
    platform::ScopedWindow window(box);
    bool redraw = true, done = false;
    while (!done) {
      if (redraw) DrawMonth(year, month, x, y, Colours().MSGWFORE, Colours().MSGWBACK, 0);
      redraw = true;
      switch (ReadCommandKey()) {
        case '+': case platform::KeyUp: case platform::KeyRight: ++month; break;
        case '-': case platform::KeyLeft: case platform::KeyDown: --month; break;
        case platform::KeyPgUp: ++year; break;
        case platform::KeyPgDn: --year; break;
        case platform::KeyEnter: case platform::KeyEsc: case ' ':
        case platform::KeyMouseLeftButton: case platform::KeyMouseRightButton: done = true; break;
        default: redraw = false; break;
      }
      if (month > 12) month = 1, ++year;
      if (month < 1) month = 12, --year;
      year = std::clamp(year, FirstCalendarYear, LastCalendarYear);
    }
  }
  platform::AreaRestore(savedHint);
  switch (shape) {
    case platform::CursorShape::Hidden: platform::CursorHide(); break;
    case platform::CursorShape::Normal: platform::CursorShow(); break;
    case platform::CursorShape::Block: platform::CursorBlock(); break;
  }
}

void InstallCalendarHook() {
  Keyboard().CalendarHook = ShowCalendar;
  Keyboard().CalendarEnabled = true;
}

}  // namespace ui
