#pragma once
// Dates are whole day numbers from 30.12.1899. Term days 1..420 start on the
// Monday of the week that holds 1 September of the term's year.
#include <string>
#include <string_view>

namespace dersova {

int MakeDate(int year, unsigned month, unsigned day);  // no validation beyond chrono's
bool IsCalendarDate(int year, unsigned month, unsigned day);
void SplitDate(int date, int& year, unsigned& month, unsigned& day);
int TodayDate();  // local date

int WeekdayOf(int date);  // 1 Monday .. 7 Sunday
int DaysInMonthOf(int date);
int SchoolYearOf(int date);

std::string DayToDate(int date);          // dd.mm.yyyy
bool ValidDateText(std::string_view text);  // shape only; the empty text is valid
int DateToDay(std::string_view text);       // 0 when not 10 characters or no calendar date

std::string EduYearText(int eduYear);  // "2024 - 2025"
int MonthYear(int eduYear, int month);

int TermBaseDateOf(int eduYear);
// Day numbers from a damaged file can be anything: the arithmetic is done wide and the
// result kept within ±2^30, far outside any term, so that no later step overflows either.
inline int ClampDayNumber(long long v) {
  constexpr long long kLimit = 1LL << 30;
  return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}
inline int TermDayToDate(int base, int d) { return ClampDayNumber(static_cast<long long>(base) + d - 1); }
inline int DateToTermDay(int base, int date) { return ClampDayNumber(static_cast<long long>(date) - base + 1); }
int WeekdayOfTermDay(int base, int d);
int MondayOfTermDay(int base, int d);
inline int WeekOfTermDay(int monday) { return monday / 7 + 1; }
inline int WeekOfDay(int d) { return (d - 1) / 7 + 1; }  // any day, not only a Monday
int WeeksBetween(int lastDate, int firstDate);
bool InTerm(int base, int date);

}  // namespace dersova
