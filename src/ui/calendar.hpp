// The calendar: a month grid that pages through months and years, opened by the key reader on
// Ctrl-F6 from anywhere. It keeps nothing between calls and starts at today's date.
#pragma once
#include <cstdint>

namespace ui {

constexpr int FirstCalendarYear = 1900, LastCalendarYear = 2099;

// The calendar dialog until Enter, Esc, space or a mouse button.
void ShowCalendar();
// Makes ShowCalendar the key reader's Ctrl-F6 hook and enables it.
void InstallCalendarHook();

// One month grid in a double frame from (x, y) to (x + 28, y + 15): fore on back for the frame,
// the grid, the heading and the month's days; otherFore on back for the days of the months
// before and after. Absolute coordinates.
void DrawMonth(int year, int month, int x, int y, int fore, int back, int otherFore);

// Gregorian: divisible by 4 and not by 100, or divisible by 400.
bool IsLeapYear(int year);
// 0 Sunday … 6 Saturday.
int DayOfWeek(int month, int day, int year);
int DaysInMonth(int year, int month);

}  // namespace ui
