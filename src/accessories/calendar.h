// The calendar: a month sheet over whatever is on screen, from the file
// menu or with Ctrl+F6 anywhere (the key reader's CalendarHook).  The user
// pages through months and years (1900-2099) and closes it; nothing changes.
//
// The sheet, at column x = 26 and row t = ScreenRows / 2 - 7, 29 x 16 cells:
//   row t       double frame
//   row t + 1   month name (9 characters), " ", year, from column x + 7
//   row t + 2   "So" "Mo" ... "Sa", "So" at column x + 1, then every 4 columns
//   row t + 3   "╟───┬───┬ ... ───╢"; rows t + 5 ... t + 13 the same with "┼"
//   rows t + 4, t + 6 ... t + 14   six weeks of seven days, each day number
//               right-aligned in 3 cells, "│" between the days
//   row t + 15  bottom frame with "╧" under each column line
// Weeks start on Sunday; the first week ends with the weekday before the 1st
// (a whole week of the previous month when the 1st is a Sunday), and the
// days after the last one are those of the next month.  Days of the
// neighbouring months are drawn in black (light grey on a monochrome screen).
#pragma once

namespace accessories {

struct CalendarMonth {
  int month = 1, year = 2000;  // month 1-12, year 1900-2099
};

// Days of a month, February 29 in leap years (every fourth year, but not
// the hundredth unless the four hundredth).
int DaysInMonth(int month, int year);
// 0 Sunday ... 6 Saturday.
int Weekday(int day, int month, int year);
// The 42 day numbers of the sheet, and whether each belongs to the month.
struct SheetDay {
  int day = 0;
  bool inMonth = false;
};
void SheetDays(const CalendarMonth& m, SheetDay (&days)[42]);
// Months on or back, clamped to January 1900 ... December 2099.
CalendarMonth StepMonths(CalendarMonth m, int months);
// Years on or back, the month kept, the year clamped to 1900 ... 2099.
CalendarMonth StepYears(CalendarMonth m, int years);

// Runs the calendar until Enter, Esc, space or a click.
void ShowCalendar();
// Makes ShowCalendar the key reader's Ctrl+F6 and enables it.
void InstallCalendar();

}  // namespace accessories
